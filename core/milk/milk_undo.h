#pragma once
// Undoing a milk delivery or a buyer's payment slip with its entry in the
// books. The milk screens call these for their own undo; the Books screen
// reaches them through the undo handlers registered here.
#include <string>

#include "core/finance/undo_handlers.h"

namespace velmora::milk {

// Marks the delivery undone and reverses its entry ("Milk delivery undone").
finance::Undone undoMilkDelivery(finance::Ledger& ledger, const finance::RecordBy& by, const std::string& deliveryId,
                                 const std::string& today, const std::string& now);
// Marks the slip undone and reverses its entry ("Payment slip undone").
finance::Undone undoPaymentSlip(finance::Ledger& ledger, const finance::RecordBy& by, const std::string& slipId,
                                const std::string& today, const std::string& now);

// Registers the handlers for `milk_delivery` and `milk_statement` entries.
void addUndoHandlers(finance::UndoHandlers& handlers);

}  // namespace velmora::milk
