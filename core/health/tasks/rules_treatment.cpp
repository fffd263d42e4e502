// The treatment, fresh-cow and hoof jobs: withdrawal warnings, follow-up
// doses, the fresh-cow screen, the ketosis test, lameness follow-up and
// drying off.
#include "core/health/detail_notes.h"
#include "core/health/tasks/rules.h"
#include "core/util/ids.h"
#include "core/util/record_fields.h"

namespace velmora::health::tasks {

namespace {

// Gives JSON null in place of an empty optional, so each meta key is always written and the page
// can tell "none" from a missing field.
json opt(const auto& v) { return v ? json(*v) : json(nullptr); }

// A plain substring search, so the caller must pass text already lowered, and a word found inside
// a longer word also counts as a match.
bool containsAny(const std::string& lowerText, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (lowerText.find(w) != std::string::npos) return true;
  return false;
}

std::string treatmentsLink(const std::string& tag) { return "/health/treatments?tag=" + urlPart(tag); }

}  // namespace

// Every animal still under withdrawal, whatever she is now: the warnings
// are about food, and a milk or meat hold must never drop off a list.
void withdrawalMilk(const Snapshot& s, Tasks& out) {
  // Walks the withdrawal map rather than the herd, so no `considered` filter applies. An animal
  // appears only if the snapshot gave her a withdrawal entry.
  for (const auto& [animalId, w] : s.withdrawal) {
    // A safe moment equal to now already counts as passed; with no safe moment there is nothing to
    // warn about.
    if (!w.firstSafeMilking || *w.firstSafeMilking <= s.now) continue;
    const std::string tag = s.tagOf(animalId);
    Task t = animalTask(animalId, "WITHDRAWAL_MILK", "treatment", "daily");
    // The id carries the safe moment in epoch milliseconds. A new treatment that moves the moment
    // gives a new job rather than silently changing the old one.
    t.id = "WITHDRAWAL_MILK:" + animalId + ":" + std::to_string(*w.firstSafeMilking);
    t.title = {"tasks.WITHDRAWAL_MILK.title", {{"tag", tag}}};
    // Reading the date here requires that an entry with a safe moment also has its date.
    t.reason = {"tasks.WITHDRAWAL_MILK.reason", {{"drug", w.drug.value_or("")},
                                                 {"date", *w.firstSafeMilkingDate},
                                                 {"time", w.firstSafeMilkingTime.value_or("")}}};
    t.dueDate = w.firstSafeMilkingDate;
    t.dueAt = w.firstSafeMilking;
    t.windowStart = s.today;
    t.severity = "stop";
    t.actionRoute = "/health/treatments?withdrawal=" + animalId;
    t.meta = {{"meat_safe_date", opt(w.meatSafeDate)},
              {"milk_days", opt(w.milkDays)},
              {"meat_days", opt(w.meatDays)},
              {"first_safe_milking_time", opt(w.firstSafeMilkingTime)},
              {"drug", opt(w.drug)}};
    out.push_back(std::move(t));
  }
}

void withdrawalMeat(const Snapshot& s, Tasks& out) {
  for (const auto& [animalId, w] : s.withdrawal) {
    // Same shape as the milk warning, keyed on the meat-safe moment. The id uses the meat-safe
    // date, so that date must be set whenever the moment is.
    if (!w.meatSafeAt || *w.meatSafeAt <= s.now) continue;
    const std::string tag = s.tagOf(animalId);
    Task t = animalTask(animalId, "WITHDRAWAL_MEAT", "treatment", "daily");
    t.id = "WITHDRAWAL_MEAT:" + animalId + ":" + *w.meatSafeDate;
    t.title = {"tasks.WITHDRAWAL_MEAT.title", {{"tag", tag}}};
    t.reason = {"tasks.WITHDRAWAL_MEAT.reason", {{"drug", w.drug.value_or("")},
                                                 {"date", *w.meatSafeDate},
                                                 {"days", w.meatDays ? number(*w.meatDays) : std::string()}}};
    t.dueDate = w.meatSafeDate;
    t.dueAt = w.meatSafeAt;
    t.severity = "stop";
    t.actionRoute = "/health/treatments?withdrawal=" + animalId;
    // Carries the milk data as both date and epoch, so the meat job can show the milk hold without
    // a second lookup.
    t.meta = {{"meat_safe_date", opt(w.meatSafeDate)},
              {"meat_days", opt(w.meatDays)},
              {"milk_days", opt(w.milkDays)},
              {"drug", opt(w.drug)},
              {"first_safe_milking", opt(w.firstSafeMilkingDate)},
              {"first_safe_milking_epoch", opt(w.firstSafeMilking)}};
    out.push_back(std::move(t));
  }
}

namespace {

// These three types are the ones whose follow-up dates raise a dose job. A record of any of them
// also counts as the follow-up being given.
bool followedUp(const std::string& type) { return type == "treatment" || type == "mastitis" || type == "lameness"; }

// The follow-up is given once a later treatment of hers is recorded on or
// after its date: the job's "Done" records exactly that.
bool followupRecorded(const Snapshot& s, const HealthEvent& e, const std::string& followup) {
  // It must be a different record, of a follow-up type, dated on or after both the follow-up date
  // and the first record. Example: a treatment on day 10 with follow-up day 13: a mastitis record
  // on day 13 closes the job, but one on day 12 does not.
  for (const HealthEvent* later : s.healthOf(e.animalId))
    if (later->id != e.id && followedUp(later->type) && later->date >= followup && later->date >= e.date) return true;
  return false;
}

}  // namespace

void treatmentDoseDue(const Snapshot& s, Tasks& out) {
  for (const auto& e : s.health) {
    if (!followedUp(e.type)) continue;
    const HerdAnimal* a = s.animal(e.animalId);
    if (!a || !a->active) continue;
    // Accepts either spelling of the key; a value that is not a record date raises nothing.
    const auto followup = detailOf(e.details, {"followup_date", "followupDate"});
    if (!followup || !fields::isRecordDate(*followup)) continue;
    if (s.time.startOf(*followup) > s.now) continue;  // from the start of that farm day
    // A missing outcome reads as empty and keeps the job. Any of the four words ends it, e.g.
    // "Recovering well" once lowered.
    const std::string outcome = toLower(detailOf(e.details, {"outcome"}).value_or(""));
    if (containsAny(outcome, {"cured", "recovering", "died", "culled"})) continue;
    if (followupRecorded(s, e, *followup)) continue;
    // On the follow-up day itself n is 0 and the job is "due"; from the next day it is "overdue".
    const int n = daysSince(s, *followup);
    const std::string tag = s.tagOf(e.animalId);
    Task t = animalTask(e.animalId, "TREATMENT_DOSE_DUE", "treatment", "daily");
    // One job per treatment record, so two open treatments of the same cow give two jobs.
    t.id = "TREATMENT_DOSE_DUE:" + e.id;
    t.title = {"tasks.TREATMENT_DOSE_DUE.title", {{"tag", tag}}};
    t.reason = {"tasks.TREATMENT_DOSE_DUE.reason", {{"days", n}, {"date", *followup}, {"type", e.type}}};
    t.dueDate = *followup;
    t.severity = n > 0 ? "overdue" : "due";
    t.actionRoute = treatmentsLink(tag);
    out.push_back(std::move(t));
  }
}

void freshScreen(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  for (const auto& a : s.animals) {
    // Reads dim without checking it, so a fresh animal must have one. With observeThroughDim 14, a
    // cow at dim 14 is screened and one at 15 is not.
    if (!considered(a) || !a.repro.fresh || *a.repro.dim > v.observeThroughDim) continue;
    bool screened = false;
    // Only a screen dated today or later counts, so yesterday's screen leaves today's job open:
    // the screen is asked for every day.
    for (const HealthEvent* e : s.healthOf(a.facts.id))
      if (e->type == kFreshScreenType && e->date >= s.today) screened = true;
    if (screened) continue;
    const std::string dim = std::to_string(*a.repro.dim);
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "FRESH_SCREEN", "fresh", "daily");
    // The id carries today, so each day's screen is a separate job.
    t.id = "FRESH_SCREEN:" + a.facts.id + ":" + s.today;
    t.title = {"tasks.FRESH_SCREEN.title", {{"tag", tag}, {"dim", dim}}};
    t.reason = {"tasks.FRESH_SCREEN.reason", {{"dim", dim},
                                              {"end", number(v.screenDimEnd)},
                                              {"through", number(v.observeThroughDim)},
                                              {"temp", number(v.tempThresholdC)}}};
    t.dueDate = s.today;
    t.severity = "due";
    t.actionRoute = "/health/treatments?log=fresh_screen&tag=" + urlPart(tag);
    out.push_back(std::move(t));
  }
}

