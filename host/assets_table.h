#pragma once
// The page's files, Brotli-compressed and compiled into the program.
#include <cstddef>

namespace velmora::host {

struct AssetEntry {
  const char* key;  // URL path with a leading "/"; null ends the table
  std::size_t offset;
  std::size_t size;
  std::size_t rawSize;
};

const AssetEntry* assetEntries();
const unsigned char* assetBlob();

}  // namespace velmora::host
