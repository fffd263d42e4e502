#pragma once
// The team routes: GET /api/team, POST /api/team/staff (201),
// PATCH and DELETE /api/team/members/:userId,
// POST /api/team/members/:userId/password.
#include <vector>

#include "core/api/route.h"

namespace velmora::team {

std::vector<api::Route> teamRoutes();

}  // namespace velmora::team
