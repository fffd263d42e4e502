#pragma once
// The size and count limits of the file services. They also bound what
// crosses the page's bridge as JSON arrays of numbers.
#include <cstddef>

namespace velmora::files {

inline constexpr std::size_t kMaxNameLength = 100;
inline constexpr std::size_t kMaxBackupBytes = 512u * 1024 * 1024;
inline constexpr std::size_t kMaxReportBytes = 64u * 1024 * 1024;
inline constexpr std::size_t kMaxExportFileBytes = 256u * 1024 * 1024;
inline constexpr std::size_t kMaxExportFiles = 64;
// The farm-data ZIP: a whole farm, compressed. It passes through memory
// once on its way to the page, so it is bounded well below what a modest
// PC holds.
inline constexpr std::size_t kMaxExportZipBytes = 1024u * 1024 * 1024;
// The name itself, then the numbered variants 2 to 99.
inline constexpr int kMaxNameAttempts = 99;

}  // namespace velmora::files
