/*
 * Checks each data row of an uploaded milk file against the farm's active animals, and returns the
 * rows that pass as records and the rest as one message each. The required columns are checked
 * first. Active tags are normalised by matchingTag into a map to animal ids. Each row then goes
 * through a fixed order of checks: animal, litres, date, session, fat and protein, scc, duplicate
 * slot. Its first failure writes its message and skips the row. A row that repeats an animal, date
 * and session keeps only the first.
 */
#include "core/herd/milk_import.h"

#include <cmath>
#include <map>
#include <optional>
#include <tuple>

#include "core/api/api_error.h"
#include "core/herd/import_rows.h"

namespace velmora::herd {

namespace {

constexpr double kMaxLitres = 60;

// Key of one milking; operator< orders it for the std::map that finds repeats.
struct Slot {
  std::string animal, date, session;
  bool operator<(const Slot& o) const { return std::tie(animal, date, session) < std::tie(o.animal, o.date, o.session); }
};

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Fat, protein and cell count: empty or not a number is none.
bool within(const std::optional<double>& v, double lo, double hi) { return !v || (*v >= lo && *v <= hi); }

}  // namespace

// Keeps only ASCII letters and digits, upper-cased: " c-00 1 " gives "C001".
std::string matchingTag(const std::string& tag) {
  std::string out;
  for (unsigned char c : tag)
    if (std::isalnum(c) && c < 0x80) out += static_cast<char>(std::toupper(c));
  return out;
}

json checkMilkRows(const MilkCheckInput& in, const json& activeAnimals) {
  const ImportRows file(in.rows);
  std::string missing;
  for (const char* col : {"tag_id", "date", "volume_liters"})
    if (!file.hasColumn(col)) missing += (missing.empty() ? "" : ", ") + std::string(col);
  if (!missing.empty())
    throw api::apiErrorNoCode(400, "The file is missing column(s): " + missing + ". Download the sample file to see the layout.");

  std::map<std::string, std::string> idByTag;
  // When two active tags normalise alike, emplace keeps the first animal.
  for (const json& a : activeAnimals) idByTag.emplace(matchingTag(a["tag_id"].get<std::string>()), a["id"].get<std::string>());

  json records = json::array();
  json errors = json::array();
  std::map<Slot, int> firstRow;
  for (const auto& r : file.rows()) {
    // Every message starts with the row's number as the person counts it.
    auto refuse = [&](const std::string& why) { errors.push_back("Row " + std::to_string(r.number) + ": " + why); };
    const std::string tag = matchingTag(file.text(r, "tag_id"));
    auto animal = idByTag.find(tag);
    if (animal == idByTag.end()) {
      // The message quotes the normalised tag, not the cell as typed.
      refuse("animal \"" + quotedCell(tag) + "\" is not on your farm");
      continue;
    }
    const auto litres = file.number(r, "volume_liters");
    // Written as !(x > 0) so that a NaN is refused along with 0 and below.
    if (!litres || !(*litres > 0)) {
      refuse("litres must be a number above 0");
      continue;
    }
    if (*litres > kMaxLitres) {
      refuse("litres cannot be above 60 for one milking");
      continue;
    }
    std::string dateCell = file.text(r, "date");
    // A row without a date takes the default and is then read like any typed date.
    if (dateCell.empty()) dateCell = in.defaultDate;
    const auto date = sheet::readDateText(dateCell, in.order);
    if (!date) {
      refuse("date \"" + quotedCell(dateCell) + "\" is not a date; write it like 2023-05-10 or 10-May-2023");
      continue;
    }
    // Compares as text, which orders YYYY-MM-DD dates by day: "2025-12-14" passes against tomorrow
    // "2025-12-14", and "2025-12-15" is refused.
    if (*date > in.tomorrow) {
      refuse("the date is in the future");
      continue;
    }
    const std::string sessionCell = file.text(r, "session");
    // No session means morning; a given one is lower-cased, so "Morning" passes.
    const std::string session = sessionCell.empty() ? "morning" : lower(sessionCell);
    if (session != "morning" && session != "afternoon" && session != "evening") {
      refuse("session \"" + quotedCell(sessionCell) + "\" must be morning, afternoon or evening");
      continue;
    }
    const auto fat = file.number(r, "fat_pct");
    const auto protein = file.number(r, "protein_pct");
    // within() lets an absent value through, so an empty or non-number fat passes as none.
    if (!within(fat, 0, 20) || !within(protein, 0, 20)) {
      refuse("fat and protein must be between 0 and 20");
      continue;
    }
    const auto scc = file.number(r, "scc");
    if (!within(scc, 0, 10000000)) {
      refuse("scc must be between 0 and 10,000,000");
      continue;
    }
    // Only the first row of a slot is kept, and a later one names that row's number.
    const auto [earlier, first] = firstRow.emplace(Slot{animal->second, *date, session}, r.number);
    if (!first) {
      refuse("same animal, date and milking as row " + std::to_string(earlier->second) + "; skipped");
      continue;
    }
    json rec{{"animal_id", animal->second}, {"date", *date}, {"session", session}, {"litres", *litres}};
    rec["fat_pct"] = fat ? json(*fat) : json(nullptr);
    rec["protein_pct"] = protein ? json(*protein) : json(nullptr);
    // scc is stored whole: 180000.4 becomes 180000.
    rec["scc"] = scc ? json(static_cast<long long>(std::llround(*scc))) : json(nullptr);
    records.push_back(std::move(rec));
  }
  // Every data row ends in either a record or an error, so this throws only when the file has no
  // data rows.
  if (records.empty() && errors.empty()) throw api::apiErrorNoCode(400, "The file has no rows to import");
  return json{{"records", records}, {"errors", errors}};
}

}  // namespace velmora::herd
