#include "core/backup/gzip.h"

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

std::string gunzip(std::string_view bytes, std::size_t maxBytes) {
  z_stream z{};
  if (inflateInit2(&z, 15 + 16) != Z_OK) throw std::runtime_error("the decompressor could not start");
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buf[kChunk];
  int rc = Z_OK;
  while (rc != Z_STREAM_END) {
    z.next_out = reinterpret_cast<Bytef*>(buf);
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    if (rc != Z_OK && rc != Z_STREAM_END) break;
    out.append(buf, sizeof buf - z.avail_out);
    if (out.size() > maxBytes) break;
    // No progress and no end: the stream was cut short.
    if (rc == Z_OK && z.avail_in == 0 && z.avail_out != 0) break;
  }
  inflateEnd(&z);
  if (rc != Z_STREAM_END || out.size() > maxBytes) throw std::runtime_error("not a whole gzip stream");
  return out;
}

}  // namespace velmora::backup
