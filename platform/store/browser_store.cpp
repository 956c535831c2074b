/*
 * Keeps the game's values in an in-memory map and copies changes to the page's localStorage
 * through small JavaScript functions. Open tests the storage, loads what is there, then asks for
 * the lock, whose answer comes back through fc_web_store_lock and moves the store to saving or to
 * memory only. Put and DeleteKey change the map first, note the key in dirty_ and call Flush,
 * which writes only while saving, so changes made before the answer simply pile up. Reads are
 * served from the map alone.
 */
#include "platform/store/browser_store.h"

#include <emscripten/emscripten.h>

#include <utility>
#include <vector>

#include "platform/core/log.h"
#include "platform/store/stored_text.h"

namespace fc {
namespace {

// 0: usable; else why not, as a code: 1 storage missing or blocked, 2 full.
EM_JS(int, fc_ls_probe, (), {
    try {
        var s = window.localStorage;
        if (!s) return 1;
        // Only a real write tells whether data is accepted: blocked or full storage may hand out
        // the object and still throw here.
        s.setItem('fishcatch-probe', '1');
        s.removeItem('fishcatch-probe');
        return 0;
    } catch (e) {
        return (e && (e.name == 'QuotaExceededError' || e.code == 22)) ? 2 : 1;
    }
});

// The texts below are printable ASCII (stored_text.h), so one byte is one character.
// Writes the keys that start with `prefix`, one a line, into buf (cap bytes); returns the
// length they need.
EM_JS(int, fc_ls_keys, (const char* prefix, char* buf, int cap), {
    var p = UTF8ToString(prefix), out = [];
    try {
        var s = window.localStorage;
        for (var i = 0; i < s.length; i++) {
            var k = s.key(i);
            if (k != null && k.indexOf(p) == 0) out.push(k);
        }
    } catch (e) {
        return 0;
    }
    var text = out.join('\n');
    if (text.length < cap) stringToUTF8(text, buf, cap);
    return lengthBytesUTF8(text);
});

// -1: absent; else the length of the value (written into buf when it fits).
EM_JS(int, fc_ls_get, (const char* key, char* buf, int cap), {
    var v = null;
    try {
        v = window.localStorage.getItem(UTF8ToString(key));
    } catch (e) {
        return -1;
    }
    if (v == null) return -1;
    if (lengthBytesUTF8(v) < cap) stringToUTF8(v, buf, cap);
    return lengthBytesUTF8(v);
});

// 0: written; 1: refused (blocked); 2: full.
EM_JS(int, fc_ls_set, (const char* key, const char* value), {
    try {
        window.localStorage.setItem(UTF8ToString(key), UTF8ToString(value));
        return 0;
    } catch (e) {
        return (e && (e.name == 'QuotaExceededError' || e.code == 22)) ? 2 : 1;
    }
});

EM_JS(int, fc_ls_remove, (const char* key), {
    try {
        window.localStorage.removeItem(UTF8ToString(key));
        return 0;
    } catch (e) {
        return 1;
    }
});

// Asks for the lock; its answer comes through fc_web_store_lock. 1: no Web Locks here (the
// answer is "held" at once).
EM_JS(int, fc_store_ask_lock, (), {
    if (!navigator.locks || !navigator.locks.request) return 1;
    navigator.locks
        .request(
            'fishcatch/progress', {ifAvailable : true},
            function(lock) {
                // With ifAvailable the lock is null when another holder has it. The never-settled
                // promise below keeps a granted lock; a rejected request counts as held, just like
                // a browser without Web Locks.
                Module['_fc_web_store_lock'](lock ? 1 : 0);
                // Held until the page goes.
                return lock ? new Promise(function(){}) : undefined;
            })
        .catch(function() { Module['_fc_web_store_lock'](1); });
    return 0;
});

// Set before the lock is asked for and cleared by the destructor, so an answer that comes after
// the store is gone finds null and is dropped.
BrowserStore* g_open = nullptr;  // the page's one store, for the lock's answer

// The whole text a text-returning call gives, however long.
template <class Call>
std::string Text(Call call) {
    // The scripts return the length without the terminating zero and write only when it is below
    // cap. A text of 300 bytes leaves this buffer untouched and returns 300; the second call gets
    // 301 bytes and fits. A 256-byte text also needs the second call.
    std::string buf(256, '\0');
    int n = call(buf.data(), static_cast<int>(buf.size()));
    if (n < 0) return {};
    if (static_cast<size_t>(n) >= buf.size()) {
        buf.assign(static_cast<size_t>(n) + 1, '\0');
        n = call(buf.data(), static_cast<int>(buf.size()));
        if (n < 0 || static_cast<size_t>(n) >= buf.size()) return {};
    }
    buf.resize(static_cast<size_t>(n));
    return buf;
}

// The game's keys in the page's storage, as stored (with the prefix).
std::vector<std::string> StoredKeys() {
    const std::string prefix(kStoredKeyPrefix);
    const std::string keys =
        Text([&](char* buf, int cap) { return fc_ls_keys(prefix.c_str(), buf, cap); });
    std::vector<std::string> out;
    size_t start = 0;
    while (start < keys.size()) {
        size_t end = keys.find('\n', start);
        if (end == std::string::npos) end = keys.size();
        if (end > start) out.push_back(keys.substr(start, end - start));
        start = end + 1;
    }
    return out;
}

// The stored text under `stored` ("" when there is none).
std::string StoredText(const std::string& stored) {
    return Text([&](char* buf, int cap) { return fc_ls_get(stored.c_str(), buf, cap); });
}

const char* WhyNot(int code) {
    return code == 2 ? "the browser's storage for this page is full"
                     : "the browser does not let this page store data (private browsing, or "
                       "blocked in its settings)";
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void fc_web_store_lock(int held) {
    if (g_open) g_open->LockAnswered(held != 0);
}

BrowserStore::BrowserStore(std::function<void(const std::string&)> onProblem)
    : onProblem_(std::move(onProblem)) {}

BrowserStore::~BrowserStore() {
    Flush();
    if (g_open == this) g_open = nullptr;
}

std::unique_ptr<BrowserStore> BrowserStore::Open(
    std::function<void(const std::string&)> onProblem) {
    std::unique_ptr<BrowserStore> s(new BrowserStore(std::move(onProblem)));
    if (const int why = fc_ls_probe(); why != 0) {
        // What is stored still counts (a full storage reads as well as ever): the game starts
        // from it and keeps its changes in memory.
        s->Load();
        s->damaged_.clear();  // nothing is moved in storage that cannot be written
        s->state_ = State::InMemory;
        s->Problem(std::string("progress is not saved: ") + WhyNot(why) +
                       "; the game plays on without saving",
                   std::string("progress can't be saved: ") + WhyNot(why));
        return s;
    }
    s->Load();
    // Must precede the request, because the answer finds the store through this pointer.
    g_open = s.get();
    if (fc_store_ask_lock() == 1) s->LockAnswered(true);
    return s;
}

void BrowserStore::Load() {
    for (const std::string& stored : StoredKeys()) {
        const std::optional<std::string> key = KeyOfStored(stored);
        const std::string raw = StoredText(stored);
        const ReadValue value = key ? ReadStoredValue(raw) : ReadValue{.problem = "a broken key"};
        if (value.clamped) {
            log::Error("store: " + stored + " holds " + value.problem +
                       "; it reads clamped until the game writes it again");
        } else if (!value.value) {
            log::Error("store: " + stored + " is damaged (" + value.problem +
                       "); set aside as fishcatch-damaged/..., the game starts it afresh");
            // Only the name is noted: moving the entry means writing, which has to wait for the
            // lock.
            damaged_.push_back(stored);
            continue;
        }
        cache_.emplace(*key, *value.value);
    }
}

void BrowserStore::LockAnswered(bool held) {
    // Only the first answer counts; a later one cannot move a store that is already saving or
    // memory-only.
    if (state_ != State::WaitingForLock) return;
    if (!held) {
        state_ = State::InMemory;
        // The changes stay in cache_, so this tab plays on with them; only their writing is given
        // up.
        dirty_.clear();
        wipePending_ = false;
        Problem(
            "progress is not saved here: the game is open in another tab or window, which "
            "keeps it",
            "progress can't be saved: the game is open in another tab");
        return;
    }
    // The order matters: Flush does nothing until the state is Saving, and damaged entries must be
    // copied away before it may write fresh values under the same names.
    state_ = State::Saving;
    SetDamagedAside();
    Flush();
}

void BrowserStore::SetDamagedAside() {
    for (const std::string& stored : damaged_) {
        const std::string raw = StoredText(stored);
        const std::string aside = "fishcatch-damaged/" + stored.substr(kStoredKeyPrefix.size());
        // The original goes only once its copy is written. If the copy fails, the entry stays and
        // the next start finds it again, unless the game has written that key since.
        if (fc_ls_set(aside.c_str(), raw.c_str()) == 0) fc_ls_remove(stored.c_str());
    }
    damaged_.clear();
}

void BrowserStore::Problem(const std::string& line, std::string notice) {
    log::Error(line);
    notice_ = std::move(notice);
    if (onProblem_) onProblem_(line);
}

bool BrowserStore::WriteKey(const std::string& key) {
    const std::string stored = StoredKey(key);
    auto it = cache_.find(key);
    // dirty_ holds names only; the cache decides what to do. A key put and then deleted before the
    // lock came is no longer there, so its stored entry is removed.
    if (it == cache_.end()) return fc_ls_remove(stored.c_str()) == 0;
    const int rc = fc_ls_set(stored.c_str(), StoredValue(it->second).c_str());
    if (rc == 0) return true;
    // One report per run of failures; Flush resets the flag once everything is written.
    if (!failing_) {
        failing_ = true;
        Problem(std::string("progress is not saved: ") + WhyNot(rc) +
                    "; the game keeps it in memory and tries again with the next change",
                std::string("progress can't be saved: ") + WhyNot(rc));
    }
    return false;
}

void BrowserStore::Flush() {
    if (state_ != State::Saving) return;
    // The wipe goes first because dirty_ holds only changes made after DeleteAll. DeleteAll
    // followed by SetInt("a", 1) while waiting thus wipes the old entries and then writes the new
    // one.
    if (wipePending_) {
        // StoredKeys hands over a finished list, so removing entries here cannot shift the indexes
        // its script walks.
        for (const std::string& stored : StoredKeys()) fc_ls_remove(stored.c_str());
        wipePending_ = false;
    }
    for (auto it = dirty_.begin(); it != dirty_.end();) {
        // With a, b and c waiting and b refused, a is done and b and c stay for the next Flush.
        if (!WriteKey(*it)) return;  // the rest waits for the next write
        it = dirty_.erase(it);
    }
    if (failing_) {
        failing_ = false;
        notice_.clear();
        log::Info("store: progress is saved again");
    }
}

void BrowserStore::DeleteAll() {
    cache_.clear();
    dirty_.clear();
    wipePending_ = true;
    Flush();
}

void BrowserStore::DeleteKey(std::string_view key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) return;
    cache_.erase(it);
    if (state_ == State::InMemory) return;
    dirty_.emplace(key);
    Flush();
}

std::vector<KeyValueStore::Entry> BrowserStore::Entries() const {
    return {cache_.begin(), cache_.end()};
}

std::optional<KeyValueStore::Value> BrowserStore::Find(std::string_view key) const {
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

bool BrowserStore::Contains(std::string_view key) const {
    return cache_.find(key) != cache_.end();
}

void BrowserStore::Put(std::string_view key, Value value) {
    auto it = cache_.find(key);
    if (it == cache_.end())
        cache_.emplace(std::string(key), std::move(value));
    else
        it->second = std::move(value);
    if (state_ == State::InMemory) return;
    // The set keeps one entry per key, so ten changes to a key before the lock came cost one
    // write, of the last value.
    dirty_.emplace(key);
    Flush();
}

}  // namespace fc
