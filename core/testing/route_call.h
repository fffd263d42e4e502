#pragma once
// A route run straight from its table as a person with given access, the
// way the local API runs it: the body is parsed first (bad input is refused
// with its own words whoever sends it), then the route's need is checked
// and the handler runs, in one read for GET and one write otherwise.
#include <string>
#include <vector>

#include "core/api/access.h"
#include "core/api/route.h"
#include "core/testing/temp_farm.h"

namespace velmora::testing {

struct RouteCall {
  std::string method;
  std::string path;  // the route's path as its table writes it; empty: the first route of the method
  json body = nullptr;
};

// Acts as a worker of the only farm in `t` holding `access`. A route the
// table lacks answers status 0.
Answer callAs(TestCore& t, const std::vector<api::Route>& routes, const api::Access& access, const RouteCall& call);

}  // namespace velmora::testing
