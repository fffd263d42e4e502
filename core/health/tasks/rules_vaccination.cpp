// The vaccination and vaccine-stock jobs.
#include <cmath>
#include <set>
#include <tuple>

#include "core/health/detail_notes.h"
#include "core/health/tasks/rules.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

// The tab name is URL-encoded, the space written as %20.
const char* kInventoryLink = "/health/vaccination?tab=Vaccine%20Inventory";

std::string vaccinationLink(const std::string& tag) { return "/health/vaccination?tag=" + urlPart(tag); }

// Midnight UTC of the record date, not the farm-day start that `s.time.startOf` gives. An absent
// or malformed date yields none.
std::optional<Millis> utcStart(const std::optional<std::string>& date) {
  if (!date || !fields::isRecordDate(*date)) return std::nullopt;
  return fields::parseMoment(*date + "T00:00:00Z");
}

// A dose counts as given unless it is scheduled or deferred; a dose with
// another status than `given` counts once its date has come.
bool countsAsGiven(const Snapshot& s, const Dose& d) {
  // Order matters: the status check runs before the date. Example: a dose with status "" dated
  // yesterday counts as given, while a "scheduled" dose dated yesterday does not.
  if (d.status == "scheduled" || d.status == "deferred") return false;
  if (d.status == "given") return true;
  const auto at = utcStart(d.dateGiven);
  return at && *at <= s.now;
}

// Whether the animal has a dose of `number` for the template (any status).
bool hasDose(const Snapshot& s, const Dose& of, int number) {
  // Any status matches, so a dose merely scheduled as the next number already stops the reminders
  // for it.
  for (const auto& d : s.doses)
    if (d.animalId == of.animalId && d.templateId == of.templateId && d.number == number) return true;
  return false;
}

bool activeAnimal(const Snapshot& s, const std::string& animalId) {
  const HerdAnimal* a = s.animal(animalId);
  return a && a->active;
}

std::string vaccineName(const Snapshot& s, const std::optional<std::string>& templateId) {
  const VaccineTemplate* t = s.vaccineTemplate(templateId);
  return t ? t->name : std::string();  // none: the page says "Vaccine"
}

}  // namespace

void vaccineStockExpiry(const Snapshot& s, Tasks& out) {
  struct Candidate {
    std::string key, lot, expiry;
    std::optional<std::string> templateId;
  };
  std::vector<Candidate> candidates;
  // Expiries come from two places: the detail notes of a dose that names a lot, and the lot
  // register itself.
  for (const auto& d : s.doses) {
    if (!d.lotNumber || d.lotNumber->empty() || !d.notes) continue;
    const auto expiry = detailOf(readDetailNotes(*d.notes), {"expiry_date", "expiryDate"});
    if (!expiry) continue;
    // The key is template, lot and expiry, with "tpl" standing in for a missing template.
    candidates.push_back({d.templateId.value_or("tpl") + ":" + *d.lotNumber + ":" + *expiry, *d.lotNumber, *expiry,
                          d.templateId});
  }
  for (const auto& l : s.lots) {
    if (!l.expiryDate) continue;
    candidates.push_back(
        {l.templateId.value_or("tpl") + ":" + l.lotNumber + ":" + *l.expiryDate, l.lotNumber, *l.expiryDate, l.templateId});
  }
  std::set<std::string> seen;
  for (const auto& c : candidates) {
    // Keeps the first of equal keys. Since doses are gathered first, a lot seen both on a dose and
    // in the register gives a single job.
    if (!seen.insert(c.key).second) continue;
    const auto at = utcStart(c.expiry);
    if (!at) continue;
    // Rounds to the nearest whole day: 6.6 days ahead reads 7. The job shows from 0 to 30 days
    // out, "overdue" at 7 days or fewer, "due" at 8 to 14 days, and "upcoming" after that.
    const int d = static_cast<int>(std::floor(static_cast<double>(*at - s.now) / kDayMs + 0.5));
    if (d < 0 || d > 30) continue;
    const VaccineTemplate* tpl = s.vaccineTemplate(c.templateId);
    Task t;
    t.ruleId = "VACCINE_STOCK_EXPIRY";
    t.domain = "inventory";
    t.cadence = "weekly";
    t.id = "VACCINE_STOCK_EXPIRY:" + c.key;
    t.title = {"tasks.VACCINE_STOCK_EXPIRY.title",
               {{"lot", c.lot}, {"disease", tpl ? tpl->targetDisease : std::string()}, {"days", d}}};
    t.reason = {"tasks.VACCINE_STOCK_EXPIRY.reason", {{"date", c.expiry}, {"days", d}}};
    t.dueDate = c.expiry;
    t.severity = d <= 7 ? "overdue" : d <= 14 ? "due" : "upcoming";
    t.actionRoute = kInventoryLink;
    out.push_back(std::move(t));
  }
}

