#include "platform/store/sqlite_store.h"

#include <signal.h>
#include <sqlite3.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "platform/core/log.h"
#include "platform/store/save_problem.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

// Files SQLite keeps next to the database; they belong to it and move with it.
constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm", "-journal"};

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS kv("
    "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, ivalue INTEGER, tvalue BLOB)";
constexpr const char* kSelectAll = "SELECT key, type, ivalue, tvalue FROM kv";
constexpr const char* kInMemory = "; progress is kept in memory for this run";
constexpr const char* kCannotSave = "progress can't be saved: ";
constexpr const char* kUpsert =
    "INSERT INTO kv(key, type, ivalue, tvalue) VALUES(?1, ?2, ?3, ?4) "
    "ON CONFLICT(key) DO UPDATE SET type = excluded.type, ivalue = excluded.ivalue, "
    "tvalue = excluded.tvalue";
constexpr const char* kDelete = "DELETE FROM kv WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM kv";

std::string ErrorText(sqlite3* db, int rc) {
    if (db) return Cat(sqlite3_errmsg(db), " [", rc, "]");
    return Cat(sqlite3_errstr(rc), " [", rc, "]");
}

bool IsBusy(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string Timestamp() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &local);
    return text;
}

bool AnyExists(const std::string& path) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(path, ec))) return true;
    for (const char* suffix : kCompanionSuffixes) {
        if (fs::exists(fs::symlink_status(path + suffix, ec))) return true;
    }
    return false;
}

std::string_view ColumnBytes(sqlite3_stmt* statement, int column) {
    const void* data = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    if (!data || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(size)};
}

std::string EntriesText(size_t n) {
    return n == 1 ? "1 entry" : Cat(n, " entries");
}

// False only for a file that is certainly not a database: readable, not empty, and without
// the header every SQLite file starts with.
bool MayBeDatabase(const std::string& path) {
    static constexpr char kHeader[] = "SQLite format 3";  // with its NUL, 16 bytes
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) return true;
    char start[sizeof kHeader] = {};
    in.read(start, sizeof start);
    if (in.gcount() == 0) return true;
    return in.gcount() == sizeof start && std::memcmp(start, kHeader, sizeof start) == 0;
}

// Finalizes a statement prepared for one use.
struct StatementGuard {
    sqlite3_stmt* statement = nullptr;
    ~StatementGuard() { sqlite3_finalize(statement); }
};

}  // namespace

std::unique_ptr<SqliteStore> SqliteStore::Open(const std::string& path,
                                               SqliteStoreOptions options) {
    // Past a file size limit (ulimit -f) the kernel kills the writer with SIGXFSZ; ignored, the
    // write fails with EFBIG instead and is handled like a full disk.
    signal(SIGXFSZ, SIG_IGN);
    std::unique_ptr<SqliteStore> store(new SqliteStore(path, options));
    store->OpenFile();
    return store;
}

SqliteStore::SqliteStore(std::string path, SqliteStoreOptions options)
    : path_(std::move(path)), options_(options) {}

SqliteStore::~SqliteStore() {
    std::lock_guard lock(mutex_);
    // A last try for changes that could not be saved while the file was failing.
    if (db_ && (wipePending_ || !dirty_.empty())) Flush("unsaved changes");
    CloseDatabase();
}

bool SqliteStore::IsPersistent() const {
    std::lock_guard lock(mutex_);
    return db_ != nullptr;
}

bool SqliteStore::SavePending() {
    std::lock_guard lock(mutex_);
    if (db_ && (wipePending_ || !dirty_.empty())) Flush("unsaved changes");
    return !wipePending_ && dirty_.empty();
}

int SqliteStore::UnsavedChanges() const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(dirty_.size()) + (wipePending_ ? 1 : 0);
}

std::string SqliteStore::Notice() const {
    std::lock_guard lock(mutex_);
    return notice_;
}

void SqliteStore::Tell(const std::string& line, std::string notice) {
    log::Error(line);
    if (!notice.empty()) notice_ = std::move(notice);
    if (options_.onFault) options_.onFault(line);
}

