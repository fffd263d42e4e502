/*
 * Hands out the install id, held in memory and mirrored in settings under kKey as {id, db}. get
 * tries the held value first, then the stored one, and otherwise makes a new v7 id from the clock
 * and stores it.
 */
#include "core/db/install_id.h"

#include "core/util/ids.h"

namespace velmora::db {

static const char* kKey = "velmora.install";

void InstallId::store(const Held& h) {
  // A failure to write is not fatal: the id held in memory still serves.
  settings_.set(kKey, json{{"id", h.id}, {"db", h.db ? json(*h.db) : json(nullptr)}});
}

std::string InstallId::get(const std::optional<std::string>& clientId) {
  std::lock_guard<std::mutex> l(lock_);
  if (held_) {
    // A held id with no owner takes the first client id it is given, and that owner is stored.
    if (!held_->db && clientId) {
      held_->db = clientId;
      store(*held_);
      return held_->id;
    }
    if (!held_->db || !clientId || held_->db == clientId) return held_->id;
  }
  auto stored = settings_.get(kKey);
  if (stored && stored->is_object() && (*stored)["id"].is_string() && isUuid((*stored)["id"].get<std::string>())) {
    const json& db = (*stored)["db"];
    std::optional<std::string> owner = db.is_string() ? std::optional(db.get<std::string>()) : std::nullopt;
    // The stored id is reused only for the same owner; none matches only none.
    if (owner == clientId) {
      held_ = Held{(*stored)["id"].get<std::string>(), owner};
      return held_->id;
    }
  }
  held_ = Held{uuidV7(clock_.nowMillis()), clientId};
  store(*held_);
  return held_->id;
}

}  // namespace velmora::db
