/*
 * Turns a ration's evaluation for one group into facts (a value against its target, with a level)
 * and warnings. checks() runs the sections in a fixed order: needs, fibre and starch, fat, protein
 * and minerals, close-up, then per-feed limits. Each section writes into one Builder. It then adds
 * the dry-matter fact and orders the warnings by level. fixed() and plain() format every number
 * shown.
 */
#include "core/ration/checks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace velmora::ration {

using feed::Feed;
using feed::Kind;

namespace {

std::string pct(double v, int places = 1) { return fixed(v, places) + "%"; }

// Keeps facts and warnings in the order they are added. last() is a reference into the facts
// vector, so use it before the next fact() call, whose push_back may move the elements.
class Builder {
 public:
  void fact(std::string id, std::string label, std::string value, std::string target, std::string level = "ok") {
    out.facts.push_back({std::move(id), std::move(label), std::move(value), std::move(target), std::move(level)});
  }
  void warn(std::string id, std::string level, std::string text) {
    out.warnings.push_back({std::move(id), std::move(level), std::move(text)});
  }
  Fact& last() { return out.facts.back(); }
  Checks out;
};

// Gives warnings only. Intake over is bad, while high or short is a warning. Short energy or
// protein is bad and low is a warning. Too much energy is a warning for a milking group but bad
// for a dry one.
void needs(Builder& b, const Group& g, const Evaluation& e) {
  const Totals& t = e.totals;
  const State intake = e.bar("intake")->state;
  if (intake == State::Over || intake == State::High)
    b.warn("intake", intake == State::Over ? "bad" : "warn",
           "This is " + fixed(t.dm) + " kg of dry matter; a " + fixed(g.bw, 0) + " kg animal is expected to eat about " +
               fixed(e.req.dmi) + " kg. Some of it will be left in the manger.");
  if (intake == State::Short)
    b.warn("intake", "warn",
           "The animal can eat about " + fixed(e.req.dmi) + " kg of dry matter and this gives " + fixed(t.dm) +
               " kg. There is room for more feed.");

  switch (e.bar("energy")->state) {
    case State::Short:
      b.warn("energy", "bad",
             g.milking() ? "Energy is short: milk will fall or the animals will lose weight."
                         : "Energy is short for a pregnant animal.");
      break;
    case State::Low: b.warn("energy", "warn", "Energy is a little short."); break;
    case State::Over:
      if (g.milking())
        b.warn("energy", "warn", "More energy than the milk needs: the extra goes to body fat and feed money is wasted.");
      else
        b.warn("energy", "bad",
               "Too much energy for a dry animal. Fat animals at calving have more milk fever, ketosis and retained "
               "placenta. Use more straw.");
      break;
    default: break;
  }
  switch (e.bar("protein")->state) {
    case State::Short:
      b.warn("protein", "bad",
             g.milking() ? "Protein is short: milk and milk protein will fall."
                         : "Protein is short for a pregnant animal: the calf and the next lactation suffer.");
      break;
    case State::Low: b.warn("protein", "warn", "Protein is a little short."); break;
    case State::Over:
      b.warn("protein", "warn",
             "More protein than needed. Protein is the dearest part of the ration and the extra is lost in urine.");
      break;
    default: break;
  }
  static const std::pair<const char*, const char*> advice[] = {
      {"ca", " Add limestone, DCP or mineral mixture."}, {"p", " Add DCP or mineral mixture."},
      {"mg", " Add magnesium oxide or mineral mixture."}, {"na", " Add salt."}, {"cl", " Add salt."}, {"k", ""}};
  // A mineral warns only when short. Calcium and phosphorus are bad and the rest are warnings;
  // potassium gets no supplement advice.
  for (auto [key, add] : advice) {
    const Bar* bar = e.bar(key);
    if (bar->state != State::Short) continue;
    const bool major = std::string(key) == "ca" || std::string(key) == "p";
    b.warn(std::string("mineral_") + key, major ? "bad" : "warn",
           bar->label + " is short (" + fixed(bar->supplied) + " g of " + fixed(bar->need) + " g)." + add);
  }
}

void fibreAndStarch(Builder& b, const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds,
                    const Evaluation& e) {
  const Shares& s = e.pct;
  // Concentrate is whatever is not forage, so a 35% forage share means 65% concentrate.
  const double conc = 100 - s.forage;
  const char* forageAim = g.milking() ? "40% or more" : g.cls == Stage::DryFar ? "85% or more" : "75% or more";
  b.fact("forage", "Forage share", pct(s.forage), forageAim);
  Fact& forage = b.last();
  if (g.milking()) {
    if (conc > 60) {
      forage.level = "bad";
      b.warn("concentrate", "bad",
             "Concentrate is " + fixed(conc) +
                 "% of the dry matter. Above 60% the rumen turns acid: milk fat drops and animals go off feed.");
    }
    const std::string ffLevel = s.forageNdf < 15 ? "bad" : s.forageNdf < 19 ? "warn" : "ok";
    b.fact("forage_fibre", "Fibre from forage", pct(s.forageNdf), "19% or more", ffLevel);
    if (ffLevel == "bad")
      b.warn("forage_fibre", "bad",
             "Too little long fibre from fodder, silage or straw. The animals will not chew the cud enough: risk of "
             "acidosis and low milk fat.");
    // Forage fibre is clamped to 15..19, and each point below 19 raises the NDF floor by 2 and
    // lowers the starch ceiling by 2. At 17 the limits are 29% NDF and 26% starch; at 15 they are
    // 33% and 22%. Non-cattle never drop below 33% NDF.
    const double r = std::clamp(s.forageNdf, 15.0, 19.0);
    double leastNdf = 25 + (19 - r) * 2;
    if (!g.cattle()) leastNdf = std::max(leastNdf, 33.0);
    const double mostStarch = 30 - (19 - r) * 2;
    const std::string ndfLevel = s.ndf < leastNdf - 3 ? "bad" : s.ndf < leastNdf ? "warn" : "ok";
    b.fact("ndf", "Total fibre (NDF)", pct(s.ndf), pct(leastNdf) + " or more", ndfLevel);
    if (ndfLevel != "ok")
      b.warn("ndf", ndfLevel,
             "Total fibre is " + fixed(s.ndf) + "%; with this much forage fibre it should be at least " +
                 fixed(leastNdf) + "%.");
    // Starch above 26 warns and above mostStarch is bad. When mostStarch is under 26, the bad test
    // wins and no warning band is left.
    const std::string starchLevel = s.starch > mostStarch ? "bad" : s.starch > 26 ? "warn" : "ok";
    b.fact("starch", "Starch", pct(s.starch), "up to " + pct(std::min(26.0, mostStarch)), starchLevel);
    if (starchLevel == "bad")
      b.warn("starch", "bad",
             "Starch is " + fixed(s.starch) + "%; with this forage the safe limit is " + fixed(mostStarch) +
                 "%. Cut grain or add forage.");
    else if (starchLevel == "warn")
      b.warn("starch", "warn",
             "Starch is " + fixed(s.starch) +
                 "%, on the high side. Keep forage fibre up and feed grain in more than one meal.");
    const bool hasBicarb = std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
      return l.feed == "sodium_bicarbonate" && l.kg > 0 && feeds.find(l.feed);
    });
    // The dose is 8 g per kg of dry matter, rounded, so 20 kg DM gives 160 g.
    if ((conc > 50 || s.starch > 26) && !hasBicarb)
      b.warn("bicarbonate", "info",
             "With this much concentrate, sodium bicarbonate at about " + fixed(std::round(e.totals.dm * 8), 0) +
                 " g per head per day protects the rumen.");
  } else {
    // For dry groups, far-off allows 25% concentrate and close-up 35%. Going over downgrades the
    // forage fact to warn.
    const double most = g.cls == Stage::DryFar ? 25 : 35;
    if (conc > most) {
      forage.level = "warn";
      b.warn("concentrate", "warn",
             "Concentrate is " + fixed(conc) + "% of the dry matter; " +
                 (g.cls == Stage::DryFar ? "dry animals need about 12 to 15%" : "close-up animals need about 22 to 25%") +
                 ".");
    }
    b.fact("ndf", "Total fibre (NDF)", pct(s.ndf), "40% or more", s.ndf < 35 ? "warn" : "ok");
  }
  // 10 kg NDF for a 600 kg animal is 1.67%, which warns. Between the 1.3% target and 1.5 the level
  // stays ok.
  const double eaten = e.totals.ndf / g.bw * 100;
  b.fact("fibre_eaten", "Fibre eaten, % of body weight", pct(eaten, 2), "up to 1.3%", eaten > 1.5 ? "warn" : "ok");
  if (eaten > 1.5)
    b.warn("fibre_eaten", "warn",
           "So much fibre fills the rumen before the animal has eaten enough. Replace some straw or stemmy fodder with "
           "better forage or concentrate.");
}

