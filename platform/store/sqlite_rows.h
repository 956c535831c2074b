// Reading the rows of a progress file into values: as much of it as can be read, also from a
// damaged file, with the rules for values stored in another type or beyond the int range.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "platform/store/key_value_store.h"

struct sqlite3;

namespace fc {

// The "type" column: which of ivalue / tvalue holds the key's value.
inline constexpr int kIntRowType = 1;
inline constexpr int kTextRowType = 2;

struct RowsRead {
    std::map<std::string, KeyValueStore::Value, std::less<>> values;
    int skipped = 0;  // rows that hold nothing this store can read (unknown type, no value)
    // Integers beyond the 32-bit range, read clamped: the key and the stored number.
    std::vector<std::pair<std::string, long long>> clamped;
    int rc = 0;         // SQLITE_OK when every row was read; otherwise the first error met
    std::string error;  // its text
    // Some rows could not be read because the file is damaged; `values` holds those that
    // could (the rows before and after the damaged pages, and those the key index finds).
    bool damaged = false;
};

// Reads table kv of db. Reading only: nothing in the file changes.
//   int row, integer          the number, clamped to the int range (listed in `clamped`)
//   int row, real             the number cut to a whole one, clamped likewise
//   int row, text or blob     kept as the text (it reads as a number when it is one)
//   text row, text or blob    the text, byte for byte
//   text row, number          the number's text
//   anything else             skipped
RowsRead ReadRows(sqlite3* db);

// The same through a read-only connection of its own to the file at path, which also reads a
// file whose header gives more pages than it has (a file cut short), and a store on read-only
// media. A missing file reads as no rows.
RowsRead ReadRowsOf(const std::string& path, int busyTimeoutMs);

// What can be read from a damaged file, from a copy of it in memory: only whole pages (a page
// cut short would read as zeros), and never through its journal files. The file is not
// touched. Files beyond a size no progress file reaches are not read.
RowsRead SalvageRows(const std::string& path);

}  // namespace fc
