#pragma once
// What a milk save accepts: one row per milk slot (animal, date, milking).
// The same rows arrive from the typed screen, a photo, a file and, on a
// Farm Server, from the command queue, so they are read from JSON here.
#include <optional>
#include <string>
#include <vector>

#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::milk {

inline constexpr const char* kSessions[] = {"morning", "afternoon", "evening"};
inline constexpr std::size_t kMaxRows = 1000;
inline constexpr double kMaxLitres = 60;

struct MilkRow {
  std::optional<std::string> id;  // chosen by the caller; a replay key
  std::string animalId;           // lower case
  std::string date;
  std::string session = "morning";  // missing is morning
  double litres = 0;
  std::optional<double> fatPct, proteinPct;
  std::optional<long long> scc;
  std::optional<std::string> recordedAt;  // UTC ISO text
};

// The forms a list of rows comes in: full rows with test results and an
// optional id, or the photo's short rows (animal, date, milking, litres)
// where the milking must be named.
enum class RowForm { Full, Short };

// `body.rows`: 1 to 1000 rows of the form. Anything that does not fit is
// 400 invalid_request "Some lines are not complete. Check them and try
// again." `recorded_at` is read only when `withRecordedAt`.
std::vector<MilkRow> readMilkRows(const json& body, RowForm form, bool withRecordedAt);

// The checks every list of rows passes before anything is looked up, in
// this order: no date after tomorrow's UTC date, no slot twice, no id twice.
void checkMilkRows(const std::vector<MilkRow>& rows, Millis now);

// A slot's key: animal id, date and milking (a NULL milking is morning).
std::string slotKey(const std::string& animalId, const std::string& date, const std::string& session);

}  // namespace velmora::milk
