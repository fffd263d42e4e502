#pragma once
// Whether the feed store has records of a feed: a feed with stock in the
// books is hidden, never deleted. The feed store owns `feed_moves`; this is
// its answer to the feed list.
#include <string>

#include "core/db/sql.h"

namespace velmora::feed {

bool storeHasMoves(db::Sql& sql, const std::string& farmId, const std::string& feedKey);

}  // namespace velmora::feed
