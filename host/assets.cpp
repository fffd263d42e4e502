/*
 * Serves the page's compiled-in files: a request path is percent-decoded and normalized, tried
 * against the asset table in a fixed order, and the match is Brotli-decompressed and given a
 * content type chosen from its extension.
 */
#include "host/assets.h"

#include <brotli/decode.h>

#include <cstring>

#include "core/api/router.h"
#include "host/assets_table.h"

namespace velmora::host {

namespace {

// Linear search through the table up to its null key.
const AssetEntry* lookup(const std::string& key) {
  for (const AssetEntry* e = assetEntries(); e->key; ++e)
    if (key == e->key) return e;
  return nullptr;
}

bool endsWith(const std::string& s, const char* suffix) {
  std::size_t n = std::strlen(suffix);
  return s.size() >= n && s.compare(s.size() - n, n, suffix) == 0;
}

// The decoded size must equal rawSize exactly; a failed or short decode gives an empty string,
// which becomes the asset's bytes.
std::string decompress(const AssetEntry& e) {
  std::string out(e.rawSize, '\0');
  std::size_t size = e.rawSize;
  if (e.rawSize == 0) return out;
  if (BrotliDecoderDecompress(e.size, assetBlob() + e.offset, &size, reinterpret_cast<uint8_t*>(out.data())) !=
          BROTLI_DECODER_RESULT_SUCCESS ||
      size != e.rawSize)
    return {};
  return out;
}

}  // namespace

std::string contentTypeFor(const std::string& key) {
  if (endsWith(key, ".html")) return "text/html; charset=utf-8";
  if (endsWith(key, ".js") || endsWith(key, ".mjs")) return "text/javascript; charset=utf-8";
  if (endsWith(key, ".css")) return "text/css; charset=utf-8";
  if (endsWith(key, ".csv")) return "text/csv; charset=utf-8";
  if (endsWith(key, ".wasm")) return "application/wasm";
  if (endsWith(key, ".woff2")) return "font/woff2";
  if (endsWith(key, ".woff")) return "font/woff";
  if (endsWith(key, ".txt")) return "text/plain; charset=utf-8";
  if (endsWith(key, ".json")) return "application/json";
  if (endsWith(key, ".svg")) return "image/svg+xml";
  if (endsWith(key, ".png")) return "image/png";
  if (endsWith(key, ".ico")) return "image/x-icon";
  return "application/octet-stream";
}

std::optional<Asset> findAsset(const std::string& requestPath) {
  // A path that cannot be percent-decoded is used as sent.
  std::string path = api::percentDecode(requestPath).value_or(requestPath);
  while (!path.empty() && path.back() == '/') path.pop_back();
  if (path.empty()) path = "/index.html";
  if (path[0] != '/') path = "/" + path;
  // The last candidate makes any unknown path answer with the start page, so none comes back only
  // when that page is missing.
  for (const std::string& key : {path, path + ".html", path + "/index.html", std::string("/index.html")}) {
    if (const AssetEntry* e = lookup(key)) return Asset{key, contentTypeFor(key), decompress(*e)};
  }
  return std::nullopt;
}

}  // namespace velmora::host
