#include "core/api/actor.h"

namespace velmora::api {

Actor ownerActor(const std::string& userId, const std::string& farmId) {
  Actor a{userId, farmId, "owner", {}, true};
  for (const char* area : {"herd", "health", "milk", "ration", "feed", "crops", "finance", "reports", "team"})
    a.levels[area] = "manage";
  return a;
}

}  // namespace velmora::api
