#include "platform/store/sqlite_rows.h"

#include <sqlite3.h>

#include <cmath>
#include <cstring>
#include <fstream>
#include <limits>
#include <optional>
#include <set>
#include <string_view>

#include "platform/core/log.h"

namespace fc {
namespace {

using Value = KeyValueStore::Value;

constexpr const char* kForward = "SELECT key, type, ivalue, tvalue FROM kv";
constexpr const char* kBackward = "SELECT key, type, ivalue, tvalue FROM kv ORDER BY rowid DESC";
constexpr const char* kKeys = "SELECT key FROM kv ORDER BY key";
constexpr const char* kOne = "SELECT key, type, ivalue, tvalue FROM kv WHERE key = ?1";

bool IsDamage(int rc) {
    int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string_view ColumnBytes(sqlite3_stmt* statement, int column) {
    const void* data = sqlite3_column_blob(statement, column);
    int size = sqlite3_column_bytes(statement, column);
    if (!data || size <= 0) return {};
    return {static_cast<const char*>(data), static_cast<size_t>(size)};
}

struct Statement {
    sqlite3_stmt* statement = nullptr;
    ~Statement() { sqlite3_finalize(statement); }
};

class Reader {
public:
    explicit Reader(sqlite3* db) : db_(db) {}

    RowsRead Read() {
        if (Scan(kForward)) return std::move(out_);
        if (!out_.damaged) return std::move(out_);
        // Past the damage: every key the index still knows, then the rows after it.
        Statement keys;
        if (sqlite3_prepare_v2(db_, kKeys, -1, &keys.statement, nullptr) == SQLITE_OK) {
            while (sqlite3_step(keys.statement) == SQLITE_ROW) {
                std::string key(ColumnBytes(keys.statement, 0));
                if (seen_.count(key) == 0) LookUp(key);
            }
        }
        Scan(kBackward);
        return std::move(out_);
    }

private:
    // Reads rows of a query until it ends (true) or fails (false, the first error kept).
    bool Scan(const char* sql) {
        Statement select;
        int rc = sqlite3_prepare_v2(db_, sql, -1, &select.statement, nullptr);
        if (rc == SQLITE_OK) {
            while ((rc = sqlite3_step(select.statement)) == SQLITE_ROW) Take(select.statement);
            if (rc == SQLITE_DONE) return true;
        }
        Failed(rc);
        return false;
    }

    void LookUp(const std::string& key) {
        Statement one;
        if (sqlite3_prepare_v2(db_, kOne, -1, &one.statement, nullptr) != SQLITE_OK) return;
        sqlite3_bind_text(one.statement, 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(one.statement) == SQLITE_ROW) {
            Take(one.statement);
            return;
        }
        // A key stored as a blob is matched by its bytes.
        sqlite3_reset(one.statement);
        sqlite3_bind_blob(one.statement, 1, key.data(), static_cast<int>(key.size()),
                          SQLITE_STATIC);
        if (sqlite3_step(one.statement) == SQLITE_ROW) Take(one.statement);
    }

    void Failed(int rc) {
        if (out_.rc == SQLITE_OK) {
            out_.rc = sqlite3_extended_errcode(db_);
            if (out_.rc == SQLITE_OK) out_.rc = rc;
            out_.error = Cat(sqlite3_errmsg(db_), " [", out_.rc, "]");
        }
        if (IsDamage(rc) || IsDamage(out_.rc)) out_.damaged = true;
    }

    void Take(sqlite3_stmt* row) {
        int keyType = sqlite3_column_type(row, 0);
        if (keyType != SQLITE_TEXT && keyType != SQLITE_BLOB) {
            ++out_.skipped;
            return;
        }
        std::string key(ColumnBytes(row, 0));
        if (!seen_.insert(key).second) return;  // met again while reading past damage
        std::optional<Value> value = Decode(key, row);
        if (value) {
            out_.values.insert_or_assign(std::move(key), std::move(*value));
        } else {
            ++out_.skipped;
        }
    }

    std::optional<Value> Decode(const std::string& key, sqlite3_stmt* row) {
        constexpr long long kMax = std::numeric_limits<int>::max();
        constexpr long long kMin = std::numeric_limits<int>::min();
        int type = sqlite3_column_type(row, 1) == SQLITE_INTEGER ? sqlite3_column_int(row, 1) : 0;
        if (type == kIntRowType) {
            switch (sqlite3_column_type(row, 2)) {
                case SQLITE_INTEGER: {
                    long long number = sqlite3_column_int64(row, 2);
                    if (number >= kMin && number <= kMax) return Value(static_cast<int>(number));
                    out_.clamped.emplace_back(key, number);
                    return Value(static_cast<int>(number > kMax ? kMax : kMin));
                }
                case SQLITE_FLOAT: {
                    double number = std::trunc(sqlite3_column_double(row, 2));
                    long long stored = number >= 9.2e18    ? std::numeric_limits<long long>::max()
                                       : number <= -9.2e18 ? std::numeric_limits<long long>::min()
                                                           : static_cast<long long>(number);
                    long long clamped = stored > kMax ? kMax : stored < kMin ? kMin : stored;
                    if (clamped != stored) out_.clamped.emplace_back(key, stored);
                    return Value(static_cast<int>(clamped));
                }
                case SQLITE_TEXT:
                case SQLITE_BLOB:
                    return Value(std::string(ColumnBytes(row, 2)));
                default:
                    return std::nullopt;
            }
        }
        if (type == kTextRowType && sqlite3_column_type(row, 3) != SQLITE_NULL) {
            return Value(std::string(ColumnBytes(row, 3)));
        }
        return std::nullopt;
    }

    sqlite3* db_;
    RowsRead out_;
    std::set<std::string, std::less<>> seen_;
};

}  // namespace

RowsRead ReadRows(sqlite3* db) {
    return Reader(db).Read();
}

namespace {

// path as a "file:" URI, every byte but the unreserved ones percent-encoded, so that nothing in
// the path can be taken for a URI parameter.
std::string FileUri(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string uri = "file:";
    for (unsigned char c : path) {
        bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

RowsRead ReadThrough(const std::string& name, int flags, int busyTimeoutMs) {
    RowsRead rows;
    sqlite3* db = nullptr;
    rows.rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rows.rc == SQLITE_OK) {
        sqlite3_busy_timeout(db, busyTimeoutMs);
        // Lets the pages that are there be read when the header counts more; this connection
        // cannot write, so nothing in the file can be changed by it.
        sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
        rows = ReadRows(db);
    }
    sqlite3_close(db);
    return rows;
}

}  // namespace

RowsRead ReadRowsOf(const std::string& path, int busyTimeoutMs) {
    const int flags = SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX;
    RowsRead rows = ReadThrough(path, flags, busyTimeoutMs);
    // A store in WAL mode on read-only media, where its -shm file cannot be made: with no -wal
    // file beside it, everything is in the file itself and it can be read as unchanging.
    std::ifstream wal(path + "-wal");
    const int primary = rows.rc & 0xff;
    if (primary != SQLITE_OK && primary != SQLITE_BUSY && primary != SQLITE_LOCKED &&
        !rows.damaged && !wal) {
        rows = ReadThrough(FileUri(path) + "?immutable=1", flags | SQLITE_OPEN_URI, busyTimeoutMs);
    }
    return rows;
}

}  // namespace fc

namespace fc {

RowsRead SalvageRows(const std::string& path) {
    constexpr std::streamoff kLargest = 64 << 20;
    RowsRead rows;
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) return rows;
    std::streamoff size = in.tellg();
    if (size < 100 || size > kLargest) return rows;
    std::string bytes(static_cast<size_t>(size), '\0');
    in.seekg(0);
    if (!in.read(bytes.data(), size)) return rows;

