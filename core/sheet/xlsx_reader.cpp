// XLSX (Office Open XML): the first sheet of the workbook, with shared and
// inline texts, numbers, and dates told apart by their cells' number formats
// in either date system (from 1900, or from 1904 as old Mac workbooks count).
#include <pugixml.hpp>

#include <charconv>
#include <cstring>
#include <vector>

#include "core/sheet/collector.h"
#include "core/sheet/number_formats.h"
#include "core/sheet/sheet.h"
#include "core/sheet/zip_archive.h"

namespace velmora::sheet {

namespace {

// Days between the two date systems' day zero.
constexpr double k1904Offset = 1462;

// Element and attribute names are matched without their namespace prefix:
// writers differ in the prefixes they choose.
std::string_view localName(const char* name) {
  // strrchr finds the last colon, so both "x:sheet" and "sheet" give "sheet".
  const char* colon = std::strrchr(name, ':');
  return colon ? std::string_view(colon + 1) : std::string_view(name);
}
// Answers the first matching element, or a null node. A null node has no children and empty text,
// so lookups can be chained without checks.
pugi::xml_node child(pugi::xml_node n, std::string_view name) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && localName(c.name()) == name) return c;
  return {};
}
template <class Fn>
void eachChild(pugi::xml_node n, std::string_view name, Fn fn) {
  for (pugi::xml_node c : n.children())
    if (c.type() == pugi::node_element && localName(c.name()) == name) fn(c);
}
// With prefixed false only an unprefixed attribute matches; with true only a prefixed one does.
// This keeps a relationship id such as r:id apart from a plain id.
const char* attr(pugi::xml_node n, std::string_view name, bool prefixed = false) {
  for (pugi::xml_attribute a : n.attributes()) {
    const bool hasPrefix = std::strchr(a.name(), ':') != nullptr;
    if (localName(a.name()) == name && hasPrefix == prefixed) return a.value();
  }
  return nullptr;
}

pugi::xml_document parse(const std::string& xml, const std::string& what) {
  pugi::xml_document doc;
  // parse_eol is turned off, so line endings inside texts are kept as written instead of being
  // folded to "\n".
  if (!doc.load_buffer(xml.data(), xml.size(), pugi::parse_default & ~pugi::parse_eol))
    throw SheetError("the workbook's " + what + " is damaged or cut short");
  return doc;
}

// A relationship target made into a part name: absolute ("/xl/x.xml") or
// relative to the folder of the part that names it, with ".." resolved.
std::string resolvePart(const std::string& from, const std::string& target) {
  // A target that starts with "/" is taken from the archive root. Otherwise it is joined to the
  // folder of from: "xl/workbook.xml" with "worksheets/s1.xml" gives "xl/worksheets/s1.xml".
  std::string path = target.rfind('/', 0) == 0 ? target.substr(1) : from.substr(0, from.rfind('/') + 1) + target;
  std::vector<std::string> parts;
  std::size_t start = 0;
  // The <= also takes the segment after the last slash. A ".." above the root is dropped, so "xl/"
  // with "../../a" gives "a".
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    std::string seg = path.substr(start, end - start);
    if (seg == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!seg.empty() && seg != ".") {
      parts.push_back(seg);
    }
    start = end + 1;
  }
  std::string out;
  for (const auto& p : parts) out += (out.empty() ? "" : "/") + p;
  return out;
}

std::string relsOf(const std::string& part) {
  const auto slash = part.rfind('/');
  const std::string dir = slash == std::string::npos ? "" : part.substr(0, slash + 1);
  // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels", and the empty name used for the package
  // gives "_rels/.rels".
  return dir + "_rels/" + part.substr(slash == std::string::npos ? 0 : slash + 1) + ".rels";
}

struct Relation {
  std::string id, type, target;
};

std::vector<Relation> relations(ZipArchive& zip, const std::string& part) {
  std::vector<Relation> out;
  auto xml = zip.part(relsOf(part));
  if (!xml) return out;
  pugi::xml_document doc = parse(*xml, "relationships");
  eachChild(child(doc, "Relationships"), "Relationship", [&](pugi::xml_node r) {
    const char* id = attr(r, "Id");
    const char* type = attr(r, "Type");
    const char* target = attr(r, "Target");
    // A relation that lacks any of the three attributes is skipped. Targets are resolved here, so
    // callers hold part names.
    if (id && type && target) out.push_back({id, type, resolvePart(part, target)});
  });
  return out;
}

// Relationship types are URIs, and only their tail is compared.
bool typeEnds(const std::string& type, std::string_view tail) {
  return type.size() >= tail.size() && type.compare(type.size() - tail.size(), tail.size(), tail) == 0;
}

