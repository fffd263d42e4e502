#pragma once
// The farm of this PC: creating it, reading it, its details and sections.
// Owns `farms` and `device_owner`; the team service adds the owner as the
// farm's first member when the farm is made.
#include <optional>
#include <string>

#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::farm {

struct ThisPcFarm {
  std::string farmId;
  std::string userId;  // who set the farm up: the device owner
  std::string name;    // empty when NULL
  std::optional<std::string> timezone;  // none when empty
};
json toJson(const ThisPcFarm& f);

struct NewFarm {
  std::string name;
  std::optional<std::string> country;   // given (maybe empty) or absent
  std::optional<std::string> timezone;  // given or absent
};

struct FarmSections {
  bool feedStore = false;
  bool tmr = false;
};

class FarmService {
 public:
  FarmService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  std::optional<ThisPcFarm> thisPcFarm();
  // Refuses with 400 invalid_request; the caller's transaction writes
  // nothing on refusal.
  ThisPcFarm create(const NewFarm& input);

  json details(const std::string& farmId);
  // The farm's calendar day now, in its time zone (the UTC day when it has
  // none or the zone is unknown). Every "today" of the farm comes from here.
  std::string today(const std::string& farmId);
  // The farm's name; empty when it has none or is not on this computer.
  std::string name(const std::string& farmId);
  void updateDetails(const std::string& farmId, const json& checked);
  FarmSections sections(const std::string& farmId);
  FarmSections setSections(const std::string& farmId, std::optional<bool> feedStore, std::optional<bool> tmr);

 private:
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The zone a new farm gets: given (trimmed), else the country's first, else UTC.
std::string zoneForNewFarm(const std::optional<std::string>& given, const std::vector<std::string>& countryZones);
// The farm's zone as stored ("" when it has none) and its sections, for
// subsystems that hold only the request's database access.
std::string farmZone(db::Sql& sql, const std::string& farmId);
FarmSections farmSections(db::Sql& sql, const std::string& farmId);

// Sections JSON as stored: text that is not an object reads as both off.
FarmSections readSections(const json& stored);
std::string writeSections(const FarmSections& s);

}  // namespace velmora::farm
