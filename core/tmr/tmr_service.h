#pragma once
// TMR feeding: the farm's feeding groups and the feedings recorded for
// them. Owns `feeding_groups` and `tmr_feedings`. Rations come from the
// ration service, feeds from the farm's feed list, and when the farm keeps
// a feed store every feeding takes its feeds out through the store's
// service in the same transaction. Groups are never deleted; a feeding is
// written once and only marked undone.
#include <optional>
#include <string>
#include <vector>

#include "core/db/sql.h"
#include "core/tmr/batch.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::tmr {

struct By {
  std::string farmId;
  std::string user;
  std::string today;
};

// Numbers as sent (none when absent or not a number), so each rule below
// answers in its own words.
struct GroupIn {
  std::optional<std::string> id;
  std::string name;  // trimmed
  std::optional<double> head;
  std::optional<std::string> rationId;
  std::optional<double> allowance;  // none: 3
  bool allowanceBad = false;        // sent, but not a number
  std::optional<std::string> note;
};

struct FedIn {
  std::string groupId, date, requestKey;
  std::vector<std::pair<std::string, std::optional<double>>> lines;  // kg none: not a number
  bool refusedSent = false;
  std::optional<double> refused;
  bool headSent = false;
  std::optional<double> head;
  std::optional<std::string> note;
};

class TmrService {
 public:
  TmrService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // GET /api/tmr without `can`.
  json read(const By& by, bool storeOn);

  json saveGroup(const By& by, const GroupIn& in);
  json setActive(const By& by, const std::string& id, bool active);
  json fed(const By& by, const FedIn& in, bool storeOn);
  json undo(const By& by, const std::string& id);

 private:
  std::optional<json> group(const std::string& farmId, const std::string& id);
  json feedingJson(const json& row, const feed::FeedList& feeds, const std::string& groupName);
  json suggestions(const std::string& farmId, const json& groups);
  json dmDue(const std::vector<ration::Line>& lines, const feed::FeedList& feeds, const json& feedRows,
             const std::string& today);

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::tmr
