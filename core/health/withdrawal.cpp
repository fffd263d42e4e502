/*
 * Works out how long each treatment keeps an animal's milk and meat out of sale, from the event's
 * detail notes, the farm's product library and the farm clock, and answers per-animal warnings and
 * a day's withheld milkings. treatmentWithdrawal reads typed day counts, fills any missing one
 * from matchProduct, and moves the milk release forward to a milking slot. WithdrawalService reads
 * the candidate events newest first through eventWithdrawals. byAnimal folds them per animal with
 * mergeWithdrawal, and warnings turns that into milk and meat job items sorted by due instant.
 * milkWithheldOn instead tests each event on its own against each of the day's slots.
 */
#include "core/health/withdrawal.h"

#include <algorithm>
#include <cmath>

#include "core/farm/farm_service.h"
#include "core/health/detail_notes.h"
#include "core/herd/animal_service.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"

namespace velmora::health {

namespace {

// An event dated earlier than the longest withdrawal (plus a margin for the
// time of day and the next milking) can no longer hold a running withdrawal
// from its day counts.
constexpr int kCandidateMarginDays = 2;

// The first key present wins. An absent key gives nullopt; otherwise the answer is whatever
// fields::number makes of the text.
std::optional<double> dayCount(const std::map<std::string, std::string>& d, std::initializer_list<const char*> keys) {
  auto text = detailOf(d, keys);
  if (!text) return std::nullopt;
  return fields::number(*text);
}

// True only when a is set and b is unset or strictly earlier, so an unset value never replaces a
// set one.
bool later(const std::optional<Millis>& a, const std::optional<Millis>& b) {
  return a && (!b || *a > *b);
}

// Unset optionals become JSON null, so every key is present in the output.
json optJson(const auto& v) { return v ? json(*v) : json(nullptr); }

}  // namespace

// Walks farm-local days from t's date and tries the hours 6, 14 and 22 in order; the first slot at
// or after t wins, so equality counts as safe. For example, 21:30 gives 22:00 the same day and
// 22:30 gives 06:00 the next day. After 365 days it gives up and answers t itself.
Millis firstMilkingSlotAtOrAfter(const FarmTime& time, Millis t) {
  std::string date = time.dateOf(t);
  for (int i = 0; i < 365; ++i) {
    const Millis start = time.startOf(date);
    for (int hour : kMilkingHours)
      if (start + hour * 3600000LL >= t) return start + hour * 3600000LL;
    date = time.addDays(date, 1);
  }
  return t;
}

// The blank check matters because an empty text is contained in every name. The first pass finds
// "oxytet" inside "oxytetracycline la". Only when nothing matches does the second pass find
// "banamine" inside "banamine 10ml", skipping empty product names for the same reason.
const ProductDays* matchProduct(const std::vector<ProductDays>& library, const std::string& name) {
  const std::string wanted = toLower(trim(name));
  if (wanted.empty()) return nullptr;
  for (const auto& p : library)
    if (p.lowerName().find(wanted) != std::string::npos) return &p;
  for (const auto& p : library) {
    const std::string& own = p.lowerName();
    if (!own.empty() && wanted.find(own) != std::string::npos) return &p;
  }
  return nullptr;
}

// Typed day counts always win. The library is consulted only when one is missing, and it fills
// only the missing ones, plus the drug name if none was typed. The lookup text is the drug, else
// the product key.
Withdrawal treatmentWithdrawal(const TreatmentFacts& event, const std::vector<ProductDays>& library,
                               const FarmTime& time) {
  const auto details = readDetailNotes(event.notes.value_or(""));
  Withdrawal w;
  w.drug = detailOf(details, {"drug", "Drug"});
  w.milkDays = dayCount(details, {"milk_withdrawal_days", "milk_discard_days"});
  w.meatDays = dayCount(details, {"meat_withdrawal_days", "meat_withhold_days"});
  if (!w.milkDays || !w.meatDays) {
    const std::string lookFor = w.drug.value_or(detailOf(details, {"product"}).value_or(""));
    if (const ProductDays* p = matchProduct(library, lookFor)) {
      if (!w.milkDays) w.milkDays = p->milkDays;
      if (!w.meatDays) w.meatDays = p->meatDays;
      if (!w.drug) w.drug = p->name;
    }
  }
  // hasAdminTime records that the key is present even when its text is unreadable; an absent or
  // unreadable time counts from 00:00 of the event date.
  const auto adminText = detailOf(details, {"admin_time", "adminTime"});
  const auto clock = adminText ? readClockTime(*adminText) : std::nullopt;
  w.hasAdminTime = adminText.has_value();
  const Millis administered = time.at(event.date, clock ? clock->first : 0, clock ? clock->second : 0);
  w.administeredAt = administered;

  // A withdrawal of 0 days holds nothing back: no warning runs until the
  // next milking or until later the same day.
  if (w.milkDays && *w.milkDays > 0)
    w.milkSafeAt = administered + static_cast<Millis>(std::llround(*w.milkDays * kDayMs));
  else if (event.withdrawalEndDate) w.milkSafeAt = time.startOf(*event.withdrawalEndDate);
  // Milk days are added as elapsed milliseconds, so across a clock change the release moves an
  // hour on the wall clock before snapping. For example, 3 days from 21:30 before the spring
  // change end at 22:30, past the 22:00 slot. A typed end date is used only when milk days are
  // absent or not positive, and counts from the start of that date, so its first safe milking is
  // 06:00.
  if (w.milkSafeAt) {
    w.firstSafeMilking = firstMilkingSlotAtOrAfter(time, *w.milkSafeAt);
    w.firstSafeMilkingDate = time.dateOf(*w.firstSafeMilking);
    w.firstSafeMilkingTime = time.timeOf(*w.firstSafeMilking);
  }
  // Meat is not snapped to a slot, and a typed end date never sets it; absent or zero meat days
  // leave it unset.
  if (w.meatDays && *w.meatDays > 0) {
    w.meatSafeAt = administered + static_cast<Millis>(std::llround(*w.meatDays * kDayMs));
    w.meatSafeDate = time.dateOf(*w.meatSafeAt);
  }
  return w;
}

// The window is half-open, from administeredAt up to but not including firstSafeMilking; without a
// first safe milking nothing is withheld.
bool withholdsMilking(const Withdrawal& w, Millis milking) {
  return w.firstSafeMilking && w.administeredAt <= milking && milking < *w.firstSafeMilking;
}

// Meat is tracked separately as the later of the two. The milk side is replaced as a whole record,
// bringing along its drug, days and administeredAt, and the kept meat is then written back over
// it.
void mergeWithdrawal(Withdrawal& current, const Withdrawal& next) {
  std::optional<Millis> meatAt = current.meatSafeAt;
  std::optional<std::string> meatDate = current.meatSafeDate;
  if (later(next.meatSafeAt, meatAt)) {
    meatAt = next.meatSafeAt;
    meatDate = next.meatSafeDate;
  }
  // When next replaces current, its drug (possibly none) replaces current's, so the fill below can
  // only take that same value again.
  if (later(next.firstSafeMilking, current.firstSafeMilking)) current = next;
  current.meatSafeAt = meatAt;
  current.meatSafeDate = meatDate;
  if (!current.drug) current.drug = next.drug;
}

// "administered" is true for every record.
json toJson(const Withdrawal& w) {
  return json{{"milk_safe_at", optJson(w.milkSafeAt)},
              {"first_safe_milking_epoch", optJson(w.firstSafeMilking)},
              {"first_safe_milking", optJson(w.firstSafeMilkingDate)},
              {"first_safe_milking_time", optJson(w.firstSafeMilkingTime)},
              {"meat_safe_at", optJson(w.meatSafeAt)},
              {"meat_safe_date", optJson(w.meatSafeDate)},
              {"drug", optJson(w.drug)},
              {"milk_days", optJson(w.milkDays)},
              {"meat_days", optJson(w.meatDays)},
              {"has_admin_time", w.hasAdminTime},
              {"administered", true}};
}

std::string farmZone(db::Sql& sql, const std::string& farmId) { return farm::farmZone(sql, farmId); }

// time_ can read farmId_ here because farmId_ is declared, and so initialised, before it.
WithdrawalService::WithdrawalService(db::Sql& sql, std::string farmId)
    : sql_(sql), farmId_(std::move(farmId)), time_(farmZone(sql, farmId_)) {}

// Ordering by name, then id, fixes the library order that matchProduct's first-match rule depends
// on. Non-numeric day columns stay unset, and a non-string name becomes "".
std::vector<ProductDays> WithdrawalService::library() {
  std::vector<ProductDays> out;
  for (const auto& r : sql_.all("SELECT name, milk_withdrawal_days, meat_withdrawal_days FROM health_products "
                                "WHERE farm_id = ? ORDER BY name, id",
                                {farmId_})) {
    ProductDays p{r["name"].is_string() ? r["name"].get<std::string>() : "", std::nullopt, std::nullopt};
    if (r["milk_withdrawal_days"].is_number()) p.milkDays = r["milk_withdrawal_days"].get<double>();
    if (r["meat_withdrawal_days"].is_number()) p.meatDays = r["meat_withdrawal_days"].get<double>();
    out.push_back(std::move(p));
  }
  return out;
}

std::vector<std::pair<std::string, Withdrawal>> WithdrawalService::eventWithdrawals(const std::string& day) {
  // Every event that can still hold a withdrawal, however many newer events
  // the farm has: those dated within the longest withdrawal, and those whose
  // typed end is not yet past.
  const std::string since = time_.addDays(day, -(kLongestWithdrawalDays + kCandidateMarginDays));
  const auto lib = library();
  std::vector<std::pair<std::string, Withdrawal>> out;
  sql_.each(
      "SELECT animal_id, date, notes, withdrawal_end_date FROM health_events WHERE farm_id = ? "
      "AND (date >= ? OR withdrawal_end_date >= ?) AND (withdrawal_end_date IS NOT NULL "
      "OR lower(notes) LIKE '%milk_withdrawal_days%' OR lower(notes) LIKE '%meat_withdrawal_days%' "
      "OR lower(notes) LIKE '%milk_discard_days%' OR lower(notes) LIKE '%meat_withhold_days%' "
      "OR lower(notes) LIKE '%drug%' OR lower(notes) LIKE '%product%') "
      "ORDER BY date DESC, id DESC",
      {farmId_, since, time_.addDays(day, -1)}, [&](const db::Row& r) {
        auto date = r.optText(1);
        // A row with a missing or malformed date is skipped, while a malformed end date is dropped
        // and the event kept.
        if (!date || !fields::isRecordDate(*date)) return;
        TreatmentFacts facts{std::move(*date), r.optText(2), std::nullopt};
        if (auto end = r.optText(3); end && fields::isRecordDate(*end)) facts.withdrawalEndDate = std::move(*end);
        out.emplace_back(r.optText(0).value_or(""), treatmentWithdrawal(facts, lib, time_));
      });
  return out;
}

// The newest event of each animal seeds its record and each older one is merged into it.
// Withdrawals already over stay in the map; warnings filters them.
std::map<std::string, Withdrawal> WithdrawalService::byAnimal(Millis now) {
  std::map<std::string, Withdrawal> out;
  for (const auto& [animal, w] : eventWithdrawals(time_.dateOf(now))) {
    auto [it, first] = out.try_emplace(animal, w);
    if (!first) mergeWithdrawal(it->second, w);
  }
  return out;
}

// Each event is judged alone, so a slot counts as withheld if any one treatment covers it. For
// each animal, the latest first safe milking among the withholding events sets untilDate and
// untilTime; the map default of 0 lets the first one always set them.
std::map<std::string, WithheldMilkings> WithdrawalService::milkWithheldOn(const std::string& date) {
  std::map<std::string, WithheldMilkings> out;
  std::map<std::string, Millis> until;
  for (const auto& [animal, w] : eventWithdrawals(date)) {
    for (std::size_t i = 0; i < std::size(kMilkingHours); ++i) {
      if (!withholdsMilking(w, time_.at(date, kMilkingHours[i], 0))) continue;
      WithheldMilkings& held = out[animal];
      held.sessions.insert(kMilkingSessions[i]);
      if (*w.firstSafeMilking > until[animal]) {
        until[animal] = *w.firstSafeMilking;
        held.untilDate = *w.firstSafeMilkingDate;
        held.untilTime = *w.firstSafeMilkingTime;
      }
    }
  }
  return out;
}

namespace {

// The number's text as detailText writes it, or "" if it gives none.
std::string shortNumber(double d) { return detailText(json(d)).value_or(""); }

// Dereferences firstSafeMilking and its date, so it needs a milk release; warnings calls it only
// then. The id holds the release instant, so a changed release makes a new warning.
json milkWarning(const std::string& animalId, const std::string& tag, const Withdrawal& w, const std::string& today) {
  // The same words as the job list's withdrawal warnings, by key.
  const json reason{{"key", "tasks.WITHDRAWAL_MILK.reason"},
                    {"values",
                     {{"drug", w.drug.value_or("")},
                      {"date", *w.firstSafeMilkingDate},
                      {"time", w.firstSafeMilkingTime.value_or("")}}}};
  return json{{"id", "WITHDRAWAL_MILK:" + animalId + ":" + std::to_string(*w.firstSafeMilking)},
              {"rule", "WITHDRAWAL_MILK"},
              {"animal_id", animalId},
              {"tag", tag},
              {"severity", "stop"},
              {"domain", "treatment"},
              {"cadence", "daily"},
              {"title", {{"key", "tasks.WITHDRAWAL_MILK.title"}, {"values", {{"tag", tag}}}}},
              {"reason", reason},
              {"due_date", *w.firstSafeMilkingDate},
              {"due_at", *w.firstSafeMilking},
              {"window_start", today},
              {"link", "/health/treatments?withdrawal=" + animalId},
              {"details",
               {{"meat_safe_date", optJson(w.meatSafeDate)},
                {"milk_days", optJson(w.milkDays)},
                {"meat_days", optJson(w.meatDays)},
                {"first_safe_milking_time", optJson(w.firstSafeMilkingTime)},
                {"drug", optJson(w.drug)}}}};
}

// Needs meatSafeDate and meatSafeAt to be set. Its id is keyed by the meat-safe date.
json meatWarning(const std::string& animalId, const std::string& tag, const Withdrawal& w, const std::string& today) {
  const json reason{{"key", "tasks.WITHDRAWAL_MEAT.reason"},
                    {"values",
                     {{"drug", w.drug.value_or("")},
                      {"date", *w.meatSafeDate},
                      {"days", w.meatDays ? shortNumber(*w.meatDays) : std::string()}}}};
  return json{{"id", "WITHDRAWAL_MEAT:" + animalId + ":" + *w.meatSafeDate},
              {"rule", "WITHDRAWAL_MEAT"},
              {"animal_id", animalId},
              {"tag", tag},
              {"severity", "stop"},
              {"domain", "treatment"},
              {"cadence", "daily"},
              {"title", {{"key", "tasks.WITHDRAWAL_MEAT.title"}, {"values", {{"tag", tag}}}}},
              {"reason", reason},
              {"due_date", *w.meatSafeDate},
              {"due_at", *w.meatSafeAt},
              {"window_start", today},
              {"link", "/health/treatments?withdrawal=" + animalId},
              {"details",
               {{"meat_safe_date", optJson(w.meatSafeDate)},
                {"meat_days", optJson(w.meatDays)},
                {"milk_days", optJson(w.milkDays)},
                {"drug", optJson(w.drug)},
                {"first_safe_milking", optJson(w.firstSafeMilkingDate)},
                {"first_safe_milking_epoch", optJson(w.firstSafeMilking)}}}};
}

}  // namespace

// Milk warns while the first safe milking is after now, and meat while meatSafeAt is after now. An
// animal with no non-empty tag is shown by its id.
json WithdrawalService::warnings(Millis now) {
  const std::string today = time_.dateOf(now);
  herd::AnimalService animals(sql_, systemClock(), randomIds());
  json out = json::array();
  for (const auto& [animalId, w] : byAnimal(now)) {
    const bool milk = w.firstSafeMilking && *w.firstSafeMilking > now;
    const bool meat = w.meatSafeAt && *w.meatSafeAt > now;
    if (!milk && !meat) continue;
    std::string tag = animalId;
    if (auto a = animals.find(farmId_, animalId); a && (*a)["tag_id"].is_string() &&
                                                   !(*a)["tag_id"].get<std::string>().empty())
      tag = (*a)["tag_id"].get<std::string>();
    if (milk) out.push_back(milkWarning(animalId, tag, w, today));
    if (meat) out.push_back(meatWarning(animalId, tag, w, today));
  }
  // The sort is stable, so for equal due_at the map's animal order and milk-before-meat remain.
  std::stable_sort(out.begin(), out.end(), [](const json& a, const json& b) {
    return a["due_at"].get<Millis>() < b["due_at"].get<Millis>();
  });
  return out;
}

}  // namespace velmora::health
