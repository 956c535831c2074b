// The browser's durable store: every key in the page's localStorage (stored_text.h says how),
// with all values cached in memory. Built only into the web build.
//
// Why localStorage: it is synchronous, so every write is committed before the setter returns
// (reloading the page right after a completion keeps it), as the desktop's store commits each
// write; the game's progress is a few hundred bytes, far below its limit.
//
// One copy of the game saves at a time: Open asks for the Web Locks lock "fishcatch/progress"
// and keeps it while the page lives. A second tab of the game reads what is stored and plays
// without saving (as a second desktop copy does), so it can never undo the first one's
// progress. Until the lock's answer comes (a moment after start-up) writes wait in memory and
// are written once the lock is held. A browser without Web Locks saves from every tab.
//
// Open never fails. Storage that cannot be written (private browsing, blocked by the
// browser's settings, full) gets one error line, a Notice() and a call to `onProblem`; the game
// starts from what can still be read there and plays on with its values in memory. A write that
// fails later keeps the value in memory and writes one line; the changes are written with the next
// write that succeeds. A stored entry that is damaged is set aside under "fishcatch-damaged/<key>"
// (the game starts that key afresh); an integer beyond 32 bits reads clamped and is kept until the
// game writes the key again.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/store/key_value_store.h"

namespace fc {

class BrowserStore final : public KeyValueStore {
public:
    enum class State { WaitingForLock, Saving, InMemory };

    // `onProblem` hears every line the player should see (after it went to the log).
    static std::unique_ptr<BrowserStore> Open(std::function<void(const std::string&)> onProblem);
    ~BrowserStore() override;

    State GetState() const { return state_; }
    bool IsPersistent() const { return state_ != State::InMemory; }
    // Writes what is not written yet (the page is being hidden or closed).
    void Flush();
    std::string Notice() const override { return notice_; }

    void DeleteAll() override;
    void DeleteKey(std::string_view key) override;
    std::vector<Entry> Entries() const override;

    // The lock's answer (from the page's script).
    void LockAnswered(bool held);

private:
    explicit BrowserStore(std::function<void(const std::string&)> onProblem);

    std::optional<Value> Find(std::string_view key) const override;
    bool Contains(std::string_view key) const override;
    void Put(std::string_view key, Value value) override;

    void Load();
    void SetDamagedAside();
    void Problem(const std::string& line, std::string notice);
    bool WriteKey(const std::string& key);

    std::function<void(const std::string&)> onProblem_;
    State state_ = State::WaitingForLock;
    std::map<std::string, Value, std::less<>> cache_;
    std::set<std::string, std::less<>> dirty_;  // keys whose stored entry differs
    bool wipePending_ = false;
    std::vector<std::string> damaged_;  // stored keys to set aside once the lock is held
    bool failing_ = false;
    std::string notice_;
};

}  // namespace fc
