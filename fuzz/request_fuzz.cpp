// The request path as outside input meets it: the first line is the
// address ("METHOD /path?query"), the rest the body. Refusals are
// expected; a crash, a sanitizer report or any other exception is a fault.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/api/api_error.h"
#include "core/api/route.h"
#include "core/api/router.h"
#include "core/herd/animal_records.h"
#include "core/util/dates.h"
#include "core/util/json_text.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

using namespace velmora;

namespace {

// Built once on first call; the five routes mix literal segments with :id and :userId parameters,
// including parameters followed by further segments, so matchRoute meets both kinds.
const std::vector<api::Route>& routes() {
  static const std::vector<api::Route> table = [] {
    std::vector<api::Route> out;
    for (auto [method, path] : {std::pair{"GET", "/api/animals"}, {"PATCH", "/api/animal/:id"},
                                {"POST", "/api/animal/:id/weight"}, {"PATCH", "/api/team/members/:userId"},
                                {"POST", "/api/finance/entries/:id/reverse"}}) {
      api::Route r;
      r.method = method;
      r.path = path;
      out.push_back(std::move(r));
    }
    return out;
  }();
  return table;
}

// Only ApiError is swallowed; any other exception escapes to the fuzzer and is reported as a
// fault.
template <class Fn>
void refusalsOnly(Fn fn) {
  try {
    fn();
  } catch (const api::ApiError&) {
  }
}

// Each key is read under every reader rule, so a value of any type meets every check, and each
// refusal is caught on its own so one failure does not skip the rest.
void readEveryField(const json& record) {
  fields::Reader r(record);
  for (auto it = record.begin(); it != record.end(); ++it) {
    const char* key = it.key().c_str();
    refusalsOnly([&] { r.text(key, 1, 100); });
    refusalsOnly([&] { r.optNote(key, 4000); });
    refusalsOnly([&] { r.date(key); });
    refusalsOnly([&] { r.optMoment(key); });
    refusalsOnly([&] { r.id(key); });
    refusalsOnly([&] { r.optWhole(key, -1000, 1000); });
    refusalsOnly([&] { r.decimal(key, 2, -1e9, 1e9); });
    refusalsOnly([&] { r.oneOf(key, std::array<std::string_view, 2>{"a", "b"}); });
    // These helpers are called outside refusalsOnly, so any exception from them counts as a fault.
    if (it.value().is_string()) {
      const std::string& s = it.value().get_ref<const std::string&>();
      isCalendarDate(s);
      utf16Length(s);
      isCleanUtf8(s);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  // Without a newline the whole input is the address line and the body is empty, since substr with
  // npos takes everything.
  const std::size_t newline = input.find('\n');
  const std::string line(input.substr(0, newline));
  const std::string body(newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1));

  const std::size_t space = line.find(' ');
  // With no space the method defaults to GET and the whole line is the target, e.g.
  // "/api/animals?x=1".
  const std::string method = space == std::string::npos ? "GET" : line.substr(0, space);
  const std::string target = space == std::string::npos ? line : line.substr(space + 1);
  const std::size_t q = target.find('?');
  // When there is no '?', substr(0, npos) keeps the whole target as the path.
  refusalsOnly([&] { api::matchRoute(routes(), method, target.substr(0, q)); });
  if (q != std::string::npos) refusalsOnly([&] { api::parseQuery(target.substr(q + 1)); });

  JsonRefusal why = JsonRefusal::None;
  const auto parsed = parseOutsideJson(body, &why);
  // Bodies that are not JSON objects end the run here; the reason stored in why is not checked.
  if (!parsed || !parsed->is_object()) return 0;
  readEveryField(*parsed);
  refusalsOnly([&] { herd::readNewAnimal(*parsed); });
  refusalsOnly([&] { herd::readAnimalChange(*parsed); });
  refusalsOnly([&] { herd::readWeight(*parsed); });
  refusalsOnly([&] { herd::readExit(*parsed); });
  // What was read is written back as the answers write it.
  parsed->dump(-1, ' ', false, json::error_handler_t::replace);
  return 0;
}
