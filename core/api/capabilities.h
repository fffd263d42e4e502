#pragma once
// Abilities that four areas derive from the access record. Handlers check
// one ability; read routes hand the whole set to the screen as `can`, so it
// shows only what may be done.
#include "core/api/actor.h"
#include "core/util/json.h"

namespace velmora::api {

enum class Domain { Crops, FeedStore, Ration, Tmr };
enum class Ability { View, Money, Book, Work, Manage, Price };

// False for an ability the domain does not define (crops has no price).
bool can(const Access& a, Domain d, Ability ability);
// 403 with the domain's refusal; crops and ration refusals carry no code,
// feed store and TMR refusals carry `forbidden`.
void requireAbility(const Actor& actor, Domain d, Ability ability);
// The set a read route returns: crops money, work, manage; feed store
// money, book, work, manage; ration money, manage; TMR view, manage.
json abilities(const Access& a, Domain d);

// Whether money fields stay in a read. Health and the plain money right;
// performance and reports also need finance at view; crops, feed store and
// ration go by their own money ability.
bool seesMoney(const Actor& actor);
bool seesReportMoney(const Actor& actor);
bool seesMoneyIn(const Actor& actor, Domain d);

}  // namespace velmora::api