void fatProteinMinerals(Builder& b, const Group& g, const Evaluation& e) {
  const Shares& s = e.pct;
  const double fatWarn = g.milking() ? 5.5 : 5;
  // Fat is bad above 7% for any group. The warning band starts above 5.5% for milking groups and
  // above 5% otherwise.
  const std::string fatLevel = s.fat > 7 ? "bad" : s.fat > fatWarn ? "warn" : "ok";
  b.fact("fat", "Fat", pct(s.fat), std::string("up to ") + (g.milking() ? "5 to 6" : "5") + "%", fatLevel);
  if (fatLevel == "bad")
    b.warn("fat", "bad", "Fat is " + fixed(s.fat) + "% of the dry matter. Above 7% fibre digestion and intake fall.");
  else if (fatLevel == "warn")
    b.warn("fat", "warn",
           "Fat is " + fixed(s.fat) + "%. Above 5% the extra should be bypass fat, not oil, cottonseed or rice polish.");

  const State protein = e.bar("protein")->state;
  // The level follows the protein bar: Ok gives ok, Short gives bad, and any other state gives
  // warn.
  b.fact("cp", "Crude protein", pct(s.cp), pct(e.req.cpPct),
         protein == State::Ok ? "ok" : protein == State::Short ? "bad" : "warn");
  if (g.cattle()) {
    // RDP is judged for cattle only. Under 8.5% it warns with advice, while over 12% only marks
    // the fact.
    const bool low = s.rdp < 8.5;
    b.fact("rdp", "Rumen protein (RDP)", pct(s.rdp), "about 10%", low || s.rdp > 12 ? "warn" : "ok");
    if (low)
      b.warn("rdp", "warn",
             "Too little protein breaks down in the rumen for the rumen bugs. A little urea, mustard or canola meal, "
             "or green legume fodder corrects it cheaply.");
  }
  // Shown only when the ratio exists. Under 1 is bad and under 1.3 a warning, so 1.3 to 1.5 stays
  // ok.
  if (e.caToP) {
    const double r = *e.caToP;
    const std::string level = r < 1 ? "bad" : r < 1.3 ? "warn" : "ok";
    b.fact("ca_p", "Calcium to phosphorus", fixed(r) + " : 1", "1.5 to 2.5 : 1", level);
    if (level != "ok") b.warn("ca_p", level, "Phosphorus is high against calcium (bran and polish do this). Add limestone.");
  }
  // Potassium, sodium and magnesium warn only for milking groups. In normal weather the sodium
  // (0.18) and magnesium (0.16) cut-offs sit below their shown targets.
  const bool hot = g.heat != Weather::None;
  b.fact("k", "Potassium", pct(s.k, 2), hot ? "1.4 to 1.6%" : "1.0% or more",
         g.milking() && hot && s.k < 1.4 ? "warn" : "ok");
  b.fact("na", "Sodium", pct(s.na, 2), hot ? "0.35 to 0.45%" : "0.2% or more",
         g.milking() && s.na < (hot ? 0.35 : 0.18) ? "warn" : "ok");
  b.fact("mg", "Magnesium", pct(s.mg, 2), hot ? "0.22 to 0.35%" : "0.2% or more",
         g.milking() && s.mg < (hot ? 0.22 : 0.16) ? "warn" : "ok");
  if (s.s > 0.4) b.warn("sulphur", "warn", "Sulphur is " + fixed(s.s, 2) + "% of the dry matter; keep it under 0.4%.");

  // DCAD is rounded before it is judged. A close-up group warns above 150, and a milking group in
  // heat warns below 250. The heat warning follows when DCAD, sodium or potassium falls under its
  // hot-weather floor.
  const double dcad = std::round(e.dcad);
  const bool close = g.cls == Stage::DryClose;
  const char* dcadAim = close ? "low; under 150" : hot ? "250 or more" : "250 or more in hot weather";
  b.fact("dcad", "DCAD (mEq per kg)", fixed(dcad, 0), dcadAim,
         (close && dcad > 150) || (g.milking() && hot && dcad < 250) ? "warn" : "ok");
  if (g.milking() && hot && (dcad < 250 || s.na < 0.35 || s.k < 1.4))
    b.warn("heat", "warn",
           "In hot weather animals lose salts in sweat and by panting. Raise sodium bicarbonate and salt (and potassium "
           "if fodder is mostly silage and straw), keep cool water in front of them and feed more in the cool hours.");
}

