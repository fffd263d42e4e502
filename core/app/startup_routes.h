#pragma once
// Routes the page needs before a farm exists or outside the route table,
// answered in every phase: GET /api/app/status, POST /api/app/farm,
// GET /api/app/countries, and the session: POST /api/app/sign-in,
// /api/app/sign-out, /api/app/owner-login and /api/app/password.
#include <optional>

#include "core/api/http.h"

namespace velmora {

class Core;
// None when the path is not a start-up route.
std::optional<api::Response> serveStartup(Core& core, const std::string& method, const api::Request& request);

}  // namespace velmora