void SqliteStore::OpenFile() {
    std::lock_guard lock(mutex_);
    if (path_.empty()) {
        Tell(Cat("progress store: no file path given", kInMemory),
             Cat(kCannotSave, "there is no place to keep it"));
        return;
    }
    std::error_code ec;
    fs::path folder = fs::path(path_).parent_path();
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
        fs::create_directories(folder, ec);
        if (ec) {
            Tell(Cat("progress store ", path_, ": cannot create its folder (", ec.message(), ")",
                     kInMemory),
                 Cat(kCannotSave, SaveProblem(SQLITE_CANTOPEN, ec.value(), path_)));
            return;
        }
    }

    // Only the holder of the lock writes the file (or moves it aside); any other store reads it.
    // The lock file sits beside the file itself, however the path reaches it.
    fs::path real = fs::weakly_canonical(path_, ec);
    std::string why;
    lock_ = FileLock::Try((ec ? path_ : real.string()) + ".lock", &why);
    if (!lock_.held()) {
        std::string note;
        Adopt(ReadOnly(), &note);
        if (lock_.state() == FileLock::State::HeldByOther) {
            Tell(Cat("progress store ", path_, " is in use: ", why, "; read ",
                     EntriesText(cache_.size()), note, " and playing without saving", kInMemory),
                 Cat(kCannotSave, "another copy of the game is using it"));
        } else {
            Tell(Cat("progress store ", path_, ": ", why, "; read ", EntriesText(cache_.size()),
                     note, kInMemory),
                 Cat(kCannotSave,
                     lock_.error() == EACCES || lock_.error() == EROFS || lock_.error() == EPERM
                         ? SaveProblem(SQLITE_READONLY, lock_.error(), path_)
                         : Cat("its lock file cannot be used (", why, ")")));
        }
        return;
    }

    Attempt first = TryOpen();
    if (first.outcome == Outcome::Damaged) {
        OpenDamaged(std::move(first));
        return;
    }
    // A file that cannot be written may still be read on its own (read-only media, say).
    if (first.outcome == Outcome::Unusable && first.rows.values.empty()) first.rows = ReadOnly();
    std::string note;
    Adopt(std::move(first.rows), &note);
    switch (first.outcome) {
        case Outcome::Ok:
            if (note.empty()) {
                log::Info(Cat("progress store ", path_, ": loaded ", cache_.size(), " keys"));
            } else {
                Tell(Cat("progress store ", path_, ": loaded ", cache_.size(), " keys", note), {});
            }
            return;
        case Outcome::Locked:
            Tell(Cat("progress store ", path_, " is locked by another program (", first.reason, ")",
                     note, kInMemory),
                 Cat(kCannotSave, SaveProblem(first.rc, first.sysErrno, path_)));
            return;
        case Outcome::Unusable:
            Tell(Cat("progress store ", path_, " cannot be used (", first.reason, ")", note,
                     kInMemory),
                 Cat(kCannotSave, SaveProblem(first.rc, first.sysErrno, path_)));
            return;
        case Outcome::Damaged:
            return;  // handled above
    }
}

// Keeps the file for whoever wants to look at it and starts afresh with what could be read.
void SqliteStore::OpenDamaged(Attempt damaged) {
    RowsRead kept = std::move(damaged.rows);
    const size_t keptCount = kept.values.size();
    const std::string what = Cat("progress store ", path_, " is damaged (", damaged.reason, ")");
    std::string note;
    std::string movedTo;
    std::string moveError;
    if (!MoveAside(&movedTo, &moveError)) {
        Adopt(std::move(kept), &note);
        Tell(Cat(what, " and could not be moved aside (", moveError, "); read ",
                 EntriesText(keptCount), note, kInMemory),
             Cat(kCannotSave, "the progress file is damaged and cannot be replaced"));
        return;
    }
    Attempt fresh = TryOpen();
    if (fresh.outcome != Outcome::Ok) {
        CloseDatabase();
        Adopt(std::move(kept), &note);
        Tell(Cat(what, "; moved it to ", movedTo, " but could not start a new one (", fresh.reason,
                 "); read ", EntriesText(keptCount), note, kInMemory),
             Cat(kCannotSave, SaveProblem(fresh.rc, fresh.sysErrno, path_)));
        return;
    }
    Adopt(std::move(kept), &note);
    Tell(Cat(what, "; moved it to ", movedTo, " and carried ", EntriesText(keptCount),
             " that could be read into a new one", note),
         keptCount == 0 ? "saved progress was damaged and nothing of it could be read"
                        : Cat("saved progress was damaged: kept the ", EntriesText(keptCount),
                              " that could be read"));
    // The new file is empty: every row kept goes into it, in one transaction (whose failure,
    // the disk being full say, is told after this and replaces the notice).
    for (const auto& entry : cache_) dirty_.insert(entry.first);
    if (!dirty_.empty()) Flush("the entries kept from the damaged file");
}

