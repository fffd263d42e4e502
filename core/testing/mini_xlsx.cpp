/*
 * Writes small XLSX workbooks in memory for tests. zipOf packs named parts into a zip held in a
 * growable libzip buffer source. xlsxOf builds every part of a one-sheet workbook from a MiniBook
 * and passes them to zipOf. The workbook's single sheet is named Herd, and its relationships point
 * to the sheet, the styles and the shared strings. Shared texts, number formats and sheetData go
 * in exactly as given, without escaping, so callers can place raw or deliberately broken XML.
 * inlineRow writes rows of inline-string cells for sheetData.
 */
#include "core/testing/mini_xlsx.h"

#include <zip.h>

#include <stdexcept>

namespace velmora::testing {

std::string zipOf(const std::vector<std::pair<std::string, std::string>>& parts) {
  zip_error_t error;
  zip_error_init(&error);
  zip_source_t* out = zip_source_buffer_create(nullptr, 0, 0, &error);
  // zip_source_keep holds an extra reference, so the buffer survives zip_close and the finished
  // archive can be read back below.
  zip_source_keep(out);
  // ZIP_TRUNCATE starts the archive empty over the new buffer.
  zip_t* za = zip_open_from_source(out, ZIP_TRUNCATE, &error);
  if (!za) throw std::runtime_error("zip");
  for (const auto& [name, bytes] : parts) {
    // With freep 0 the part's bytes are not copied. They must stay valid until zip_close, which
    // `parts` guarantees by living through the whole call.
    zip_source_t* s = zip_source_buffer(za, bytes.data(), bytes.size(), 0);
    // ZIP_FL_OVERWRITE makes a repeated name replace the earlier part rather than fail.
    if (!s || zip_file_add(za, name.c_str(), s, ZIP_FL_OVERWRITE) < 0) throw std::runtime_error("zip add");
  }
  if (zip_close(za) < 0) throw std::runtime_error("zip close");
  std::string bytes;
  // Finds the size by seeking to the end, returns to the start, then fills the string with one
  // read.
  zip_source_open(out);
  zip_source_seek(out, 0, SEEK_END);
  bytes.resize(static_cast<std::size_t>(zip_source_tell(out)));
  zip_source_seek(out, 0, SEEK_SET);
  zip_source_read(out, bytes.data(), bytes.size());
  zip_source_close(out);
  // Drops the reference taken by zip_source_keep.
  zip_source_free(out);
  zip_error_fini(&error);
  return bytes;
}

std::string xlsxOf(const MiniBook& b) {
  const std::string ns = R"(xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main")";
  const std::string rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  std::string shared = "<sst " + ns + ">";
  // Each text becomes one <si>, so its position in b.shared is the index a cell of type "s" refers
  // to.
  for (const auto& s : b.shared) shared += "<si><t>" + s + "</t></si>";
  shared += "</sst>";
  std::string xfs;
  // Writes one <xf> per entry, in order, so a cell's s attribute indexes this list. The default
  // {0} gives a single general style.
  for (int id : b.cellStyles) xfs += "<xf numFmtId=\"" + std::to_string(id) + "\"/>";
  return zipOf({
      {"[Content_Types].xml", R"(<?xml version="1.0"?><Types xmlns="http://schemas.openxmlformats.org/package/2006/content-types"/>)"},
      {"_rels/.rels", "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                      "<Relationship Id=\"rId1\" Type=\"" + rel + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
      {"xl/workbook.xml", "<workbook " + ns + " xmlns:r=\"" + rel + "\"><workbookPr" +
                              (b.date1904 ? " date1904=\"1\"" : "") +
                              "/><sheets><sheet name=\"Herd\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
      {"xl/_rels/workbook.xml.rels",
       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
       "<Relationship Id=\"rId1\" Type=\"" + rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
       "<Relationship Id=\"rId2\" Type=\"" + rel + "/styles\" Target=\"styles.xml\"/>"
       "<Relationship Id=\"rId3\" Type=\"" + rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
      {"xl/styles.xml", "<styleSheet " + ns + "><numFmts>" + b.numFmts + "</numFmts><cellXfs>" + xfs + "</cellXfs></styleSheet>"},
      {"xl/sharedStrings.xml", shared},
      {"xl/worksheets/sheet1.xml", "<worksheet " + ns + "><sheetData>" + b.sheetData + "</sheetData></worksheet>"},
  });
}

std::string inlineRow(int number, const std::vector<std::string>& texts) {
  std::string out = "<row r=\"" + std::to_string(number) + "\">";
  // Texts are not escaped, and cells carry no r attribute, so readers place them by their order in
  // the row.
  for (const auto& t : texts) out += "<c t=\"inlineStr\"><is><t>" + t + "</t></is></c>";
  return out + "</row>";
}

}  // namespace velmora::testing
