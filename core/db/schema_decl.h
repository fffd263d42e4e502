#pragma once
// Small builders for writing table declarations compactly.
#include <string>
#include <vector>

#include "core/db/schema.h"

namespace velmora::db {

enum class Flags { None, InsertOnly, LocalOnly, Derived };

// Parses "farm_id text, kg real, ..." into columns; throws on a bad type.
std::vector<Column> columns(const std::string& spec);

TableDecl table(std::string name, Source source, Flags flags, const std::string& cols, std::vector<Index> indexes);

}  // namespace velmora::db
