#pragma once
// gzip (RFC 1952) over zlib: a compressor fed piece by piece, so a large
// farm never exists as one uncompressed text, and a bounded decompressor.
#include <stdexcept>
#include <string>
#include <string_view>

#include <zlib.h>

namespace velmora::backup {

class GzipWriter {
 public:
  GzipWriter();
  ~GzipWriter();
  GzipWriter(const GzipWriter&) = delete;
  GzipWriter& operator=(const GzipWriter&) = delete;
  void write(std::string_view text);
  // The whole compressed file; the writer is done after this.
  std::string finish();

 private:
  void pump(int flush);
  z_stream z_{};
  std::string out_;
  std::string pending_;
};

// The decompressed bytes; throws std::runtime_error when the data is not
// one whole gzip stream or decompresses past `maxBytes`.
std::string gunzip(std::string_view bytes, std::size_t maxBytes);

}  // namespace velmora::backup
