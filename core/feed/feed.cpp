/*
 * Backs the Feed type: a fixed table gives each kind its name, label and default shrink percent,
 * and the record functions move a Feed to and from JSON. feedFromRecord reads a stored custom
 * record leniently; when the record lacks them, it fills kind, forage, calcium absorption and
 * shrink from the kind. toJson writes every nutrient value but only those optional fields that are
 * set. The cost functions build on one another: cost per kg of dry matter first, then cost per
 * Mcal and per kg of protein from that.
 */
#include "core/feed/feed.h"

namespace velmora::feed {

namespace {

struct KindRow {
  Kind kind;
  const char* name;
  const char* label;
  double shrink;
};
// Shrink is the percent lost between buying and the manger; silage loses the most here at 12, and
// minerals and additives the least at 1.
constexpr KindRow kKindRows[] = {
    {Kind::Green, "green", "Green fodder", 5},         {Kind::Silage, "silage", "Silage", 12},
    {Kind::Hay, "hay", "Hay", 5},                      {Kind::Straw, "straw", "Straw and stover", 5},
    {Kind::Grain, "grain", "Grain", 3},                {Kind::Protein, "protein", "Protein cake and meal", 3},
    {Kind::Byproduct, "byproduct", "By-product", 3},   {Kind::Compound, "compound", "Compound feed (wanda)", 3},
    {Kind::Fat, "fat", "Fat", 3},                      {Kind::Mineral, "mineral", "Mineral", 1},
    {Kind::Additive, "additive", "Additive", 1},
};

const KindRow& row(Kind k) {
  for (const auto& r : kKindRows)
    if (r.kind == k) return r;
  // A Kind missing from the table falls back to the entry at index 4, Grain, so a lookup always
  // returns a row.
  return kKindRows[4];
}

// The three readers return 0, an empty string or false when the key is absent or holds another
// JSON type, which keeps old or hand-edited records loadable.
double num(const json& r, const char* key) {
  if (!r.contains(key) || !r[key].is_number()) return 0;
  return r[key].get<double>();
}
std::string str(const json& r, const char* key) {
  if (!r.contains(key) || !r[key].is_string()) return "";
  return r[key].get<std::string>();
}
bool flag(const json& r, const char* key) { return r.contains(key) && r[key].is_boolean() && r[key].get<bool>(); }

}  // namespace

std::string_view kindName(Kind k) { return row(k).name; }
std::string_view kindLabel(Kind k) { return row(k).label; }
double kindShrink(Kind k) { return row(k).shrink; }
bool isForageKind(Kind k) { return k == Kind::Green || k == Kind::Silage || k == Kind::Hay || k == Kind::Straw; }

std::optional<Kind> kindOf(std::string_view name) {
  for (const auto& r : kKindRows)
    if (name == r.name) return r.kind;
  return std::nullopt;
}

// Maps the sixteen value keys to their fields, so records, the library table and lab overrides all
// write through one name. Any other key gives nullptr.
double* Feed::value(std::string_view key) {
  if (key == "dm") return &dm;
  if (key == "cp") return &cp;
  if (key == "rup") return &rup;
  if (key == "ndf") return &ndf;
  if (key == "adf") return &adf;
  if (key == "starch") return &starch;
  if (key == "fat") return &fat;
  if (key == "ash") return &ash;
  if (key == "ca") return &ca;
  if (key == "p") return &p;
  if (key == "mg") return &mg;
  if (key == "k") return &k;
  if (key == "na") return &na;
  if (key == "cl") return &cl;
  if (key == "s") return &s;
  if (key == "de") return &de;
  return nullptr;
}

double Feed::valueOf(std::string_view key) const {
  // Reuses value through a const_cast only to read, and answers 0 for an unknown key.
  const double* v = const_cast<Feed*>(this)->value(key);
  return v ? *v : 0;
}

json toJson(const Feed& f) {
  json j = {{"key", f.key}, {"name", f.name}, {"kind", std::string(kindName(f.kind))}, {"forage", f.forage}};
  if (!f.local.empty()) j["local"] = f.local;
  if (f.legume) j["legume"] = true;
  for (const char* k : {"dm", "cp", "rup", "ndf", "adf", "starch", "fat", "ash", "ca", "p", "mg", "k", "na", "cl", "s", "de"})
    j[k] = f.valueOf(k);
  j["caAbs"] = f.caAbs;
  if (f.inorganicP) j["inorganicP"] = true;
  // A missing price is written as null rather than left out.
  j["price"] = f.price ? json(*f.price) : json(nullptr);
  if (!f.priceNote.empty()) j["priceNote"] = f.priceNote;
  j["shrink"] = f.shrink;
  j["src"] = f.src;
  if (!f.est.empty()) j["est"] = f.est;
  // limit appears only when at least one bound is set, carrying why together with whichever bounds
  // exist.
  if (f.limit.kgDay || f.limit.pctDm) {
    json l = {{"why", f.limit.why}};
    if (f.limit.kgDay) l["kgDay"] = *f.limit.kgDay;
    if (f.limit.pctDm) l["pctDm"] = *f.limit.pctDm;
    j["limit"] = l;
  }
  if (!f.warn.empty()) j["warn"] = f.warn;
  if (f.aflatoxinRisk) j["aflatoxinRisk"] = true;
  return j;
}

Feed feedFromRecord(const json& r) {
  Feed f;
  // A non-object record yields a default Feed with an empty key and zero values rather than an
  // error.
  if (!r.is_object()) return f;
  f.key = str(r, "key");
  f.name = str(r, "name");
  f.local = str(r, "local");
  // An unknown or missing kind reads as Grain.
  f.kind = kindOf(str(r, "kind")).value_or(Kind::Grain);
  // A boolean forage in the record wins; otherwise the kind decides.
  f.forage = r.contains("forage") && r["forage"].is_boolean() ? r["forage"].get<bool>() : isForageKind(f.kind);
  f.legume = flag(r, "legume");
  for (const char* k : {"dm", "cp", "rup", "ndf", "adf", "starch", "fat", "ash", "ca", "p", "mg", "k", "na", "cl", "s", "de"})
    *f.value(k) = num(r, k);
  // Default calcium absorption is 0.3 for a legume, else 0.4 for a forage kind, else 0.6; it
  // follows the kind, not the forage flag read above.
  f.caAbs = r.contains("caAbs") && r["caAbs"].is_number() ? r["caAbs"].get<double>()
                                                          : (f.legume ? 0.3 : isForageKind(f.kind) ? 0.4 : 0.6);
  f.inorganicP = flag(r, "inorganicP");
  if (r.contains("price") && r["price"].is_number()) f.price = r["price"].get<double>();
  f.priceNote = str(r, "priceNote");
  // Shrink falls back to the kind's value, for example 12 for silage.
  f.shrink = r.contains("shrink") && r["shrink"].is_number() ? r["shrink"].get<double>() : kindShrink(f.kind);
  f.src = str(r, "src");
  if (r.contains("est") && r["est"].is_array())
    for (const auto& e : r["est"])
      if (e.is_string()) f.est.push_back(e.get<std::string>());
  if (r.contains("limit") && r["limit"].is_object()) {
    const json& l = r["limit"];
    if (l.contains("kgDay") && l["kgDay"].is_number()) f.limit.kgDay = l["kgDay"].get<double>();
    if (l.contains("pctDm") && l["pctDm"].is_number()) f.limit.pctDm = l["pctDm"].get<double>();
    f.limit.why = str(l, "why");
  }
  f.warn = str(r, "warn");
  f.aflatoxinRisk = flag(r, "aflatoxinRisk");
  return f;
}

std::optional<double> costPerKgDm(const Feed& f) {
  // No price, no dry matter, or a shrink of 100 or more gives none, which keeps the divisions
  // below from dividing by zero or going negative.
  if (!f.price || f.dm <= 0 || f.shrink >= 100) return std::nullopt;
  // For example Rs 22 with 12% shrink and 30% DM: 22 / 0.88 = 25 per kg reaching the manger, then
  // 25 / 0.30 = 83.33 per kg of DM.
  return *f.price / (1 - f.shrink / 100) / (f.dm / 100);
}

std::optional<double> costPerMcal(const Feed& f) {
  auto c = costPerKgDm(f);
  if (!c || f.de <= 0) return std::nullopt;
  // Continuing the example, 83.33 / 2.93 Mcal gives about 28.44 per Mcal.
  return *c / f.de;
}

std::optional<double> costPerKgProtein(const Feed& f) {
  auto c = costPerKgDm(f);
  if (!c || f.cp <= 0) return std::nullopt;
  // cp is a percent of dry matter, so 83.33 / 0.071 gives about 1173.7 per kg of protein.
  return *c / (f.cp / 100);
}

}  // namespace velmora::feed
