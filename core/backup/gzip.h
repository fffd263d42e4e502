#pragma once
// gzip (RFC 1952) over zlib: a compressor fed piece by piece, so a large
// farm never exists as one uncompressed text, and a bounded decompressor
// read as a stream, so it never has to either.
#include <array>
#include <functional>
#include <stdexcept>
#include <streambuf>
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

// The decompressed text of `bytes` (which must outlive it), inflated a chunk
// at a time as it is read. Reading ends early, and `whole()` stays false,
// when the data is not one whole gzip stream or decompresses past `maxBytes`.
class GunzipBuf : public std::streambuf {
 public:
  GunzipBuf(std::string_view bytes, std::size_t maxBytes);
  ~GunzipBuf() override;
  GunzipBuf(const GunzipBuf&) = delete;
  GunzipBuf& operator=(const GunzipBuf&) = delete;
  // True once the stream's end (and its check sum) has been read.
  bool whole() const { return ended_ && !failed_; }
  // True when reading stopped because the text grew past `maxBytes`.
  bool tooLarge() const { return tooLarge_; }
  // Told how many compressed bytes have been read, as reading goes on.
  void onRead(std::function<void(std::size_t read, std::size_t total)> f) { onRead_ = std::move(f); }
  // Bytes of text unpacked so far (past `maxBytes` by at most one chunk).
  std::size_t inflated() const { return total_; }
  // Unpacks the rest, keeping none of it, until the stream ends, breaks or
  // passes `maxBytes`: so a text can be told too large whatever else is
  // wrong with it, without holding more than one chunk.
  void drain();

 protected:
  int_type underflow() override;

 private:
  z_stream z_{};
  bool failed_ = false;
  bool ended_ = false;
  bool tooLarge_ = false;
  std::size_t total_ = 0;
  std::size_t size_ = 0;
  std::function<void(std::size_t, std::size_t)> onRead_;
  std::size_t max_;
  std::array<char, 1 << 16> buf_;
};

// The decompressed bytes; throws std::runtime_error when the data is not
// one whole gzip stream or decompresses past `maxBytes`.
std::string gunzip(std::string_view bytes, std::size_t maxBytes);

}  // namespace velmora::backup
