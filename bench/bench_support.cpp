#include "bench/bench_support.h"

#include <stdexcept>

namespace velmora::bench {

sqlite3* openPlain(const std::filesystem::path& dataDir, int flags) {
  sqlite3* db = nullptr;
  if (sqlite3_open_v2((dataDir / "velmora.db").c_str(), &db, flags, nullptr) != SQLITE_OK) {
    sqlite3_close(db);
    throw std::runtime_error("cannot open the bench farm");
  }
  return db;
}

std::size_t readAll(sqlite3_stmt* st) {
  std::size_t bytes = 0;
  while (sqlite3_step(st) == SQLITE_ROW)
    for (int c = 0; c < sqlite3_column_count(st); ++c) bytes += static_cast<std::size_t>(sqlite3_column_bytes(st, c));
  sqlite3_reset(st);
  return bytes;
}

}  // namespace velmora::bench
