#pragma once
// What every benchmark beside its plain SQL needs: a second, plain
// connection to the farm's database, and a reader that steps through every
// row and touches every column, as an answer would.
#include <sqlite3.h>

#include <cstddef>
#include <filesystem>

namespace velmora::bench {

// Opens `dataDir`/velmora.db read-only (or as `flags` say); throws when it cannot.
sqlite3* openPlain(const std::filesystem::path& dataDir, int flags = SQLITE_OPEN_READONLY);
std::size_t readAll(sqlite3_stmt* st);

}  // namespace velmora::bench
