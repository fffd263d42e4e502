#pragma once
// The asset service shared by the window's custom scheme and `velmora serve`.
#include <optional>
#include <string>

namespace velmora::host {

struct Asset {
  std::string key;
  std::string contentType;
  std::string bytes;  // decompressed
};

// Lookup order: the path, path + ".html", path + "/index.html", then
// "/index.html". None only when even the page is missing.
std::optional<Asset> findAsset(const std::string& requestPath);
std::string contentTypeFor(const std::string& key);

}  // namespace velmora::host
