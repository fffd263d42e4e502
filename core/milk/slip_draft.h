#pragma once
// A payment slip draft made on this PC from what the slip reading service
// answered and the message the person pasted. Every figure is kept only in
// its expected form; the person checks the draft before saving it.
#include <optional>
#include <string>

#include "core/util/json.h"

namespace velmora::milk {

// "YYYY-MM-DD", or day, month and year separated by "/", "." or "-" (a
// two-digit year is 2000 plus it); the calendar must have the day.
std::optional<std::string> draftDate(const json& v);
// A number, or text that is one once commas and spaces are taken out,
// above 0 and at most `limit`, rounded to 2 decimals.
std::optional<double> draftAmount(const json& v, double limit);
// The first and last day of a month named in a label ("Nov 2025",
// "November 25", "11/2025"), years from 2000.
std::optional<std::pair<std::string, std::string>> monthInLabel(const std::string& label);
// A date written within 20 characters after "on", "paid", "transferred",
// "credited" or "date" in the pasted message.
std::optional<std::string> paidDateInText(const std::string& text);
// Net paid less (milk + incentives − deductions), when both are known and
// they differ by more than 1.
std::optional<double> slipMismatch(const json& draft);

// The draft the route answers (see the read-slip route).
json slipDraft(const json& serviceDraft, const std::string& pastedText);

}  // namespace velmora::milk
