/*
 * Opens a libzip archive over the caller's bytes and unpacks one named part at a time into a
 * string. The constructor throws when libzip cannot open the buffer. part answers nothing for a
 * missing name, and throws when unpacking fails or the size passes maxPartBytes_. That size is
 * checked once from the stated size and again while reading.
 */
#include "core/sheet/zip_archive.h"

#include <zip.h>

#include "core/sheet/sheet.h"

namespace velmora::sheet {

ZipArchive::ZipArchive(std::string_view bytes, std::size_t maxPartBytes) : maxPartBytes_(maxPartBytes) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
  if (source) {
    archive_ = zip_open_from_source(source, ZIP_RDONLY, &error);
    // On failure the source is still held here and must be freed; on success the archive owns it.
    if (!archive_) zip_source_free(source);
  }
  zip_error_fini(&error);
  if (!archive_) throw SheetError("the file is not a readable XLSX workbook (its zip is damaged or cut short)");
}

ZipArchive::~ZipArchive() {
  if (archive_) zip_discard(archive_);
}

std::optional<std::string> ZipArchive::part(const std::string& name) {
  zip_stat_t st;
  zip_stat_init(&st);
  if (zip_stat(archive_, name.c_str(), 0, &st) != 0) return std::nullopt;
  // Checking the stated size first refuses an oversized part before anything is unpacked.
  if ((st.valid & ZIP_STAT_SIZE) && st.size > maxPartBytes_) throw SheetError("the workbook unpacks to more than can be read");
  zip_file_t* f = zip_fopen(archive_, name.c_str(), 0);
  if (!f) throw SheetError("the workbook's part " + name + " cannot be unpacked");
  std::string out;
  char buf[65536];
  for (;;) {
    const zip_int64_t n = zip_fread(f, buf, sizeof buf);
    if (n < 0) {
      zip_fclose(f);
      throw SheetError("the workbook's part " + name + " is damaged or cut short");
    }
    if (n == 0) break;
    out.append(buf, static_cast<std::size_t>(n));
    // This is checked again while reading, because the stated size may be missing or smaller than
    // the data.
    if (out.size() > maxPartBytes_) {
      zip_fclose(f);
      throw SheetError("the workbook unpacks to more than can be read");
    }
  }
  zip_fclose(f);
  return out;
}

}  // namespace velmora::sheet