// A test of this lactation counts: one before her last calving says nothing
// about the ketosis risk of the calving since.
void ketosisTest(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  for (const auto& a : s.animals) {
    // Both bounds are inclusive: with 3 and 21, dims 3 through 21 are tested. dim is read
    // unchecked once a calving is known.
    if (!considered(a) || !a.repro.lastCalving || *a.repro.dim < v.ketosisTestDimStart ||
        *a.repro.dim > v.ketosisTestDimEnd)
      continue;
    bool tested = false;
    // Either a `bhb_test` record or any record whose notes mention "bhb", in any case, counts as
    // the test, provided it is dated on or after her last calving.
    for (const HealthEvent* e : s.healthOf(a.facts.id))
      if (e->date >= *a.repro.lastCalving &&
          (e->type == kKetosisTestType || (e->notes && toLower(*e->notes).find("bhb") != std::string::npos)))
        tested = true;
    if (tested) continue;
    const std::string dim = std::to_string(*a.repro.dim);
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "KETOSIS_TEST", "fresh", "weekly");
    // The id carries today, so a cow still untested gets a new id each run.
    t.id = "KETOSIS_TEST:" + a.facts.id + ":" + s.today;
    t.title = {"tasks.KETOSIS_TEST.title", {{"tag", tag}, {"dim", dim}}};
    t.reason = {"tasks.KETOSIS_TEST.reason", {{"dim", dim},
                                              {"start", number(v.ketosisTestDimStart)},
                                              {"end", number(v.ketosisTestDimEnd)},
                                              {"subclinical", number(v.bhbSubclinicalMgdl)},
                                              {"clinical", number(v.bhbClinicalMgdl)}}};
    t.dueDate = s.today;
    t.severity = "due";
    t.actionRoute = "/health/treatments?log=ketosis_test&tag=" + urlPart(tag);
    out.push_back(std::move(t));
  }
}

