#pragma once
// GET and POST /api/feed-store.
#include <vector>

#include "core/api/route.h"

namespace velmora::feed_store {

std::vector<api::Route> feedStoreRoutes();

// A feed key as routes take it: 1 to 60 lower-case letters, digits and "_".
bool isFeedKey(const std::string& key);

}  // namespace velmora::feed_store
