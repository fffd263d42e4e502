#pragma once
// The bodies of POST /api/milk/sales, read once by the field reader. A body
// that fits no action is refused with the screen's one message.
#include <string>
#include <variant>

#include "core/api/route.h"
#include "core/milk/deliveries.h"
#include "core/milk/payment_slips.h"
#include "core/milk/rate_cards.h"

namespace velmora::milk {

struct UndoInput {
  std::string kind;  // delivery or statement
  std::string id;
};

using SalesAction = std::variant<CardInput, DeliveryInput, SlipInput, UndoInput>;

inline constexpr const char* kCheckSale = "Please check the numbers, dates and choices and try again.";

SalesAction parseSalesAction(const api::RequestParts& r);

}  // namespace velmora::milk