void SqliteStore::Adopt(RowsRead rows, std::string* note) {
    cache_ = std::move(rows.values);
    if (rows.skipped > 0) *note += Cat("; skipped ", rows.skipped, " unreadable entries");
    if (!rows.clamped.empty()) {
        *note +=
            "; read integers beyond the 32-bit range as the nearest one and kept them as "
            "stored:";
        for (const auto& [key, number] : rows.clamped) *note += Cat(" \"", key, "\" ", number);
    }
}

RowsRead SqliteStore::ReadOnly() {
    if (!MayBeDatabase(path_)) return {};
    return ReadRowsOf(path_, static_cast<int>(options_.busyTimeout.count()));
}

SqliteStore::Attempt SqliteStore::TryOpen() {
    CloseDatabase();
    cache_.clear();

    // Classifies a failure; the caller closes the connection for every outcome but Ok.
    auto fail = [this](int rc, std::string reason) {
        Outcome outcome = IsBusy(rc)     ? Outcome::Locked
                          : IsDamage(rc) ? Outcome::Damaged
                                         : Outcome::Unusable;
        return Attempt{outcome, std::move(reason), rc, db_ ? sqlite3_system_errno(db_) : 0};
    };

    // Anything else is told apart before SQLite sees it, so that nothing of it gets touched.
    if (!MayBeDatabase(path_))
        return Attempt{Outcome::Damaged, "not a database file", SQLITE_NOTADB};

    int flags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path_.c_str(), &db_, flags, nullptr);
    if (rc != SQLITE_OK) {
        Attempt attempt = fail(rc, ErrorText(db_, rc));
        CloseDatabase();
        return attempt;
    }
    sqlite3_extended_result_codes(db_, 1);
    sqlite3_busy_timeout(db_, static_cast<int>(options_.busyTimeout.count()));
    // Until the file has passed its checks, closing must not play the -wal into it.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

    // Reading only: is it sound, and is it a progress store (or still empty)?
    std::string error;
    rc = QuickCheck(&error);
    if (rc == SQLITE_OK) rc = CheckLayout(&error);
    if (rc != SQLITE_OK) {
        // Only what SQLite calls damage, or a layout that is not ours, is damage: a file that
        // cannot be read for other reasons (permissions, I/O errors) is left where it is.
        Attempt attempt = fail(rc, error);
        CloseDatabase();
        // Rows of our table in a file with damage elsewhere are still worth having.
        if (attempt.outcome == Outcome::Damaged && error.rfind("not a progress store", 0) != 0) {
            attempt.rows = SalvageRows(path_);
        }
        return attempt;
    }

    // The write probe: journal mode, the table, and the write lock taken and released.
    bool writable = sqlite3_db_readonly(db_, "main") == 0;
    if (!writable) error = "the file is read-only";
    int probeRc = writable ? SQLITE_OK : SQLITE_READONLY;
    if (writable &&
        (!Exec("PRAGMA journal_mode=WAL", &error) || !Exec("PRAGMA synchronous=NORMAL", &error) ||
         !Exec("BEGIN IMMEDIATE", &error) || !Exec(kCreateTable, &error) ||
         !Exec("COMMIT", &error))) {
        writable = false;
        probeRc = sqlite3_extended_errcode(db_);
    }
    if (!writable) {
        if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
        Attempt attempt = fail(probeRc, error);
        if (attempt.outcome == Outcome::Damaged) attempt.outcome = Outcome::Unusable;
        // Whatever can be read is better than defaults for this run.
        attempt.rows = ReadRows(db_);
        CloseDatabase();
        return attempt;
    }
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);

    RowsRead rows = ReadRows(db_);
    if (rows.damaged) {
        Attempt attempt = fail(rows.rc, rows.error);
        attempt.outcome = Outcome::Damaged;
        CloseDatabase();
        attempt.rows = SalvageRows(path_);
        // The rows read through the journal before the damage was met are the newer ones.
        for (auto& [key, value] : rows.values) attempt.rows.values.insert_or_assign(key, value);
        return attempt;
    }
    rc = rows.rc;
    error = rows.error;
    if (rc == SQLITE_OK &&
        (!Prepare(&upsert_, kUpsert, &error) || !Prepare(&delete_, kDelete, &error) ||
         !Prepare(&deleteAll_, kDeleteAll, &error) ||
         !Prepare(&begin_, "BEGIN IMMEDIATE", &error) || !Prepare(&commit_, "COMMIT", &error) ||
         !Prepare(&rollback_, "ROLLBACK", &error))) {
        rc = sqlite3_extended_errcode(db_);
    }
    if (rc != SQLITE_OK) {
        Attempt attempt = fail(rc, error);
        if (attempt.outcome == Outcome::Damaged) attempt.outcome = Outcome::Unusable;
        attempt.rows = std::move(rows);
        CloseDatabase();
        return attempt;
    }
    return Attempt{Outcome::Ok, {}, SQLITE_OK, 0, std::move(rows)};
}

