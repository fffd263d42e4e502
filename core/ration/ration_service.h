#pragma once
// The farm's rations (`rations`): a group description and the feeds each
// head gets a day. This service is the only one that reads or writes them;
// TMR feeding asks it for a ration's lines.
#include <optional>
#include <string>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/ration/group.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::ration {

struct RationInput {
  std::optional<std::string> id;  // none: a new ration
  std::string name;
  Group grp;
  std::vector<Line> lines;
  bool inUse = false;
  std::optional<std::string> note;
};

class RationService {
 public:
  RationService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // In use first, then the most recently updated, then by id; rations
  // without a group description are left out.
  json list(const std::string& farmId, bool onlyInUse);
  std::string save(const api::Actor& actor, const RationInput& in);
  void setInUse(const api::Actor& actor, const std::string& id, bool inUse);
  void remove(const api::Actor& actor, const std::string& id);
  // One ration of the farm as TMR feeding reads it: its name and lines;
  // none when the farm has no such ration.
  struct Named {
    std::string id, name;
    std::vector<Line> lines;
  };
  std::optional<Named> find(const std::string& farmId, const std::string& id);
  // The name of the most recently updated ration whose lines hold the feed.
  std::optional<std::string> newestUsing(const std::string& farmId, const std::string& feedKey);

 private:
  void requireRation(const std::string& farmId, const std::string& id);
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::ration
