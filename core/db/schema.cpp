/*
 * Builds table declarations from compact text and lays the desktop's additions over the shared
 * client tables. `columns` and `table` turn each declaration into a TableDecl, `compose` merges
 * the two layers, and `farmTables` keeps the merged list in a function-local static that every
 * lookup below reads.
 */
#include <algorithm>
#include <sstream>
#include <stdexcept>

#include "core/db/schema.h"
#include "core/db/schema_decl.h"
#include "core/util/ids.h"

namespace velmora::db {

std::vector<Column> columns(const std::string& spec) {
  std::vector<Column> out;
  std::stringstream in(spec);
  std::string item;
  // Each comma-separated item is trimmed and read as two whitespace-separated words, a name then a
  // type; an empty item has no type and so throws.
  while (std::getline(in, item, ',')) {
    std::stringstream words(trim(item));
    std::string name, type;
    words >> name >> type;
    ColType t;
    if (type == "text") t = ColType::Text;
    else if (type == "integer") t = ColType::Integer;
    else if (type == "real") t = ColType::Real;
    else throw std::logic_error("bad column type in declaration: " + item);
    // fullColumnList puts `id` in front of the declared columns, so a declared `id` would appear
    // there twice.
    if (name == "id") throw std::logic_error("a declaration may not name a column id");
    out.push_back({name, t});
  }
  return out;
}

TableDecl table(std::string name, Source source, Flags flags, const std::string& cols, std::vector<Index> indexes) {
  TableDecl t;
  t.name = std::move(name);
  t.source = source;
  t.columns = columns(cols);
  t.indexes = std::move(indexes);
  // Flags holds a single value, so at most one of the three booleans is set.
  t.insertOnly = flags == Flags::InsertOnly;
  t.localOnly = flags == Flags::LocalOnly;
  t.derived = flags == Flags::Derived;
  return t;
}

std::vector<TableDecl> compose(const std::vector<TableDecl>& client, const DesktopLayer& desktop) {
  std::vector<TableDecl> out;
  for (const auto& t : client)
    if (!t.derived) out.push_back(t);
  for (auto& t : out) {
    for (const auto& [name, cols] : desktop.extraColumns)
      if (name == t.name) t.columns.insert(t.columns.end(), cols.begin(), cols.end());
    for (const auto& [name, idx] : desktop.extraIndexes)
      if (name == t.name) t.indexes.insert(t.indexes.end(), idx.begin(), idx.end());
  }
  // Extra columns and indexes were already applied above, so a desktop table that replaces a
  // client table of the same name keeps only its own columns and indexes.
  for (const auto& d : desktop.tables) {
    auto same = std::find_if(out.begin(), out.end(), [&](const TableDecl& t) { return t.name == d.name; });
    if (same != out.end()) *same = d;
    else out.push_back(d);
  }
  return out;
}

const std::vector<TableDecl>& farmTables() {
  // Initialised once on the first call; the returned reference and the pointers findTable hands
  // out stay valid for the rest of the run.
  static const std::vector<TableDecl> tables = compose(clientTables(), desktopLayer());
  return tables;
}

const TableDecl* findTable(const std::string& name) {
  for (const auto& t : farmTables())
    if (t.name == name) return &t;
  return nullptr;
}

std::vector<std::string> fullColumnList(const TableDecl& t) {
  std::vector<std::string> out{"id"};
  for (const auto& c : t.columns) out.push_back(c.name);
  return out;
}

bool isFarmScoped(const TableDecl& t) {
  return std::any_of(t.columns.begin(), t.columns.end(), [](const Column& c) { return c.name == "farm_id"; });
}

const char* typeName(ColType t) {
  switch (t) {
    case ColType::Text: return "TEXT";
    case ColType::Integer: return "INTEGER";
    case ColType::Real: return "REAL";
  }
  return "TEXT";
}

}  // namespace velmora::db