// The text of <si> or <is>: its <t>, or its runs' <t> joined; phonetic
// guides (<rPh>) are not part of the text.
std::string richText(pugi::xml_node n) {
  std::string out;
  for (pugi::xml_node c : n.children()) {
    if (c.type() != pugi::node_element) continue;
    const std::string_view name = localName(c.name());
    if (name == "t") out += c.text().get();
    else if (name == "r") out += child(c, "t").text().get();
  }
  return out;
}

std::vector<std::string> sharedStrings(ZipArchive& zip, const std::string& part) {
  std::vector<std::string> out;
  auto xml = zip.part(part);
  if (!xml) return out;
  pugi::xml_document doc = parse(*xml, "shared texts");
  // A position in this vector is the index that a cell of type "s" names.
  eachChild(child(doc, "sst"), "si", [&](pugi::xml_node si) { out.push_back(richText(si)); });
  return out;
}

// For each cell style (the cell's "s"), whether its number format is a date.
std::vector<bool> dateStyles(ZipArchive& zip, const std::string& part) {
  std::vector<bool> out;
  auto xml = zip.part(part);
  if (!xml) return out;
  pugi::xml_document doc = parse(*xml, "styles");
  pugi::xml_node sheet = child(doc, "styleSheet");
  std::vector<std::pair<int, bool>> custom;
  eachChild(child(sheet, "numFmts"), "numFmt", [&](pugi::xml_node f) {
    const char* code = attr(f, "formatCode");
    // A numFmt with no id is kept under -1.
    custom.emplace_back(f.attribute("numFmtId").as_int(-1), code && isDateFormatCode(code));
  });
  eachChild(child(sheet, "cellXfs"), "xf", [&](pugi::xml_node xf) {
    const int id = xf.attribute("numFmtId").as_int(0);
    bool isDate = isBuiltInDateFormat(id);
    // A custom format with the same id as a built-in one overrides it. If several custom formats
    // share an id, the last one wins.
    for (const auto& [cid, cdate] : custom)
      if (cid == id) isDate = cdate;
    // There is one entry per xf, in order, so the index is the style number that cells carry in
    // "s".
    out.push_back(isDate);
  });
  return out;
}

// "B7" to column 1; none (npos) when the reference has no letters.
std::size_t columnOf(const char* ref) {
  std::size_t col = 0;
  std::size_t letters = 0;
  for (; *ref; ++ref) {
    const char c = *ref;
    // This is base 26 with no zero digit: "A" is 1, "Z" is 26 and "AA" is 27. For "B7" the scan
    // stops at '7' with col 2 and answers 1.
    if (c >= 'A' && c <= 'Z') col = col * 26 + (c - 'A' + 1);
    else if (c >= 'a' && c <= 'z') col = col * 26 + (c - 'a' + 1);
    else break;
    // At most three letters are allowed, so col can be no more than 18278 ("ZZZ").
    if (++letters > 3) throw SheetError("a cell reference is not valid");
  }
  // A reference with no letters, such as "7", answers npos, and the caller then places the cell
  // after the previous one.
  return letters ? col - 1 : std::string::npos;
}

std::optional<double> parseNumber(const char* v) {
  while (*v == ' ') ++v;
  const char* end = v + std::strlen(v);
  while (end > v && end[-1] == ' ') --end;
  double out = 0;
  auto r = std::from_chars(v, end, out);
  // Only spaces are stripped. v == end refuses an empty or all-space value, and r.ptr != end
  // refuses trailing text such as "12abc".
  if (r.ec != std::errc() || r.ptr != end || v == end) return std::nullopt;
  return out;
}

struct Book {
  std::string sheetPart;
  std::vector<std::string> strings;
  std::vector<bool> dateStyle;
  bool date1904 = false;
};

