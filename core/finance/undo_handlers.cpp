/*
 * Hands an entry undo to the handler registered for the entry's source_type, passing the entry id,
 * its source id and the day and moment for the reversal. Entries with no usable source type, or
 * one nobody registered, return a default Undone so the caller takes the plain reversal.
 */
#include "core/finance/undo_handlers.h"

#include <stdexcept>

#include "core/api/api_error.h"

namespace velmora::finance {

void UndoHandlers::add(const std::string& sourceType, UndoHandler handler) {
  // emplace leaves the first handler in place when the type is already taken.
  if (!handlers_.emplace(sourceType, std::move(handler)).second)
    throw std::logic_error("two undo handlers for " + sourceType);
}

Undone UndoHandlers::undo(Ledger& ledger, const RecordBy& by, const std::string& entryId, const std::string& today,
                          const std::string& now) const {
  auto e = ledger.entry(by.farmId, entryId);
  if (!e) throw api::apiError(404, "not_found", "Entry not found");
  const json& type = (*e)["source_type"];
  if (!type.is_string()) return {};
  auto it = handlers_.find(type.get<std::string>());
  if (it == handlers_.end()) return {};
  const json& source = (*e)["source_id"];
  // A missing or non-string source_id reaches the handler as an empty string.
  return it->second(ledger, by, UndoTarget{(*e)["id"].get<std::string>(), source.is_string() ? source.get<std::string>() : "", today, now});
}

}  // namespace velmora::finance
