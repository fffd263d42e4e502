/*
 * Wraps zlib deflate and inflate in gzip mode. GzipWriter gathers text in pending_ and deflates it
 * in batches of at least 64 KiB into out_, ending the stream in finish(). GunzipBuf is a streambuf
 * whose underflow inflates one 64 KiB buffer at a time from borrowed input, counts the total
 * against a limit and reports input read.
 */
#include "core/backup/gzip.h"

#include <iterator>

namespace velmora::backup {

namespace {
constexpr std::size_t kChunk = 1 << 16;
}

GzipWriter::GzipWriter() {
  // 15 window bits + 16: a gzip header and trailer rather than zlib's.
  if (deflateInit2(&z_, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
    throw std::runtime_error("the compressor could not start");
}

GzipWriter::~GzipWriter() { deflateEnd(&z_); }

void GzipWriter::write(std::string_view text) {
  // Small pieces are gathered so that deflate is called on whole chunks.
  pending_.append(text);
  if (pending_.size() >= kChunk) pump(Z_NO_FLUSH);
}

// Hands all of pending_ to deflate and repeats while the output buffer comes back full, or at
// Z_FINISH until Z_STREAM_END. After that all input has been consumed, so pending_ can be cleared.
void GzipWriter::pump(int flush) {
  z_.next_in = reinterpret_cast<Bytef*>(pending_.data());
  z_.avail_in = static_cast<uInt>(pending_.size());
  char buf[kChunk];
  int rc;
  do {
    z_.next_out = reinterpret_cast<Bytef*>(buf);
    z_.avail_out = sizeof buf;
    rc = deflate(&z_, flush);
    if (rc == Z_STREAM_ERROR) throw std::runtime_error("the compressor failed");
    out_.append(buf, sizeof buf - z_.avail_out);
  } while (z_.avail_out == 0 || (flush == Z_FINISH && rc != Z_STREAM_END));
  pending_.clear();
}

std::string GzipWriter::finish() {
  pump(Z_FINISH);
  return std::move(out_);
}

GunzipBuf::GunzipBuf(std::string_view bytes, std::size_t maxBytes) : max_(maxBytes) {
  z_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z_.avail_in = static_cast<uInt>(bytes.size());
  size_ = bytes.size();
  // 15 window bits + 16: a gzip header and trailer only.
  if (inflateInit2(&z_, 15 + 16) != Z_OK) failed_ = true;
}

GunzipBuf::~GunzipBuf() { inflateEnd(&z_); }

GunzipBuf::int_type GunzipBuf::underflow() {
  if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
  // Loops because inflate can make progress without producing text, for example while reading the
  // header. It returns only with text, at the end, or on failure.
  while (!ended_ && !failed_) {
    z_.next_out = reinterpret_cast<Bytef*>(buf_.data());
    z_.avail_out = static_cast<uInt>(buf_.size());
    const int rc = inflate(&z_, Z_NO_FLUSH);
    // Z_BUF_ERROR here means no progress was possible: the stream was cut short.
    if (rc != Z_OK && rc != Z_STREAM_END) {
      failed_ = true;
      break;
    }
    const std::size_t got = buf_.size() - z_.avail_out;
    total_ += got;
    // Checked after the chunk is counted, so total_ can pass max_ by up to one buffer; for
    // example, max 100 with 40 read and a 65536-byte chunk leaves 65576. That chunk is not handed
    // out.
    if (total_ > max_) {
      failed_ = true;
      tooLarge_ = true;
      break;
    }
    if (onRead_) onRead_(size_ - z_.avail_in, size_);
    if (rc == Z_STREAM_END) ended_ = true;
    if (got) {
      setg(buf_.data(), buf_.data(), buf_.data() + got);
      return traits_type::to_int_type(*gptr());
    }
  }
  return traits_type::eof();
}

// Skips each chunk by moving gptr to egptr, so that underflow inflates the next one.
void GunzipBuf::drain() {
  while (underflow() != traits_type::eof()) gbump(static_cast<int>(egptr() - gptr()));
}

std::string gunzip(std::string_view bytes, std::size_t maxBytes) {
  GunzipBuf in(bytes, maxBytes);
  std::string out{std::istreambuf_iterator<char>(&in), std::istreambuf_iterator<char>()};
  if (!in.whole()) throw std::runtime_error("not a whole gzip stream");
  return out;
}

}  // namespace velmora::backup
