#pragma once
// A zip archive held in memory (libzip), read one part at a time under a
// cap on what a part may unpack to.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

struct zip;

namespace velmora::sheet {

class ZipArchive {
 public:
  // Refuses with SheetError when the bytes are not a readable zip.
  ZipArchive(std::string_view bytes, std::size_t maxPartBytes);
  ~ZipArchive();
  ZipArchive(const ZipArchive&) = delete;
  ZipArchive& operator=(const ZipArchive&) = delete;

  // The part's bytes; none when the archive has no such part. A damaged
  // part, or one larger than the cap, is refused with SheetError.
  std::optional<std::string> part(const std::string& name);

 private:
  zip* archive_ = nullptr;
  std::size_t maxPartBytes_;
};

}  // namespace velmora::sheet