void closeUp(Builder& b, const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds,
             const Evaluation& e) {
  if (g.cls != Stage::DryClose) return;
  std::vector<std::string> legumes;
  // Collects the distinct legume names fed with a positive amount and a known feed, in line order.
  for (const Line& l : lines) {
    const Feed* f = feeds.find(l.feed);
    if (f && l.kg > 0 && f->legume && std::find(legumes.begin(), legumes.end(), f->name) == legumes.end())
      legumes.push_back(f->name);
  }
  // Nothing is said when there are no legumes and DCAD is not above 150; a NaN DCAD is treated as
  // not above.
  if (legumes.empty() && !(e.dcad > 150)) return;
  std::string text;
  if (!legumes.empty()) {
    // Two legumes read "A and B are rich …", and one reads "A is rich …".
    for (std::size_t i = 0; i < legumes.size(); ++i) text += (i ? " and " : "") + legumes[i];
    text += legumes.size() == 1 ? " is" : " are";
    text += " rich in calcium and potassium. ";
  }
  text += "In the last three weeks before calving this invites milk fever. Build the ration on straw and maize silage "
          "and keep berseem and lucerne out.";
  b.warn("close_up", "warn", text);
}

void feedLimits(Builder& b, const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds,
                const Evaluation& e) {
  const double dm = e.totals.dm;
  double cotton = 0;
  bool aflatoxin = false;
  for (const Line& l : lines) {
    const Feed* f = feeds.find(l.feed);
    if (!f || !(l.kg > 0)) continue;
    // Share of ration dry matter: 2 kg at 90% DM in a 15 kg DM ration is 1.8 / 15 = 12%. dm is
    // above 0 here, because checks() returns before the sections otherwise.
    const double share = l.kg * f->dm / 100 / dm * 100;
    // Every key containing "cottonseed" or "khal" adds to one total, which warns above 20%.
    if (f->key.find("cottonseed") != std::string::npos || f->key.find("khal") != std::string::npos) cotton += share;
    aflatoxin = aflatoxin || f->aflatoxinRisk;
    // Over a limit is bad for additives and a warning for other feeds. The kg-a-day limit is
    // tested first, so a line gets at most one limit warning.
    const std::string level = f->kind == Kind::Additive ? "bad" : "warn";
    if (f->limit.kgDay && l.kg > *f->limit.kgDay)
      b.warn("limit_" + f->key, level,
             f->name + ": " + plain(l.kg) + " kg is over the limit of " + plain(*f->limit.kgDay) + " kg a day. " +
                 f->limit.why);
    else if (f->limit.pctDm && share > *f->limit.pctDm)
      b.warn("limit_" + f->key, level,
             f->name + ": " + pct(share) + " is over the limit of " + plain(*f->limit.pctDm) + "% of the dry matter. " +
                 f->limit.why);
    // A feed's own advice is skipped for legumes in a close-up group, where closeUp has already
    // warned.
    if (!f->warn.empty() && !(f->legume && g.cls == Stage::DryClose))
      b.warn("advice_" + f->key, "info", f->name + ": " + f->warn);
  }
  if (cotton > 20)
    b.warn("cottonseed", "warn",
           "Cottonseed and its cakes together are " + fixed(cotton) +
               "% of the dry matter. Too much for too long harms fertility; keep the total under about 15 to 20%.");
  // The aflatoxin note is for milking groups and appears once, however many risky feeds are fed.
  if (g.milking() && aflatoxin)
    b.warn("aflatoxin", "info",
           "Maize, khal and wanda often carry aflatoxin, which passes into milk. Buy dry, clean lots, store them off "
           "the floor, and add a toxin binder when in doubt.");
}

}  // namespace

