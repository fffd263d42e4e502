/*
 * Creates a new ZIP archive at a path with libzip and refuses if the file already exists. addText
 * copies a string into a heap buffer that libzip takes over, and addFile registers a file on disk
 * that libzip reads only when the archive is written. Each added part goes through added(), which
 * counts parts against the 65,535 limit and sets deflate and the shared modification time. close()
 * writes the archive and reads back its size. If the writer is destroyed without close(), the
 * archive is discarded.
 */
#include "core/export/zip_writer.h"

#include <zip.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>

namespace velmora::exporting {

namespace {

// Gives libzip's last error text for the archive, or "unknown" when there is no archive or no
// text.
std::string zipMessage(zip_t* archive) {
  const char* why = archive ? zip_strerror(archive) : nullptr;
  return why ? why : "unknown";
}

}  // namespace

// The time is kept in seconds because zip_file_set_mtime takes seconds.
ZipWriter::ZipWriter(const std::string& path, Millis at) : path_(path), at_(at / 1000) {
  int error = 0;
  // ZIP_EXCL makes the open fail on an existing file. The failure code lands in `error` and is
  // turned into readable text through a temporary zip_error_t.
  archive_ = zip_open(path.c_str(), ZIP_CREATE | ZIP_EXCL, &error);
  if (!archive_) {
    zip_error_t why;
    zip_error_init_with_code(&why, error);
    const std::string text = zip_error_strerror(&why);
    zip_error_fini(&why);
    throw ExportError("The ZIP file could not be made: " + text);
  }
}

ZipWriter::~ZipWriter() {
  if (archive_) zip_discard(archive_);
}

// A negative index means zip_file_add failed. The count rises before the check, so the 65,536th
// part throws.
void ZipWriter::added(std::int64_t index, const std::string& name) {
  if (index < 0) throw ExportError("The ZIP file could not take " + name + ": " + zipMessage(archive_));
  if (++parts_ > kMaxZipParts) throw ExportError("The farm's data has too many files for one ZIP file.");
  // Each part is deflated at level 6 and stamped with at_.
  if (zip_set_file_compression(archive_, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 6) != 0 ||
      zip_file_set_mtime(archive_, static_cast<zip_uint64_t>(index), static_cast<time_t>(at_), 0) != 0)
    throw ExportError("The ZIP file could not take " + name + ": " + zipMessage(archive_));
}

void ZipWriter::addText(const std::string& name, std::string text) {
  // libzip frees the copy once the archive is written.
  auto* copy = static_cast<char*>(std::malloc(text.size() ? text.size() : 1));
  if (!copy) throw std::bad_alloc();
  std::memcpy(copy, text.data(), text.size());
  zip_source_t* source = zip_source_buffer(archive_, copy, text.size(), 1);
  if (!source) {
    std::free(copy);
    throw ExportError("The ZIP file could not take " + name + ": " + zipMessage(archive_));
  }
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  // A source that zip_file_add refused is not owned by the archive, so it is freed here before
  // added() throws on the negative index.
  if (index < 0) zip_source_free(source);
  added(index, name);
}

void ZipWriter::addFile(const std::string& name, const std::string& filePath) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(filePath, ec);
  if (ec) throw ExportError("The ZIP file could not take " + name + ": " + ec.message());
  // The size check runs before reading. Length -1 makes libzip read the file to its end, at close.
  if (size > kMaxZipPartBytes) throw ExportError("The file " + name + " is too large for a ZIP file.");
  zip_source_t* source = zip_source_file(archive_, filePath.c_str(), 0, -1);
  if (!source) throw ExportError("The ZIP file could not take " + name + ": " + zipMessage(archive_));
  const zip_int64_t index = zip_file_add(archive_, name.c_str(), source, ZIP_FL_ENC_UTF_8);
  if (index < 0) zip_source_free(source);
  added(index, name);
}

std::uint64_t ZipWriter::close() {
  // Both paths null archive_ so the destructor does not touch a freed handle. On failure,
  // zip_discard releases it.
  if (zip_close(archive_) != 0) {
    const std::string why = zipMessage(archive_);
    zip_discard(archive_);
    archive_ = nullptr;
    throw ExportError("The ZIP file could not be written: " + why);
  }
  archive_ = nullptr;
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  if (ec) throw ExportError("The ZIP file could not be read back: " + ec.message());
  // Past 4 GiB libzip would switch to the 64-bit extension, which the
  // download does not use.
  if (size > kMaxZipPartBytes) throw ExportError("The farm's data is too large for one ZIP file.");
  return size;
}

}  // namespace velmora::exporting