Cell cellOf(pugi::xml_node c, const Book& book) {
  const char* type = attr(c, "t");
  // A cell with no "t" attribute is read as numeric.
  const std::string_view t = type ? type : "n";
  const char* v = child(c, "v").text().get();
  if (t == "s") {
    auto index = parseNumber(v);
    // An index outside the shared list is refused rather than used, such as 5 when the list holds
    // one text.
    if (!index || *index < 0 || *index >= static_cast<double>(book.strings.size()))
      throw SheetError("a cell names a shared text that the workbook does not hold");
    return Cell::ofText(book.strings[static_cast<std::size_t>(*index)]);
  }
  if (t == "inlineStr") return Cell::ofText(richText(child(c, "is")));
  if (t == "str" || t == "e") return Cell::ofText(v);
  // Only the value "1" reads as TRUE; any other value gives FALSE.
  if (t == "b") return Cell::ofText(std::strcmp(v, "1") == 0 ? "TRUE" : "FALSE");
  if (t == "d") {
    // An ISO 8601 date written in the cell itself.
    const std::string s = v;
    // Only the YYYY-MM-DD prefix is kept, so a time part is dropped; any other shape stays text.
    if (s.size() >= 10 && s[4] == '-' && s[7] == '-') return Cell{Cell::Kind::Date, s.substr(0, 10), 0};
    return Cell::ofText(s);
  }
  // A cell with no <v> has empty text from the null node and becomes an empty cell.
  if (!*v) return Cell{};
  auto n = parseNumber(v);
  // A numeric cell whose value does not parse is kept as its text.
  if (!n) return Cell::ofText(v);
  const int style = c.attribute("s").as_int(0);
  // The style is checked against the table's bounds. A style past the end, or a book with no
  // styles part, leaves the value a plain number.
  if (style >= 0 && static_cast<std::size_t>(style) < book.dateStyle.size() && book.dateStyle[style]) {
    // A 1904 serial is moved onto the 1900 count, so 43594 + 1462 = 45056 gives the same day. The
    // Date cell keeps the unshifted serial as its number.
    std::string day = serialToDate(*n + (book.date1904 ? k1904Offset : 0));
    if (!day.empty()) return Cell{Cell::Kind::Date, std::move(day), *n};
  }
  return Cell::ofNumber(*n);
}

Book openBook(ZipArchive& zip) {
  std::string workbookPart = "xl/workbook.xml";
  // The package relations name the workbook part; if none does, the usual path is assumed.
  for (const auto& r : relations(zip, ""))
    if (typeEnds(r.type, "/officeDocument")) workbookPart = r.target;
  auto xml = zip.part(workbookPart);
  if (!xml) throw SheetError("the file is a zip but not an XLSX workbook");
  pugi::xml_document doc = parse(*xml, "workbook");
  pugi::xml_node wb = child(doc, "workbook");
  Book book;
  const char* d1904 = attr(child(wb, "workbookPr"), "date1904");
  // Both "1" and "true" count as set.
  book.date1904 = d1904 && (std::strcmp(d1904, "1") == 0 || std::strcmp(d1904, "true") == 0);

  pugi::xml_node first = child(child(wb, "sheets"), "sheet");
  if (!first) throw NoSheetError();
  // Only a prefixed id, as in r:id, is taken as the relationship id.
  const char* rid = attr(first, "id", true);
  const auto rels = relations(zip, workbookPart);
  std::string stringsPart = "xl/sharedStrings.xml";
  std::string stylesPart = "xl/styles.xml";
  for (const auto& r : rels) {
    // Only the first <sheet> is matched. The shared-strings and styles parts fall back to their
    // usual paths when the relations do not list them.
    if (rid && r.id == rid) book.sheetPart = r.target;
    if (typeEnds(r.type, "/sharedStrings")) stringsPart = r.target;
    if (typeEnds(r.type, "/styles")) stylesPart = r.target;
  }
  if (book.sheetPart.empty()) throw SheetError("the workbook's first sheet is missing");
  book.strings = sharedStrings(zip, stringsPart);
  book.dateStyle = dateStyles(zip, stylesPart);
  return book;
}

}  // namespace

Sheet readXlsx(std::string_view bytes, const Limits& limits) {
  // Each part unpacked from this zip is capped at maxUnpackedBytes, counted for that part alone.
  ZipArchive zip(bytes, limits.maxUnpackedBytes);
  const Book book = openBook(zip);
  auto xml = zip.part(book.sheetPart);
  if (!xml) throw SheetError("the workbook's first sheet is missing");
  pugi::xml_document doc = parse(*xml, "first sheet");
  Collector out(limits);
  pugi::xml_node data = child(child(doc, "worksheet"), "sheetData");
  for (pugi::xml_node row : data.children()) {
    if (row.type() != pugi::node_element || localName(row.name()) != "row") continue;
    // next is the column after the last cell placed in this row, so cells without a reference run
    // on from column 0.
    std::size_t next = 0;
    for (pugi::xml_node c : row.children()) {
      if (c.type() != pugi::node_element || localName(c.name()) != "c") continue;
      const char* ref = attr(c, "r");
      std::size_t col = ref ? columnOf(ref) : std::string::npos;
      if (col == std::string::npos) col = next;
      out.set(col, cellOf(c, book));
      // next follows the last cell placed, not the largest column, so a reference that goes back
      // moves it back.
      next = col + 1;
    }
    // A false endRow stops reading early, as at the row limit in the tests.
    if (!out.endRow()) break;
  }
  return out.finish();
}

}  // namespace velmora::sheet