int SqliteStore::CheckLayout(std::string* problem) {
    StatementGuard tables;
    int rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM sqlite_schema", -1, &tables.statement,
                                nullptr);
    if (rc == SQLITE_OK && (rc = sqlite3_step(tables.statement)) == SQLITE_ROW) rc = SQLITE_OK;
    if (rc != SQLITE_OK) {
        *problem = ErrorText(db_, rc);
        return sqlite3_extended_errcode(db_);
    }
    if (sqlite3_column_int(tables.statement, 0) == 0) return SQLITE_OK;  // a new, empty file

    StatementGuard select;
    rc = sqlite3_prepare_v2(db_, kSelectAll, -1, &select.statement, nullptr);
    if (rc != SQLITE_OK) {
        *problem = Cat("not a progress store: ", ErrorText(db_, rc));
        return IsBusy(rc) ? rc : SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

bool SqliteStore::Exec(const char* sql, std::string* error) {
    char* message = nullptr;
    int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
    if (rc != SQLITE_OK) {
        *error = Cat(message ? message : sqlite3_errstr(rc), " [", rc, "]");
    }
    sqlite3_free(message);
    return rc == SQLITE_OK;
}

int SqliteStore::QuickCheck(std::string* problem) {
    StatementGuard check;
    int rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check.statement, nullptr);
    if (rc != SQLITE_OK) {
        *problem = ErrorText(db_, rc);
        return sqlite3_extended_errcode(db_);
    }
    std::string report;
    while ((rc = sqlite3_step(check.statement)) == SQLITE_ROW) {
        std::string_view line = ColumnBytes(check.statement, 0);
        if (line == "ok") continue;
        if (report.empty()) report = line;
    }
    if (rc != SQLITE_DONE) {
        *problem = ErrorText(db_, rc);
        return sqlite3_extended_errcode(db_);
    }
    if (!report.empty()) {
        *problem = Cat("integrity check: ", report);
        return SQLITE_CORRUPT;
    }
    return SQLITE_OK;
}

bool SqliteStore::Prepare(sqlite3_stmt** statement, const char* sql, std::string* error) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr);
    if (rc != SQLITE_OK) *error = ErrorText(db_, rc);
    return rc == SQLITE_OK;
}

bool SqliteStore::MoveAside(std::string* movedTo, std::string* error) {
    CloseDatabase();
    const std::string base = Cat(path_, ".damaged-", Timestamp());
    std::string target = base;
    for (int n = 2; AnyExists(target); ++n) target = Cat(base, "-", n);

    std::error_code ec;
    fs::rename(path_, target, ec);
    if (ec) {
        *error = ec.message();
        return false;
    }
    for (const char* suffix : kCompanionSuffixes) {
        std::string companion = path_ + suffix;
        if (!fs::exists(fs::symlink_status(companion, ec))) continue;
        fs::rename(companion, target + suffix, ec);
        if (ec) {
            // A stale journal next to a new database would be played into it: stop here.
            *error =
                Cat("moved the file to ", target, " but not its ", suffix, " file: ", ec.message());
            return false;
        }
    }
    *movedTo = target;
    return true;
}

void SqliteStore::CloseDatabase() {
    for (sqlite3_stmt** statement :
         {&upsert_, &delete_, &deleteAll_, &begin_, &commit_, &rollback_}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (db_) sqlite3_close(db_);
    db_ = nullptr;
}

std::optional<KeyValueStore::Value> SqliteStore::Find(std::string_view key) const {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) return std::nullopt;
    return it->second;
}

bool SqliteStore::Contains(std::string_view key) const {
    std::lock_guard lock(mutex_);
    return cache_.find(key) != cache_.end();
}

std::vector<KeyValueStore::Entry> SqliteStore::Entries() const {
    std::lock_guard lock(mutex_);
    return {cache_.begin(), cache_.end()};
}

