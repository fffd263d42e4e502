#pragma once
// Farm members and their access (`farm_members`, except the owner's row,
// which the farm service writes when the farm is made) and the team's lines
// of `farm_activity_log`. Logins go through the login service.
#include <optional>
#include <string>
#include <vector>

#include "core/api/actor.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::team {

struct Member {
  std::string userId;
  std::string role;
  std::optional<std::string> name;     // from the login
  std::optional<std::string> loginId;  // none: no login
  std::string joinedAt;
  api::Access access;  // effective
};
// As the team API answers a member: email is always null on this PC.
json toJson(const Member& m);

struct NewStaff {
  std::string name;
  std::string loginId;  // normalised and valid
  std::string password;
  std::string templateKey;
};

struct AccessChange {
  std::optional<std::string> templateKey;
  std::optional<json> access;
};

class TeamService {
 public:
  TeamService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // Everyone but removed logins; the owner first, then by joining, then id.
  std::vector<Member> members(const std::string& farmId);
  std::optional<Member> member(const std::string& farmId, const std::string& userId);

  Member addStaff(const api::Actor& actor, const NewStaff& input);
  Member changeAccess(const api::Actor& actor, const std::string& userId, const AccessChange& change);
  void remove(const api::Actor& actor, const std::string& userId);
  void setPassword(const api::Actor& actor, const std::string& userId, const std::string& password);
  // A line of the activity log about the farm itself (the farm-data download).
  void logFarmActivity(const api::Actor& actor, const std::string& action, const json& details);

 private:
  // The member another person may act on: present, not the owner, and
  // within the actor's own access.
  Member changeableMember(const api::Actor& actor, const std::string& userId, const char* ownerRefusal);
  void log(const api::Actor& actor, const std::string& userId, const std::string& action, const json& details);

  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

// The person who makes a farm is its owner and first member.
void addOwnerMember(db::Sql& sql, const std::string& farmId, const std::string& userId, const std::string& createdAt);

}  // namespace velmora::team
