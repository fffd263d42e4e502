#pragma once
// A ZIP file written with libzip, each part deflated. Parts are named to
// libzip first and read when the archive is closed, so a part that is a
// file on disk streams into the archive and is never held whole.
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/util/clock.h"

struct zip;

namespace velmora::exporting {

class ExportError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A ZIP without the 64-bit extension holds at most 65,535 parts, each and
// every offset under 4 GiB.
inline constexpr std::uint64_t kMaxZipPartBytes = 0xFFFFFFFFull;
inline constexpr std::size_t kMaxZipParts = 65535;

class ZipWriter {
 public:
  // Creates the file at `path` (which must not exist); parts carry `at`
  // as their modification time.
  ZipWriter(const std::string& path, Millis at);
  ~ZipWriter();
  ZipWriter(const ZipWriter&) = delete;
  ZipWriter& operator=(const ZipWriter&) = delete;

  void addText(const std::string& name, std::string text);
  // The file must stay in place until close().
  void addFile(const std::string& name, const std::string& filePath);
  // Writes the archive; answers its size in bytes.
  std::uint64_t close();

 private:
  void added(std::int64_t index, const std::string& name);
  zip* archive_ = nullptr;
  std::string path_;
  std::int64_t at_;
  std::size_t parts_ = 0;
};

}  // namespace velmora::exporting