void vaccineLowStock(const Snapshot& s, Tasks& out) {
  // A threshold of zero or below falls back to 5.
  const double threshold = s.values.lowStockThreshold > 0 ? s.values.lowStockThreshold : 5;
  for (const auto& l : s.lots) {
    // A lot exactly at the threshold still raises the job.
    if (l.quantity > threshold) continue;
    const std::string vaccine = vaccineName(s, l.templateId);
    Task t;
    t.ruleId = "VACCINE_LOW_STOCK";
    t.domain = "inventory";
    t.cadence = "weekly";
    t.id = "VACCINE_LOW_STOCK:" + l.id;
    // Zero or a negative count reads as out of stock.
    if (l.quantity <= 0) {
      t.title = {"tasks.VACCINE_LOW_STOCK.outTitle", {{"vaccine", vaccine}, {"lot", l.lotNumber}}};
      t.reason = {"tasks.VACCINE_LOW_STOCK.outReason", json::object()};
      t.severity = "overdue";
    } else {
      t.title = {"tasks.VACCINE_LOW_STOCK.lowTitle",
                 {{"vaccine", vaccine}, {"lot", l.lotNumber}, {"left", number(l.quantity)}}};
      t.reason = {"tasks.VACCINE_LOW_STOCK.lowReason", {{"threshold", number(threshold)}}};
      t.severity = "due";
    }
    t.dueDate = s.today;
    t.actionRoute = kInventoryLink;
    t.meta = {{"template_id", l.templateId ? json(*l.templateId) : json(nullptr)}, {"lot_id", l.id}};
    out.push_back(std::move(t));
  }
}

void vaccinationDoseDue(const Snapshot& s, Tasks& out) {
  // A due-soon window of zero or below falls back to 14 days.
  const double soonDays = s.values.dueSoonDays > 0 ? s.values.dueSoonDays : 14;
  for (const auto& d : s.doses) {
    const VaccineTemplate* tpl = s.vaccineTemplate(d.templateId);
    if (!tpl || !countsAsGiven(s, d) || !fields::isRecordDate(d.dateGiven) || !activeAnimal(s, d.animalId)) continue;
    // Having no interval for this dose number means the template's series ends here, so no job is
    // raised.
    const auto interval = nextDoseIntervalDays(tpl->shape, d.number);
    if (!interval) continue;
    const int next = d.number + 1;
    if (hasDose(s, d, next)) continue;
    // Counted from the farm-day start of the given date. With interval 21 and a 14-day window, the
    // job appears 7 days after the dose and becomes "overdue" once the due moment passes.
    const Millis due = s.time.startOf(d.dateGiven) + static_cast<Millis>(*interval) * kDayMs;
    if (static_cast<double>(due - s.now) > soonDays * kDayMs) continue;
    const std::string dueDate = s.time.dateOf(due);
    const std::string tag = s.tagOf(d.animalId);
    Task t = animalTask(d.animalId, "VACCINATION_DOSE_DUE", "vaccination", "weekly");
    t.id = "VACCINATION_DOSE_DUE:" + d.id + ":" + std::to_string(next);
    t.title = {"tasks.VACCINATION_DOSE_DUE.title", {{"tag", tag}, {"vaccine", tpl->name}, {"next", next}}};
    t.reason = {"tasks.VACCINATION_DOSE_DUE.reason", {{"dose", d.number},
                                                      {"given", d.dateGiven},
                                                      {"next", next},
                                                      {"date", dueDate},
                                                      {"interval", *interval}}};
    t.dueDate = dueDate;
    t.severity = due <= s.now ? "overdue" : "due";
    t.actionRoute = vaccinationLink(tag);
    t.meta = {{"dose_number", next}, {"template_id", *d.templateId}, {"scheduled", false}, {"lot_required", true}};
    out.push_back(std::move(t));
  }
}

// Every dose of an active animal is weighed. A dose that counts as given raises a job once its
// next due date arrives. Any other dose becomes an "upcoming" reminder, with no time limit.
void vaccinationDue(const Snapshot& s, Tasks& out) {
  for (const auto& d : s.doses) {
    if (!activeAnimal(s, d.animalId)) continue;
    const std::string vaccine = vaccineName(s, d.templateId);
    const std::string tag = s.tagOf(d.animalId);
    Task t = animalTask(d.animalId, "VACCINATION_DUE", "vaccination", "seasonal");
    t.actionRoute = vaccinationLink(tag);
    const json templateId = d.templateId ? json(*d.templateId) : json(nullptr);
    if (countsAsGiven(s, d)) {
      const auto nextAt = utcStart(d.nextDueDate);
      // The job needs a next due date that has come, by UTC midnight, and no dose yet recorded for
      // the next number.
      if (!nextAt || *nextAt > s.now || hasDose(s, d, d.number + 1)) continue;
      t.id = "VACCINATION_DUE:" + d.id;
      t.title = {"tasks.VACCINATION_DUE.title", {{"tag", tag}, {"vaccine", vaccine}}};
      t.reason = {"tasks.VACCINATION_DUE.reason",
                  {{"dose", d.number}, {"given", d.dateGiven}, {"date", *d.nextDueDate}}};
      t.dueDate = *d.nextDueDate;
      t.severity = "overdue";
      t.meta = {{"scheduled", false}, {"dose_number", d.number + 1}, {"template_id", templateId}};
    } else {
      // This branch also takes deferred doses and doses with another status dated in the future;
      // the id's "scheduled" part keeps them apart from the given branch.
      t.id = "VACCINATION_DUE:scheduled:" + d.id;
      t.title = {"tasks.VACCINATION_DUE.scheduledTitle", {{"tag", tag}, {"vaccine", vaccine}}};
      t.reason = {"tasks.VACCINATION_DUE.scheduledReason", {{"date", d.dateGiven}}};
      t.dueDate = d.dateGiven;
      t.severity = "upcoming";
      t.meta = {{"scheduled", true}, {"dose_number", d.number}, {"template_id", templateId}};
    }
    out.push_back(std::move(t));
  }
}

}  // namespace velmora::health::tasks
