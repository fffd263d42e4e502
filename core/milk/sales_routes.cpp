/*
 * Registers the four milk sales routes, each as a parse function paired with a handler: the sales
 * list, the posted actions, reading a payment slip, and the milk defaults for the books. Each
 * route first parses its request into a small struct. The handler then builds RateCards,
 * Deliveries, PaymentSlips or other stores on the context's shared sql, clock and id source. The
 * sales list is streamed straight into the JSON writer, while the other routes answer one json
 * value. Reads need finance view access and posts need record access.
 */
#include "core/milk/sales_routes.h"

#include "core/api/api_error.h"
#include "core/api/multipart.h"
#include "core/finance/ledger.h"
#include "core/finance/milk_sold.h"
#include "core/finance/parties.h"
#include "core/finance/route_input.h"
#include "core/milk/milk_buyers.h"
#include "core/milk/milk_service.h"
#include "core/milk/milk_undo.h"
#include "core/milk/sales_input.h"
#include "core/milk/slip_draft.h"
#include "core/milk/slip_reader.h"
#include "core/util/dates.h"
#include "core/util/json_out.h"
#include "core/util/record_fields.h"
#include "core/util/text.h"

namespace velmora::milk {

using api::Context;
using api::RequestParts;

namespace {

// The default span ends on `to` and starts 59 days earlier, so it covers 60 days counting both
// ends.
constexpr int kDefaultSpanDays = 59;
// 5242880 bytes is the 5 MB named in the photo refusal; 6000 is the most of the pasted text that
// is kept.
constexpr std::size_t kMaxSlipText = 6000, kMaxSlipPhoto = 5242880;

// A date that is not a record date is ignored rather than refused, so the list falls back to its
// default span.
std::optional<std::string> dateQuery(const RequestParts& r, const char* name) {
  auto v = r.queryValue(name);
  if (v && fields::isRecordDate(*v)) return v;
  return std::nullopt;
}

// ---- GET /api/milk/sales

struct Span {
  std::optional<std::string> from, to;
};

Span parseSpan(const RequestParts& r) { return Span{dateQuery(r, "from"), dateQuery(r, "to")}; }

void writeSales(Context& c, const Span& s, JsonOut& out) {
  auto& sql = c.repos.sql;
  const std::string today = finance::farmToday(c);
  const std::string to = s.to.value_or(today);
  // With only `from` given, `to` is still today; with only `to` given, `from` is 59 days before
  // it.
  const std::string from = s.from.value_or(addDays(to, -kDefaultSpanDays));
  // This is checked before startObject, so the refusal comes before any part of the streamed
  // answer is written.
  if (from > to) throw api::invalidRequest("The start date is after the end date.");
  const std::string& farm = c.actor.farmId;
  out.startObject();
  out.field("from", from);
  out.field("to", to);
  out.field("today", today);
  out.field("buyers", activeBuyers(sql, c.repos.clock, c.repos.ids, farm));
  out.key("terms");
  RateCards(sql, c.repos.clock, c.repos.ids).writeList(out, farm);
  out.key("deliveries");
  Deliveries(sql, c.repos.clock, c.repos.ids).writeList(out, farm, from, to);
  out.key("statements");
  PaymentSlips(sql, c.repos.clock, c.repos.ids).writeList(out, farm, from, to);
  out.endObject();
}

// ---- POST /api/milk/sales

json saveCard(Context& c, const CardInput& in) {
  // The party is checked as a buyer first, so save runs only once requireBuyer returns.
  requireBuyer(c.repos.sql, c.repos.clock, c.repos.ids, c.actor.farmId, in.partyId);
  RateCards(c.repos.sql, c.repos.clock, c.repos.ids).save(c.actor.farmId, c.actor.userId, in);
  return json{{"ok", true}};
}

json saveDelivery(Context& c, const DeliveryInput& in) {
  const DeliverySaved d = Deliveries(c.repos.sql, c.repos.clock, c.repos.ids).record(c.actor, in);
  json out{{"ok", true}, {"id", d.id}, {"rate", d.rate}, {"amount", d.amount}};
  // duplicate is added only when record reports it; otherwise the field is left out.
  if (d.duplicate) out["duplicate"] = true;
  return out;
}

json saveSlip(Context& c, const SlipInput& in) {
  const SlipSaved s = PaymentSlips(c.repos.sql, c.repos.clock, c.repos.ids).record(c.actor, in);
  // A duplicate slip answers with its id only, without our litres and amount.
  if (s.duplicate) return json{{"ok", true}, {"id", s.id}, {"duplicate", true}};
  return json{{"ok", true}, {"id", s.id}, {"ourLitres", s.ourLitres}, {"ourAmount", s.ourAmount}};
}

json undo(Context& c, const UndoInput& in) {
  finance::Ledger ledger(c.repos.sql, c.repos.clock, c.repos.ids);
  const finance::RecordBy by{c.actor.farmId, c.actor.userId};
  const std::string today = finance::farmToday(c), now = isoMoment(c.repos.clock.nowMillis());
  // Any kind other than delivery is taken as a statement; the input reader admits only these two
  // kinds.
  const finance::Undone done = in.kind == "delivery" ? undoMilkDelivery(ledger, by, in.id, today, now)
                                                     : undoPaymentSlip(ledger, by, in.id, today, now);
  // undoEntryId is null when the undo made no entry.
  return json{{"ok", true}, {"undoEntryId", done.id ? json(*done.id) : json(nullptr)}};
}

json runAction(Context& c, const SalesAction& action) {
  return std::visit(
      [&](const auto& in) -> json {
        using T = std::decay_t<decltype(in)>;
        // Each alternative of SalesAction goes to its own function; the last branch covers
        // UndoInput.
        if constexpr (std::is_same_v<T, CardInput>) return saveCard(c, in);
        else if constexpr (std::is_same_v<T, DeliveryInput>) return saveDelivery(c, in);
        else if constexpr (std::is_same_v<T, SlipInput>) return saveSlip(c, in);
        else return undo(c, in);
      },
      action);
}

// ---- POST /api/milk/sales/read-slip

struct SlipRequest {
  SlipToRead slip;
  std::optional<std::string> partyId;
};

std::optional<std::string> cleanPartyId(const std::string& v) {
  if (!isUuid(v)) return std::nullopt;
  return toLower(v);
}

SlipRequest parseReadSlip(const RequestParts& r) {
  SlipRequest out;
  std::string text;
  // A multipart form is read first; a JSON body is used only when the request is not one.
  const auto form = r.request ? api::parseFormData(r.request->contentType, r.request->body) : std::nullopt;
  if (form) {
    for (const auto& p : *form) {
      // An image part counts only when it has a file name and some content, so an empty file part
      // is skipped rather than refused. Later parts with the same name replace earlier ones.
      if (p.name == "image" && p.fileName && !p.value.empty()) {
        if (p.contentType != "image/jpeg" && p.contentType != "image/png" && p.contentType != "image/webp")
          throw api::invalidRequest("Use a JPG, PNG or WebP photo.");
        if (p.value.size() > kMaxSlipPhoto) throw api::invalidRequest("The photo is too large (over 5 MB).");
        // An empty file name becomes "slip".
        out.slip.image = Photo{p.value, p.contentType, p.fileName->empty() ? "slip" : *p.fileName};
      } else if (p.name == "text" && !p.fileName) {
        text = p.value;
      } else if (p.name == "party_id" && !p.fileName) {
        // A party_id that is not a UUID becomes none rather than a refusal; a valid one is
        // lowercased.
        out.partyId = cleanPartyId(trim(p.value));
      }
    }
  } else if (r.body && r.body->is_object()) {
    const json& b = *r.body;
    if (b.contains("text") && b["text"].is_string()) text = b["text"].get<std::string>();
    if (b.contains("party_id") && b["party_id"].is_string()) out.partyId = cleanPartyId(b["party_id"]);
  }
  // Text that is not valid UTF-8 is dropped whole. What is left is trimmed and cut to
  // kMaxSlipText.
  if (!isCleanUtf8(text)) text.clear();
  out.slip.text = cutUtf16(trim(text), kMaxSlipText);
  // The request is refused only when, after cleaning, both the photo and the text are missing.
  if (!out.slip.image && out.slip.text.empty()) throw api::invalidRequest("Add a photo of the slip or paste the message.");
  return out;
}

json readSlip(Context& c, const SlipRequest& in) {
  SlipToRead slip = in.slip;
  // The buyer's name is set as the slip's company only when the party is found on this farm; an
  // unknown party is passed over.
  if (in.partyId)
    if (auto party = finance::Parties(c.repos.sql, c.repos.clock, c.repos.ids).find(c.actor.farmId, *in.partyId))
      slip.company = (*party)["name"].get<std::string>();
  // Without a slip reader the request is refused, and this check comes after the party lookup.
  if (!c.repos.milkSlip) throw slipNeedsInternet();
  return json{{"draft", slipDraft(c.repos.milkSlip->read(slip), slip.text)}};
}

// ---- GET /api/finance/milk-defaults

struct DefaultsQuery {
  std::optional<std::string> date, buyerId;
};

DefaultsQuery parseDefaults(const RequestParts& r) {
  DefaultsQuery q{dateQuery(r, "date"), std::nullopt};
  // buyer_id is taken only when it is exactly 36 characters long, and it is lowercased; its form
  // is not checked further.
  if (auto b = r.queryValue("buyer_id"); b && b->size() == 36) q.buyerId = toLower(*b);
  return q;
}

json milkDefaults(Context& c, const DefaultsQuery& q) {
  const std::string day = q.date.value_or(finance::farmToday(c));
  const long long produced = MilkService(c.repos.sql, c.repos.clock, c.repos.ids).producedHundredths(c.actor.farmId, day);
  const auto rate = finance::latestMilkRate(c.repos.sql, c.actor.farmId, q.buyerId);
  // Produced milk comes in hundredths of a litre, so 12345 answers 123.45 litres. rate is null
  // when latestMilkRate finds none.
  return json{{"litres", static_cast<double>(produced) / 100}, {"rate", rate ? json(*rate) : json(nullptr)}};
}

}  // namespace

std::vector<api::Route> salesRoutes() {
  using api::Area;
  using api::Level;
  using api::makeHandler;
  using api::RouteKind;
  return {
      api::route("GET", "/api/finance/milk-defaults", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 makeHandler<DefaultsQuery>(parseDefaults, milkDefaults)),
      api::route("GET", "/api/milk/sales", RouteKind::Read, api::needAccess(Area::Finance, Level::View),
                 api::makeStreamHandler<Span>(parseSpan, writeSales)),
      api::route("POST", "/api/milk/sales", RouteKind::Write, api::needAccess(Area::Finance, Level::Record),
                 makeHandler<SalesAction>(parseSalesAction, runAction)),
      api::route("POST", "/api/milk/sales/read-slip", RouteKind::ReadPost, api::needAccess(Area::Finance, Level::Record),
                 makeHandler<SlipRequest>(parseReadSlip, readSlip)),
  };
}

}  // namespace velmora::milk