// Her newest hoof record decides: a check recorded after a lame score,
// with a better score or none, closes the follow-up.
void lameFollowup(const Snapshot& s, Tasks& out) {
  const auto& v = s.values;
  for (const auto& a : s.animals) {
    if (!considered(a)) continue;
    const HealthEvent* newest = nullptr;  // health events come newest first
    for (const HealthEvent* e : s.healthOf(a.facts.id)) {
      // The type is matched by substring after lowering, so any type containing "loco", "lamen" or
      // "score" is taken as a hoof record.
      const std::string type = toLower(e->type);
      if (type.find("loco") == std::string::npos && type.find("lamen") == std::string::npos &&
          type.find("score") == std::string::npos)
        continue;
      newest = e;
      break;
    }
    if (!newest) continue;
    // The score comes from either detail key. With alarm 2, "3 (lame)" reads 3 and raises the job;
    // "1" or text with no leading number raises none.
    const auto scoreText = detailOf(newest->details, {"score", "locomotion"});
    const auto score = scoreText ? leadingNumber(*scoreText) : std::nullopt;
    if (!score || *score < v.locomotionAlarmThreshold) continue;
    const std::string tag = s.tagOf(a.facts.id);
    Task t = animalTask(a.facts.id, "LAME_FOLLOWUP", "hoof", "weekly");
    // No date in the id: while her newest hoof record stays lame, the same job carries over from
    // week to week.
    t.id = "LAME_FOLLOWUP:" + a.facts.id;
    t.title = {"tasks.LAME_FOLLOWUP.title", {{"tag", tag}, {"score", number(*score)}}};
    t.reason = {"tasks.LAME_FOLLOWUP.reason", {{"score", number(*score)},
                                               {"alarm", number(v.locomotionAlarmThreshold)},
                                               {"date", newest->date},
                                               {"within", number(v.hoofCheckFollowupDays)}}};
    t.dueDate = s.today;
    t.severity = "due";
    t.actionRoute = treatmentsLink(tag);
    out.push_back(std::move(t));
  }
}

}  // namespace velmora::health::tasks
