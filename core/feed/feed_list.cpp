/*
 * Builds a farm's feed list by copying the library and then laying each farm row over it in key
 * order. A key-to-position index lets a row whose key is already listed replace that entry where
 * it stands, while a new key is appended. Hidden keys go into a separate set, and withoutPrices
 * can strip every price afterwards.
 */
#include "core/feed/feed_list.h"

#include <algorithm>

#include "core/feed/feed_library.h"

namespace velmora::feed {

FeedList::FeedList(const std::vector<FarmRow>& rows) {
  feeds_ = library();
  for (std::size_t i = 0; i < feeds_.size(); ++i) index_.emplace(feeds_[i].key, i);
  std::vector<const FarmRow*> ordered;
  for (const auto& r : rows) ordered.push_back(&r);
  // The sort is stable, so rows with equal keys keep their input order and the later one
  // overwrites the earlier at the same position.
  std::stable_sort(ordered.begin(), ordered.end(), [](auto* a, auto* b) { return a->key < b->key; });
  for (const FarmRow* r : ordered) {
    Feed entry;
    if (r->custom && r->custom->is_object()) entry = feedFromRecord(*r->custom);
    else if (const Feed* built = libraryFeed(r->key)) entry = *built;
    else continue;
    if (r->overrides.is_object())
      for (const char* k : kLabValues)
        if (r->overrides.contains(k) && r->overrides[k].is_number()) *entry.value(k) = r->overrides[k].get<double>();
    entry.key = r->key;
    if (r->dm) entry.dm = *r->dm;
    if (r->pricePerKg) {
      entry.price = *r->pricePerKg;
      entry.priceNote.clear();
    }
    if (r->hidden) hidden_.insert(r->key);
    auto at = index_.find(r->key);
    if (at != index_.end()) {
      // Replacing in place keeps library order for built-in keys, so only the farm's own new feeds
      // are added at the end.
      feeds_[at->second] = std::move(entry);
    } else {
      index_.emplace(r->key, feeds_.size());
      feeds_.push_back(std::move(entry));
    }
  }
}

const Feed* FeedList::find(std::string_view key) const {
  auto it = index_.find(std::string(key));
  return it == index_.end() ? nullptr : &feeds_[it->second];
}

void FeedList::withoutPrices() {
  for (Feed& f : feeds_) {
    f.price.reset();
    f.priceNote.clear();
  }
}

}  // namespace velmora::feed