void SqliteStore::Put(std::string_view key, Value value) {
    std::lock_guard lock(mutex_);
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        it = cache_.emplace(std::string(key), std::move(value)).first;
    } else if (it->second == value && !wipePending_ && dirty_.find(key) == dirty_.end()) {
        return;  // already saved as it is
    } else {
        it->second = std::move(value);
    }
    dirty_.insert(it->first);
    if (db_) Flush(Cat("\"", key, "\""));
}

void SqliteStore::DeleteKey(std::string_view key) {
    std::lock_guard lock(mutex_);
    if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
    // Also when the cache has no such key: the file may hold a row that could not be loaded.
    dirty_.insert(std::string(key));
    if (db_) Flush(Cat("the deletion of \"", key, "\""));
}

void SqliteStore::DeleteAll() {
    std::lock_guard lock(mutex_);
    cache_.clear();
    dirty_.clear();
    wipePending_ = true;
    if (db_) Flush("the deletion of all keys");
}

bool SqliteStore::StepStatement(sqlite3_stmt* statement) {
    int rc = sqlite3_step(statement);
    if (rc != SQLITE_DONE) {
        lastError_ = ErrorText(db_, rc);
        lastRc_ = sqlite3_extended_errcode(db_);
        lastErrno_ = sqlite3_system_errno(db_);
    }
    sqlite3_reset(statement);
    sqlite3_clear_bindings(statement);
    return rc == SQLITE_DONE;
}

bool SqliteStore::SyncKey(const std::string& key) {
    auto it = cache_.find(key);
    if (it == cache_.end()) {
        sqlite3_bind_text(delete_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        return StepStatement(delete_);
    }
    sqlite3_bind_text(upsert_, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (const int* number = std::get_if<int>(&it->second)) {
        sqlite3_bind_int(upsert_, 2, kIntRowType);
        sqlite3_bind_int(upsert_, 3, *number);
        sqlite3_bind_null(upsert_, 4);
    } else {
        const std::string& text = std::get<std::string>(it->second);
        sqlite3_bind_int(upsert_, 2, kTextRowType);
        sqlite3_bind_null(upsert_, 3);
        // A zero-length blob, not NULL, for the empty text.
        sqlite3_bind_blob(upsert_, 4, text.empty() ? "" : text.data(),
                          static_cast<int>(text.size()), SQLITE_STATIC);
    }
    return StepStatement(upsert_);
}

void SqliteStore::Flush(std::string_view what) {
    bool ok;
    if (dirty_.size() + (wipePending_ ? 1 : 0) == 1) {
        // One change: a statement of its own is its own transaction.
        ok = wipePending_ ? StepStatement(deleteAll_) : SyncKey(*dirty_.begin());
    } else {
        ok = StepStatement(begin_);
        if (ok && wipePending_) ok = StepStatement(deleteAll_);
        for (auto it = dirty_.begin(); ok && it != dirty_.end(); ++it) ok = SyncKey(*it);
        if (ok) ok = StepStatement(commit_);
        if (!ok && !sqlite3_get_autocommit(db_)) {
            std::string error = lastError_;
            int rc = lastRc_, sysErrno = lastErrno_;
            StepStatement(rollback_);
            lastError_ = error;
            lastRc_ = rc;
            lastErrno_ = sysErrno;
        }
    }

    if (ok) {
        dirty_.clear();
        wipePending_ = false;
        if (failing_) {
            failing_ = false;
            notice_.clear();
            log::Info(Cat("progress store ", path_, ": saving works again"));
        }
        return;
    }
    if (!failing_) {
        failing_ = true;
        Tell(Cat("progress store ", path_, ": could not save ", what, " (", lastError_,
                 "); keeping it in memory and trying again with the next change"),
             Cat(kCannotSave, SaveProblem(lastRc_, lastErrno_, path_)));
    }
}

std::string DefaultStorePath(const StorePlace& place) {
    auto env = [](const std::string& name) -> std::string {
        const char* value = name.empty() ? nullptr : std::getenv(name.c_str());
        return value ? value : "";
    };
    if (std::string path = env(place.overrideVariable); !path.empty()) return path;
    // A relative XDG_DATA_HOME is not valid and is ignored, as the XDG rules ask.
    if (std::string data = env("XDG_DATA_HOME"); !data.empty() && data.front() == '/') {
        return (fs::path(data) / place.folder / place.fileName).string();
    }
    if (std::string home = env("HOME"); !home.empty()) {
        return (fs::path(home) / ".local" / "share" / place.folder / place.fileName).string();
    }
    return place.folder + "-" + place.fileName;
}

}  // namespace fc