std::string plain(double v) {
  std::string s = fixed(v, 3);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

std::string fixed(double v, int places) {
  char buf[64];
  // The 1e-9 nudge away from zero rounds exact halves outward, so 0.125 at two places prints 0.13
  // rather than 0.12.
  std::snprintf(buf, sizeof buf, "%.*f", places, v + (v >= 0 ? 1e-9 : -1e-9));
  std::string s = buf;
  // A negative value that rounds to zero loses its minus sign for up to two places, so -0.01 at
  // one place gives "0.0".
  return s == "-0" || s == "-0.0" || s == "-0.00" ? s.substr(1) : s;
}

Checks checks(const Group& g, const std::vector<Line>& lines, const feed::FeedList& feeds, const Evaluation& e) {
  Builder b;
  // Without positive dry matter (NaN included), both lists come back empty.
  if (!(e.totals.dm > 0)) return b.out;
  needs(b, g, e);
  fibreAndStarch(b, g, lines, feeds, e);
  fatProteinMinerals(b, g, e);
  closeUp(b, g, lines, feeds, e);
  feedLimits(b, g, lines, feeds, e);
  b.fact("dm", "Ration dry matter", pct(e.totals.dmPct), "45 to 55% for a mixed ration");
  // Warnings are ordered bad, then warn, then all others (info); stable_sort keeps each section's
  // order within a level.
  auto rank = [](const Warning& w) { return w.level == "bad" ? 0 : w.level == "warn" ? 1 : 2; };
  std::stable_sort(b.out.warnings.begin(), b.out.warnings.end(),
                   [&](const Warning& a, const Warning& c) { return rank(a) < rank(c); });
  return b.out;
}

json toJson(const Checks& c) {
  json facts = json::array(), warnings = json::array();
  for (const Fact& f : c.facts)
    facts.push_back(json{{"id", f.id}, {"label", f.label}, {"value", f.value}, {"target", f.target}, {"level", f.level}});
  for (const Warning& w : c.warnings) warnings.push_back(json{{"id", w.id}, {"level", w.level}, {"text", w.text}});
  return json{{"facts", facts}, {"warnings", warnings}};
}

}  // namespace velmora::ration
