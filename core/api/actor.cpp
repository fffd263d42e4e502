/*
 * Builds an actor in the owner role with the owner access record.
 */
#include "core/api/actor.h"

namespace velmora::api {

Actor ownerActor(const std::string& userId, const std::string& farmId) {
  return Actor{userId, farmId, "owner", ownerAccess()};
}

}  // namespace velmora::api
