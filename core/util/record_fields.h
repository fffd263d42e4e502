#pragma once
// Field formats shared by the records that domain services accept. A record
// that breaks a rule is refused with the path of its first failing field,
// so the person is told which field to look at.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::fields {

// 400 invalid_request "Check the purchase price and try again." for the path
// "purchase_price"; an empty path gives "Check the details and try again."
[[noreturn]] void refuse(const std::string& path);

// "YYYY-MM-DD", a real calendar date with a year from 1900 to 2999.
bool isRecordDate(const std::string& text);
// ISO 8601 date and time with a time-zone offset (Z or ±HH:MM), year 1900 to
// 2999; answers the moment in milliseconds since the epoch.
std::optional<Millis> parseMoment(const std::string& text);

// A number, or text that holds nothing but one decimal number, blanks
// around it aside: an optional sign, digits with an optional decimal point,
// an optional exponent ("7", "-0.5", ".5", "1e3"). Hex, "inf", "nan",
// grouping commas and decimal commas are not numbers here; none for them.
std::optional<double> number(const json& v);
// Rounded to `places` decimals, halves away from zero.
double roundPlaces(double v, int places);
// The rounding of every stored amount: add 2^-52, times 100, half up, / 100.
double storeRound(double v);

// Readers over one record (a JSON object). Each refuses with the field's
// path when the value breaks its rule. "Optional" means absent or null is
// none.
class Reader {
 public:
  explicit Reader(const json& record) : r_(record) {}
  bool has(const char* key) const;  // present and not null
  bool present(const char* key) const;  // present, even as null

  // Lenient readers, for forms that send whatever their fields hold and for
  // routes whose refusals have their own words: `given` is present, not null
  // and not empty text; `sentText` is the text as sent, "" when the field is
  // absent or not text; `looseText` is trimmed text, or a number written as
  // JSON writes it, else "". None of them refuses.
  bool given(const char* key) const;
  std::string sentText(const char* key) const;
  std::string looseText(const char* key) const;

  // Trimmed one-line text of `min` to `max` characters (UTF-16 units),
  // without control characters or broken surrogates.
  std::string text(const char* key, std::size_t min, std::size_t max) const;
  std::optional<std::string> optText(const char* key, std::size_t max) const;
  // A note: as text, but tabs and line feeds may stay.
  std::optional<std::string> optNote(const char* key, std::size_t max) const;
  std::string date(const char* key) const;
  std::optional<std::string> optDate(const char* key) const;
  // The moment as sent, trimmed.
  std::optional<std::string> optMoment(const char* key) const;
  std::optional<std::string> optId(const char* key) const;  // lower case
  std::string id(const char* key) const;                    // lower case
  std::optional<int> optWhole(const char* key, int min, int max) const;
  double decimal(const char* key, int places, double min, double max) const;
  std::optional<double> optDecimal(const char* key, int places, double min, double max) const;
  // One of the listed values (exact text); `fallback` when absent or null.
  template <class Values>
  std::string oneOf(const char* key, const Values& values, std::optional<std::string> fallback = std::nullopt) const {
    if (!has(key)) {
      if (!fallback) refuse(key);
      return *fallback;
    }
    if (r_[key].is_string()) {
      const std::string given = r_[key].template get<std::string>();
      for (std::string_view v : values)
        if (v == given) return given;
    }
    refuse(key);
  }

 private:
  std::optional<std::string> readText(const char* key, std::size_t max, bool note) const;
  const json& r_;
};

}  // namespace velmora::fields
