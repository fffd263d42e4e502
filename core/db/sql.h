#pragma once
// What a service sees of the database: the request's access to it. Reads
// get an adapter that refuses writes; writes get the request's transaction.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "core/db/row.h"
#include "core/util/json.h"

namespace velmora::db {

// One bound SQL parameter. Values from outside only ever reach SQL this way.
class Value {
 public:
  using Variant = std::variant<std::monostate, std::int64_t, double, std::string>;
  Value() = default;
  Value(std::nullptr_t) {}
  Value(int v) : v_(std::int64_t{v}) {}
  Value(long v) : v_(std::int64_t{v}) {}
  Value(long long v) : v_(std::int64_t{v}) {}
  Value(bool v) : v_(std::int64_t{v ? 1 : 0}) {}
  Value(double v) : v_(v) {}
  Value(std::string v) : v_(std::move(v)) {}
  Value(const char* v) : v_(std::string(v)) {}
  template <class T>
  Value(const std::optional<T>& v) {
    if (v) *this = Value(*v);
  }
  const Variant& get() const { return v_; }

 private:
  Variant v_;
};

using Params = std::vector<Value>;

class Sql {
 public:
  virtual ~Sql() = default;
  // Every row as an object of column name to value (NULL as null).
  virtual json all(const std::string& sql, const Params& params = {}) = 0;
  // Runs a statement that changes the database; answers the rows changed.
  virtual int run(const std::string& sql, const Params& params = {}) = 0;
  virtual bool inTransaction() const = 0;
  // Steps through the rows, handing each to `row` typed and in place: the
  // path for reads that shape many rows, with no JSON built per row.
  virtual void each(const std::string& sql, const Params& params, const std::function<void(const Row&)>& row) = 0;

  // The first row, or none.
  std::optional<json> one(const std::string& sql, const Params& params = {});
};

// Every row of the query written as an array of objects, the same answer as
// `all` gives, straight from the statement into `out`.
void writeRows(JsonOut& out, Sql& sql, const std::string& query, const Params& params = {});

}  // namespace velmora::db
