#pragma once
// Who is acting on this request, and what they may do.
#include <map>
#include <string>

namespace velmora::api {

struct Actor {
  std::string userId;
  std::string farmId;
  std::string role;  // owner, manager, accountant, worker
  // One level per area (herd, health, milk, ration, feed, crops, finance,
  // reports, team): none, view, record or manage.
  std::map<std::string, std::string> levels;
  bool money = false;
};

// The farm owner: every area at manage, with money.
Actor ownerActor(const std::string& userId, const std::string& farmId);

}  // namespace velmora::api
