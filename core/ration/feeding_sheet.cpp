/*
 * Builds the mixer loading sheet for a whole group from per-head feed lines. Each known feed with
 * positive kg gets a loading class, and class-3 feeds under 0.5 kg are gathered into one premix
 * row. The rest are sorted by class, keeping line order within a class. The premix row goes before
 * the first item above class 3, or last if there is none, and each row's running total is the
 * cumulative batch weight. The mix's dry matter decides whether water is added.
 */
#include "core/ration/feeding_sheet.h"

#include <algorithm>

#include "core/util/record_fields.h"

namespace velmora::ration {

using feed::Feed;
using feed::Kind;

namespace {

// Loading order: long fibre first, then grain and cakes, the small
// minerals, silage, green fodder, and wet sticky feeds last.
int loadingClass(const Feed& f) {
  // Molasses and byproducts under 50 % dry matter are checked before the kind switch so they go
  // last.
  if (f.key == "molasses" || (f.kind == Kind::Byproduct && f.dm < 50)) return 6;
  switch (f.kind) {
    case Kind::Straw:
    case Kind::Hay: return 1;
    case Kind::Grain:
    case Kind::Protein:
    case Kind::Byproduct:
    case Kind::Compound: return 2;
    case Kind::Fat:
    case Kind::Mineral:
    case Kind::Additive: return 3;
    case Kind::Silage: return 4;
    case Kind::Green: return 5;
  }
  // Reached only for a Kind value the switch does not name.
  return 2;
}

std::string sheetName(const Feed& f) { return f.local.empty() ? f.name : f.name + " (" + f.local + ")"; }

}  // namespace

FeedingSheet feedingSheet(const std::vector<Line>& lines, const feed::FeedList& feeds, double head, double allowancePct,
                          double targetDmPct) {
  // Batch multiplier: head count, with negatives taken as 0, grossed up by the allowance. Example:
  // 10 head at 3 % gives 10.3.
  const double b = std::max(0.0, head) * (1 + allowancePct / 100);
  struct Item {
    const Feed* feed;
    double kg;
    int cls;
  };
  std::vector<Item> items, premix;
  for (const Line& l : lines) {
    const Feed* f = feeds.find(l.feed);
    if (!f || !(l.kg > 0)) continue;
    const int cls = loadingClass(*f);
    (cls == 3 && l.kg < 0.5 ? premix : items).push_back({f, l.kg, cls});
  }
  // stable_sort keeps the lines' order within a class.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& c) { return a.cls < c.cls; });

  FeedingSheet s;
  double dmHead = 0;
  auto push = [&](SheetRow row) {
    s.kgHead += row.kgHead;
    // running is taken after adding this row, so the last row's running equals the batch.
    row.running = s.kgHead * b;
    s.rows.push_back(std::move(row));
  };
  auto pushPremix = [&] {
    SheetRow row{"premix", "Premix (weigh and blend first)", 0, 0, 0, {}};
    for (const Item& p : premix) {
      row.kgHead += p.kg;
      row.parts.push_back({p.feed->key, sheetName(*p.feed), p.kg, p.kg * b});
    }
    row.batch = row.kgHead * b;
    push(std::move(row));
  };
  bool premixDone = premix.empty();
  for (const Item& it : items) {
    // The premix lands after fibre, grain and heavy class-3 rows, and ahead of silage, green and
    // wet feeds.
    if (!premixDone && it.cls > 3) {
      pushPremix();
      premixDone = true;
    }
    push({it.feed->key, sheetName(*it.feed), it.kg, it.kg * b, 0, {}});
  }
  if (!premixDone) pushPremix();
  for (const auto* group : {&items, &premix})
    for (const Item& it : *group) dmHead += it.kg * it.feed->dm / 100;
  s.batch = s.kgHead * b;
  s.dmPct = s.kgHead > 0 ? dmHead / s.kgHead * 100 : 0;
  // Water is added only to mixes drier than 55 %, enough to bring dry matter down to targetDmPct.
  // Example: 10 kg at 88 % is 8.8 kg DM, so 8.8 / 0.5 − 10 = 7.6 kg a head, times 10.3 = 78.28.
  if (s.dmPct > 55 && targetDmPct > 0) s.water = std::max(0.0, (dmHead / (targetDmPct / 100) - s.kgHead) * b);
  return s;
}

json toJson(const FeedingSheet& s) {
  auto r2 = [](double v) { return fields::roundPlaces(v, 2); };
  json rows = json::array();
  for (const SheetRow& r : s.rows) {
    json row = {{"key", r.key}, {"name", r.name}, {"kgHead", r2(r.kgHead)}, {"batch", r2(r.batch)}, {"running", r2(r.running)}};
    if (!r.parts.empty()) {
      json parts = json::array();
      for (const SheetPart& p : r.parts)
        parts.push_back(json{{"key", p.key}, {"name", p.name}, {"kgHead", r2(p.kgHead)}, {"batch", r2(p.batch)}});
      row["parts"] = parts;
    }
    rows.push_back(row);
  }
  return json{{"rows", rows},
              {"kgHead", r2(s.kgHead)},
              {"batch", r2(s.batch)},
              {"dmPct", fields::roundPlaces(s.dmPct, 1)},
              {"water", r2(s.water)}};
}

}  // namespace velmora::ration
