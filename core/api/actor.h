#pragma once
// Who is acting on this request, and what they may do. Only these four
// fields reach handlers; a signed-in person's name and login ID stay with
// the sign-in state.
#include <string>

#include "core/api/access.h"

namespace velmora::api {

struct Actor {
  std::string userId;
  std::string farmId;
  std::string role;  // owner, manager, accountant, worker
  Access access;
};

// The farm owner with the owner access record.
Actor ownerActor(const std::string& userId, const std::string& farmId);

}  // namespace velmora::api
