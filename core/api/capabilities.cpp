/*
 * Decides what an access record allows in four domains, each read from one area: Crops, FeedStore,
 * and Ration and Tmr sharing Ration. can() combines that area's level with the money flag and, for
 * booking and pricing, the finance level. requireAbility turns a false into a 403 with the
 * domain's own sentence, and abilities() packs a fixed set of can() answers for a screen. The
 * money checks at the end decide which money fields a read keeps.
 */
#include "core/api/capabilities.h"

#include <string>

#include "core/api/api_error.h"

namespace velmora::api {

namespace {

Area areaOf(Domain d) {
  switch (d) {
    case Domain::Crops: return Area::Crops;
    case Domain::FeedStore: return Area::Feed;
    case Domain::Ration:
    case Domain::Tmr: return Area::Ration;
  }
  return Area::Ration;
}

// The default covers Manage for crops and the feed store, and every remaining ability for ration;
// TMR has one sentence for view and one for everything else.
const char* refusal(Domain d, Ability ability) {
  switch (d) {
    case Domain::Crops:
      switch (ability) {
        case Ability::View: return "You do not have access to Crops. Ask the farm owner.";
        case Ability::Money: return "You cannot see crop money. Ask the farm owner.";
        case Ability::Book: return "You cannot record crop costs or sales. Ask the farm owner.";
        case Ability::Work: return "You cannot record field work. Ask the farm owner.";
        default: return "Only someone who manages Crops can change the crop plan.";
      }
    case Domain::FeedStore:
      switch (ability) {
        case Ability::View: return "You do not have access to the Feed store. Ask the farm owner.";
        case Ability::Money: return "You cannot see feed money. Ask the farm owner.";
        case Ability::Book: return "You cannot record feed purchases. Ask the farm owner.";
        case Ability::Work: return "You cannot record feed in the store. Ask the farm owner.";
        default: return "Only someone who manages the Feed store can count the store or undo a record.";
      }
    case Domain::Ration:
      switch (ability) {
        case Ability::View: return "You do not have access to Ration. Ask the farm owner.";
        case Ability::Money: return "You cannot see feed prices. Ask the farm owner.";
        case Ability::Price: return "You cannot change feed prices. Ask the farm owner.";
        default: return "Only someone who manages Ration can change rations.";
      }
    case Domain::Tmr:
      if (ability == Ability::View) return "You do not have access to Ration and TMR. Ask the farm owner.";
      return "Only someone who manages Ration can set up TMR groups and record feeding.";
  }
  return "";
}

}  // namespace

// Worked example: crops book with crops at view, finance at record and money on sees the area and
// has finance enough, so it gives true; crops at record without money gives false.
bool can(const Access& a, Domain d, Ability ability) {
  const Level own = a[areaOf(d)];
  const bool sees = own >= Level::View;
  // TMR ignores money and finance: view needs the ration area seen, and every other ability, work
  // and book included, needs ration at manage.
  if (d == Domain::Tmr) return ability == Ability::View ? sees : own >= Level::Manage;
  switch (ability) {
    case Ability::View: return sees;
    case Ability::Money: return sees && a.money;
    case Ability::Book:
      // Ration defines no booking and no work; pricing is its only way to act on money.
      if (d == Domain::Ration) return false;
      return a.money && sees && (own >= Level::Record || a[Area::Finance] >= Level::Record);
    case Ability::Work: return d != Domain::Ration && own >= Level::Record;
    case Ability::Manage: return own >= Level::Manage;
    case Ability::Price:
      return d == Domain::Ration && a.money && sees && (own >= Level::Manage || a[Area::Finance] >= Level::Record);
  }
  return false;
}

void requireAbility(const Actor& actor, Domain d, Ability ability) {
  if (can(actor.access, d, ability)) return;
  const std::string message = refusal(d, ability);
  if (d == Domain::Crops || d == Domain::Ration) throw apiErrorNoCode(403, message);
  throw forbidden(message);
}

// For example, ration at view with money on gives {"money": true, "manage": false}.
json abilities(const Access& a, Domain d) {
  auto set = [&](std::initializer_list<std::pair<const char*, Ability>> keys) {
    json out = json::object();
    for (auto [key, ability] : keys) out[key] = can(a, d, ability);
    return out;
  };
  switch (d) {
    case Domain::Crops: return set({{"money", Ability::Money}, {"work", Ability::Work}, {"manage", Ability::Manage}});
    case Domain::FeedStore:
      return set({{"money", Ability::Money}, {"book", Ability::Book}, {"work", Ability::Work}, {"manage", Ability::Manage}});
    case Domain::Ration: return set({{"money", Ability::Money}, {"manage", Ability::Manage}});
    case Domain::Tmr: return set({{"view", Ability::View}, {"manage", Ability::Manage}});
  }
  return json::object();
}

bool seesMoney(const Actor& actor) { return actor.access.money; }
// Report money needs finance seen as well as the money flag.
bool seesReportMoney(const Actor& actor) { return actor.access.money && actor.access[Area::Finance] >= Level::View; }
bool seesMoneyIn(const Actor& actor, Domain d) { return can(actor.access, d, Ability::Money); }

}  // namespace velmora::api
