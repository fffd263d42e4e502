#pragma once
// The rows of an imported file as the import routes read them: a header row
// naming the columns (trimmed, in lower case, in any order), then the data
// rows that hold a value, numbered as the person sees them in messages (the
// header is row 1, empty rows are not counted).
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "core/util/json.h"

namespace velmora::herd {

// A cell's text as a message quotes it: whole up to 60 characters, else its
// first 60 and "…", so a row's message stays a line however long the cell.
std::string quotedCell(const std::string& text);

class ImportRows {
 public:
  // `rows` as the upload gives them; anything that is not a list of lists
  // reads as no rows.
  explicit ImportRows(const json& rows);

  bool empty() const { return header_.empty(); }
  bool hasColumn(const std::string& name) const { return columns_.count(name) > 0; }
  // Data rows, each with its number.
  struct Row {
    int number;
    const json* cells;
  };
  const std::vector<Row>& rows() const { return data_; }

  // A cell of the named column: null when the column or the cell is absent.
  const json& cell(const Row& row, const std::string& column) const;
  // The cell as trimmed text: a number in its shortest written form, an
  // empty cell as "".
  std::string text(const Row& row, const std::string& column) const;
  // A number, or text holding nothing but one; none otherwise.
  std::optional<double> number(const Row& row, const std::string& column) const;

 private:
  std::vector<std::string> header_;
  std::map<std::string, std::size_t> columns_;
  std::vector<Row> data_;
};

// A cell read as text, trimmed (the same as ImportRows::text).
std::string cellText(const json& cell);
// True when every cell is empty or blank text.
bool emptyRow(const json& row);

}  // namespace velmora::herd
