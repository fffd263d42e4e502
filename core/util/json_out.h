#pragma once
// A read's answer written as JSON text while its rows are stepped, with no
// document built first. Text is always valid UTF-8 on the way out: a byte
// that does not belong is written as U+FFFD, as the JSON answers of small
// bodies do. A number that is not finite is written as null.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/json.h"

namespace velmora {

class JsonOut {
 public:
  JsonOut();
  ~JsonOut();
  JsonOut(const JsonOut&) = delete;
  JsonOut& operator=(const JsonOut&) = delete;

  void startObject();
  void endObject();
  void startArray();
  void endArray();
  void key(std::string_view name);

  void text(std::string_view value);
  void integer(std::int64_t value);
  void number(double value);
  void boolean(bool value);
  void null();
  // A small value already built (a route's summary beside its rows).
  void value(const json& value);

  // A member: the key, then its value.
  void field(std::string_view name, std::string_view value) { key(name), text(value); }
  void field(std::string_view name, const char* value) { key(name), text(value); }
  void field(std::string_view name, const std::string& value) { key(name), text(value); }
  void field(std::string_view name, std::int64_t value) { key(name), integer(value); }
  void field(std::string_view name, int value) { key(name), integer(value); }
  void field(std::string_view name, double value) { key(name), number(value); }
  void field(std::string_view name, bool value) { key(name), boolean(value); }
  void field(std::string_view name, const json& value) { key(name), this->value(value); }
  template <class T>
  void field(std::string_view name, const std::optional<T>& value) {
    if (value) field(name, *value);
    else key(name), null();
  }

  // The text written so far; the writer is left empty.
  std::string take();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// `text` with every byte that is not part of well-formed UTF-8 replaced by
// U+FFFD (one for each maximal broken sequence).
std::string validUtf8(std::string_view text);

}  // namespace velmora
