// The durable store: one SQLite file holding every key, with all values cached in memory.
//
// Open loads every value into the cache; reads come from the cache. Every write updates the
// cache and is committed to the file before the setter returns (WAL journal, so a value that
// was set survives the process being killed right after).
//
// One store holds a file at a time: Open takes an exclusive lock on "<path>.lock" and keeps it
// while the store lives (the kernel lets it go when the process ends). A second store on the
// same file, in this process or another, reads the values the file holds and plays without
// saving: its writes stay in its memory, so it can never undo what the holder saved.
//
// Open never fails. What it does with a file it cannot use, always with one error line:
//   - missing: created, with its folders;
//   - held by another store: read, never written (above);
//   - damaged (not a database, truncated, failing its integrity check, not a progress store):
//     the rows that can still be read are kept, the file is renamed aside to
//     "<path>.damaged-YYYYMMDD-HHMMSS" (with its -wal/-shm files) and a new store at the
//     original path starts with the rows kept;
//   - locked by another program past the busy timeout, or not writable: left untouched; the
//     store keeps its values in memory for this run (starting from whatever could be read).
// A write that fails later (disk full, file size limit, file locked or made read-only) keeps
// the value in the cache and writes one error line; changes that could not be saved are saved
// with the next write that succeeds. The next failure after a success writes a line again.
// Every fault also sets Notice() and goes to options.onFault.
#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "platform/store/file_lock.h"
#include "platform/store/key_value_store.h"
#include "platform/store/sqlite_rows.h"

struct sqlite3;
struct sqlite3_stmt;

namespace fc {

struct SqliteStoreOptions {
    // How long opening or writing waits for another process's lock before giving up.
    std::chrono::milliseconds busyTimeout{200};
    // Called with the error line of every fault the player should hear of (after it went to
    // the log), e.g. to print it where a quiet front end still prints. Called with the store's
    // lock held: it must not use the store.
    std::function<void(const std::string& line)> onFault;
};

class SqliteStore final : public KeyValueStore {
public:
    static std::unique_ptr<SqliteStore> Open(const std::string& path,
                                             SqliteStoreOptions options = {});
    ~SqliteStore() override;

    const std::string& path() const { return path_; }
    // True while writes go to the file; false when the file could not be used at open (or is
    // held by another store) and values live in memory only.
    bool IsPersistent() const;
    // Tries once more to save the changes that failed to save; true when the file holds every
    // change of this store (always false for a store that lives in memory and was changed).
    bool SavePending();
    // Keys whose value in the file differs from this store's (a pending wipe counts as one).
    int UnsavedChanges() const;
    std::string Notice() const override;

    void DeleteAll() override;
    void DeleteKey(std::string_view key) override;
    std::vector<Entry> Entries() const override;

private:
    enum class Outcome { Ok, Locked, Unusable, Damaged };
    struct Attempt {
        Outcome outcome;
        std::string reason;
        int rc = 0;          // the SQLite result behind it
        int sysErrno = 0;    // and the system's error, when there was one
        RowsRead rows = {};  // what could be read
    };

    SqliteStore(std::string path, SqliteStoreOptions options);

    std::optional<Value> Find(std::string_view key) const override;
    bool Contains(std::string_view key) const override;
    void Put(std::string_view key, Value value) override;

    void OpenFile();
    void OpenDamaged(Attempt damaged);
    Attempt TryOpen();
    // Reads what it can without ever writing, for a store that does not hold the file.
    RowsRead ReadOnly();
    void Adopt(RowsRead rows, std::string* note);
    bool Exec(const char* sql, std::string* error);
    int QuickCheck(std::string* problem);
    int CheckLayout(std::string* problem);
    bool Prepare(sqlite3_stmt** statement, const char* sql, std::string* error);
    bool MoveAside(std::string* movedTo, std::string* error);
    void CloseDatabase();
    // An error line for the log and options_.onFault; a non-empty notice replaces Notice().
    void Tell(const std::string& line, std::string notice);

    // Writes the dirty keys (and a pending wipe) to the file; logs the first failure in a row.
    void Flush(std::string_view what);
    bool StepStatement(sqlite3_stmt* statement);
    bool SyncKey(const std::string& key);

    const std::string path_;
    const SqliteStoreOptions options_;

    mutable std::mutex mutex_;
    FileLock lock_;
    std::map<std::string, Value, std::less<>> cache_;
    sqlite3* db_ = nullptr;
    sqlite3_stmt* upsert_ = nullptr;
    sqlite3_stmt* delete_ = nullptr;
    sqlite3_stmt* deleteAll_ = nullptr;
    sqlite3_stmt* begin_ = nullptr;
    sqlite3_stmt* commit_ = nullptr;
    sqlite3_stmt* rollback_ = nullptr;

    std::set<std::string, std::less<>> dirty_;  // keys whose file row differs from the cache
    bool wipePending_ = false;                  // DeleteAll has not reached the file yet
    bool failing_ = false;                      // the last write failed (and was logged)
    std::string lastError_;
    int lastRc_ = 0;
    int lastErrno_ = 0;
    std::string notice_;
};

// Whose progress file: the front end says (the names are its own, not the runtime's).
struct StorePlace {
    std::string overrideVariable;  // environment variable naming the file outright; "": none
    std::string folder;            // the program's folder under the user's data folder
    std::string fileName = "progress.db";
};

// Where a program keeps its progress file, for a place {VAR, folder, file}:
//   $VAR                                   a full file path, when set and not empty;
//   $XDG_DATA_HOME/folder/file             when XDG_DATA_HOME is an absolute path;
//   $HOME/.local/share/folder/file         when HOME is set;
//   folder-file                            in the working folder otherwise.
std::string DefaultStorePath(const StorePlace& place);

}  // namespace fc