    // The page size from the header: a power of two from 512 to 65536 (stored as 1).
    unsigned pageSize =
        (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
    if (pageSize == 1) pageSize = 65536;
    if (pageSize < 512 || (pageSize & (pageSize - 1)) != 0) return rows;
    size_t whole = bytes.size() / pageSize * pageSize;
    if (whole == 0) return rows;
    // A copy in memory has no journal: read it as a file in rollback mode.
    bytes[18] = 1;
    bytes[19] = 1;

    auto* copy = static_cast<unsigned char*>(sqlite3_malloc64(whole));
    if (!copy) return rows;
    std::memcpy(copy, bytes.data(), whole);
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr) !=
        SQLITE_OK) {
        sqlite3_free(copy);
        sqlite3_close(db);
        return rows;
    }
    if (sqlite3_deserialize(
            db, "main", copy, static_cast<sqlite3_int64>(whole), static_cast<sqlite3_int64>(whole),
            SQLITE_DESERIALIZE_FREEONCLOSE | SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
        sqlite3_close(db);  // the failed deserialize has freed the copy
        return rows;
    }
    sqlite3_exec(db, "PRAGMA writable_schema=ON", nullptr, nullptr, nullptr);
    rows = ReadRows(db);
    sqlite3_close(db);
    return rows;
}

}  // namespace fc
