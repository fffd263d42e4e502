#pragma once
// The farm database declared as data. Opening, backup, restore, the
// farm-data download, upload and live refresh all walk this one list, so a
// column declared here exists for every one of them at once.
#include <string>
#include <utility>
#include <vector>

namespace velmora::db {

enum class Source { Stream, Phone, Desktop };
enum class ColType { Text, Integer, Real };

struct Column {
  std::string name;
  ColType type;
};

struct Index {
  std::string name;
  std::vector<std::string> columns;  // all ascending
};

struct TableDecl {
  std::string name;
  Source source = Source::Stream;
  std::vector<Column> columns;  // declared columns; the implicit `id` is not among them
  std::vector<Index> indexes;
  bool insertOnly = false;  // inserts are only queued; the table reads back empty
  bool localOnly = false;   // rows never leave this PC
  bool derived = false;     // made by a Farm Server from other tables; never on the desktop
};

// The table set every syncing device shares, in declared order.
const std::vector<TableDecl>& clientTables();
// What only the desktop keeps: extra columns and indexes of client tables,
// and the desktop's own tables.
struct DesktopLayer {
  std::vector<std::pair<std::string, std::vector<Column>>> extraColumns;
  std::vector<std::pair<std::string, std::vector<Index>>> extraIndexes;
  std::vector<TableDecl> tables;
};
const DesktopLayer& desktopLayer();

// The composition of the two layers: drop derived client tables, append the
// desktop columns and indexes, then add desktop tables (a desktop table that
// shares a client table's name replaces it in its place).
std::vector<TableDecl> compose(const std::vector<TableDecl>& client, const DesktopLayer& desktop);

// The 52 tables of this program's database, composed once.
const std::vector<TableDecl>& farmTables();
const TableDecl* findTable(const std::string& name);

// `id` followed by the declared columns, as backup and export use it.
std::vector<std::string> fullColumnList(const TableDecl& t);

// A farm-scoped table has a `farm_id` column.
bool isFarmScoped(const TableDecl& t);

const char* typeName(ColType t);

}  // namespace velmora::db
