/*
 * Stops at the first movement row for the farm and feed; any row found means true.
 */
#include "core/feed/store_moves.h"

namespace velmora::feed {

bool storeHasMoves(db::Sql& sql, const std::string& farmId, const std::string& feedKey) {
  return sql.one("SELECT id FROM feed_moves WHERE farm_id = ? AND feed_key = ? LIMIT 1", {farmId, feedKey}).has_value();
}

}  // namespace velmora::feed
