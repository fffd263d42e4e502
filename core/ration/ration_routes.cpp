/*
 * Serves GET and POST /api/ration. The GET gathers the farm's rations, feed rows, the built-in
 * library and herd figures, leaving out money for an actor without the Money ability. The POST
 * body is read by readRationPost, and runPost then dispatches on its action. evaluate and suggest
 * only compute; price needs the Price ability; every other action needs Manage; delete_feed is
 * refused while a ration or the feed store still uses the feed. The services are built fresh for
 * each call from the context's repositories.
 */
#include "core/ration/ration_routes.h"

#include <cmath>

#include "core/api/api_error.h"
#include "core/api/capabilities.h"
#include "core/farm/farm_service.h"
#include "core/feed/farm_feeds.h"
#include "core/feed/feed_library.h"
#include "core/feed_store/feed_store.h"
#include "core/finance/milk_sold.h"
#include "core/herd/animal_service.h"
#include "core/milk/milk_service.h"
#include "core/ration/checks.h"
#include "core/ration/feeding_sheet.h"
#include "core/ration/ration_input.h"
#include "core/ration/suggest.h"
#include "core/util/dates.h"
#include "core/util/record_fields.h"

namespace velmora::ration {

using api::Ability;
using api::Context;
using api::Domain;
using api::RequestParts;

namespace {

feed::FarmFeeds farmFeeds(Context& c) { return feed::FarmFeeds(c.repos.sql, c.repos.clock, c.repos.ids); }
RationService rations(Context& c) { return RationService(c.repos.sql, c.repos.clock, c.repos.ids); }
// Money decides both whether prices are read and whether milk prices are shown.
bool seesMoney(Context& c) { return api::can(c.actor.access, Domain::Ration, Ability::Money); }

// Rounds a present value to the given number of places; an absent one becomes null.
json orNull(const std::optional<double>& v, int places) {
  return v ? json(fields::roundPlaces(*v, places)) : json(nullptr);
}

// What the herd gives a new ration to start from, asked of the herd, the
// milk records and the books.
json herdFigures(Context& c, bool money) {
  const std::string farm = c.actor.farmId;
  const std::string today = farm::FarmService(c.repos.sql, c.repos.clock, c.repos.ids).today(farm);
  herd::AnimalService animals(c.repos.sql, c.repos.clock, c.repos.ids);
  // Counts of active milking and dry cows.
  const auto milking = animals.countActiveAt(farm, "milking_cow"), dry = animals.countActiveAt(farm, "dry_cow");
  // Yield figures cover the last 7 days before the farm's today.
  const auto yield = milk::MilkService(c.repos.sql, c.repos.clock, c.repos.ids).recentYield(farm, addDays(today, -7));
  std::optional<double> price;
  // The milk price is asked of the books only for an actor who sees money, using the last 30 days.
  if (money) price = finance::milkSalePrice(c.repos.sql, farm, addDays(today, -30));
  // A count of zero is sent as null, so a farm without cows gives nulls, and the milk price is
  // rounded to a whole number.
  return json{{"milking", milking > 0 ? json(milking) : json(nullptr)},
              {"dry", dry > 0 ? json(dry) : json(nullptr)},
              {"milkPerHead", orNull(yield.litresPerHead, 1)},
              {"fatPct", orNull(yield.fatPct, 1)},
              {"milkPrice", price ? json(std::round(*price)) : json(nullptr)}};
}

json getRation(Context& c, const std::monostate&) {
  const bool money = seesMoney(c);
  // For an actor without money the list is asked for with its second argument set, which the tests
  // show gives only the rations in use, and each milk price is then zeroed.
  json list = rations(c).list(c.actor.farmId, !money);
  if (!money)
    for (json& r : list) r["grp"]["milkPrice"] = 0;
  json can = api::abilities(c.actor.access, Domain::Ration);
  // Price is added to the abilities object by hand, so a page can offer pricing to someone who
  // cannot manage.
  can["price"] = api::can(c.actor.access, Domain::Ration, Ability::Price);
  return json{{"role", c.actor.role},
              {"can", can},
              {"rations", list},
              {"feeds", farmFeeds(c).rows(c.actor.farmId, money)},
              {"library", feed::libraryJson()},
              {"herd", herdFigures(c, money)}};
}

// Every line's feed must be on the farm's list.
void requireListed(const feed::FeedList& list, const std::vector<Line>& lines) {
  // Throws on the first line whose feed is not on the list.
  for (const Line& l : lines)
    if (!list.find(l.feed)) throw api::invalidRequest("One of the feeds is not in the feed list any more.");
}

json evaluateAnswer(Context& c, const RationPost& p) {
  // The list carries prices only for an actor who sees money, so without money every cost comes
  // out as zero.
  const feed::FeedList list = farmFeeds(c).list(c.actor.farmId, seesMoney(c));
  const Evaluation e = evaluate(p.grp, p.lines, list);
  json answer = toJson(e);
  // The checks run on the finished evaluation, and only their facts and warnings are copied into
  // the answer.
  const json ck = toJson(checks(p.grp, p.lines, list, e));
  answer["facts"] = ck["facts"];
  answer["warnings"] = ck["warnings"];
  // The feeding sheet scales each head's lines by the group's head count and the leftover
  // allowance.
  answer["sheet"] = toJson(feedingSheet(p.lines, list, p.grp.head, p.allowance));
  return answer;
}

json runPost(Context& c, const RationPost& p) {
  const auto& a = p.action;
  const std::string farm = c.actor.farmId;
  if (a == "evaluate") return json{{"ok", true}, {"evaluation", evaluateAnswer(c, p)}};
  if (a == "suggest") {
    // Without money no feed has a price, so the suggestion asks for them
    // rather than showing what feeds cost.
    const feed::FeedList list = farmFeeds(c).list(farm, seesMoney(c));
    json s = toJson(suggest(p.grp, p.lines, p.extra, list));
    return json{{"ok", true}, {"suggestion", s}};
  }
  // Price is handled before the Manage check, so the Price ability alone is enough to set prices.
  if (a == "price") {
    api::requireAbility(c.actor, Domain::Ration, Ability::Price);
    const auto perKg = farmFeeds(c).setPrice(c.actor, p.price);
    return json{{"ok", true}, {"feed_key", p.price.key}, {"price_per_kg", perKg ? json(*perKg) : json(nullptr)}};
  }
  api::requireAbility(c.actor, Domain::Ration, Ability::Manage);
  if (a == "ration") {
    // A saved ration may hold only feeds on the farm's list.
    requireListed(farmFeeds(c).list(farm), p.ration.lines);
    return json{{"ok", true}, {"id", rations(c).save(c.actor, p.ration)}};
  }
  if (a == "in_use") {
    rations(c).setInUse(c.actor, p.id, p.inUse);
    return json{{"ok", true}, {"id", p.id}};
  }
  if (a == "delete_ration") {
    rations(c).remove(c.actor, p.id);
    return json{{"ok", true}, {"id", p.id}};
  }
  if (a == "feed") {
    farmFeeds(c).changeFeed(c.actor, p.feedChange);
    return json{{"ok", true}, {"feed_key", p.feedChange.key}};
  }
  if (a == "custom_feed") return json{{"ok", true}, {"feed_key", farmFeeds(c).saveCustom(c.actor, p.custom)}};
  // delete_feed: a ration or the store still using the feed keeps it.
  if (auto name = rations(c).newestUsing(farm, p.feedKey))
    throw api::apiError(409, "in_use",
                        "This feed is used in the ration \"" + *name + "\". Take it out of the ration first.");
  if (feed_store::FeedStore(c.repos.sql, c.repos.clock, c.repos.ids).hasMoves(farm, p.feedKey))
    throw api::apiError(409, "in_use",
                        "The Feed store has records of this feed, and its stock is in the books. Hide the feed instead "
                        "of deleting it.");
  // The ration check comes first, then the store check, and only then is the feed removed; the
  // tests show a built-in feed refused here.
  farmFeeds(c).removeCustom(c.actor, p.feedKey);
  return json{{"ok", true}, {"feed_key", p.feedKey}};
}

}  // namespace

// Both routes need the View ability; each handler reads its input with the first lambda and
// answers with the second.
std::vector<api::Route> rationRoutes() {
  using api::makeHandler;
  using api::RouteKind;
  // Refused without a code, in Ration's own words.
  const auto view = [] { return api::needAbility(Domain::Ration, Ability::View); };
  return {
      api::route("GET", "/api/ration", RouteKind::Read, view(),
                 makeHandler<std::monostate>([](const RequestParts&) { return std::monostate{}; }, getRation)),
      api::route("POST", "/api/ration", RouteKind::Write, view(),
                 makeHandler<RationPost>([](const RequestParts& r) { return readRationPost(r.body); }, runPost)),
  };
}

}  // namespace velmora::ration
