#pragma once
// Test support for the register: a farm over TestCore, its owner, and the
// animal service inside one write transaction per call.
#include <functional>
#include <string>

#include "core/api/actor.h"
#include "core/herd/animal_service.h"
#include "core/testing/temp_farm.h"

namespace velmora::herd::testing {

struct HerdFarm {
  velmora::testing::TestCore t;
  std::string farmId;
  api::Actor owner;

  HerdFarm() {
    farmId = t.createFarm().body["farmId"].get<std::string>();
    owner = api::ownerActor("owner-user", farmId);
  }
  // Runs `fn` in one write transaction; a throw rolls it back.
  template <class Fn>
  auto write(Fn fn) {
    using R = decltype(fn(std::declval<AnimalService&>()));
    if constexpr (std::is_void_v<R>) {
      t.core().database()->write([&](db::Sql& sql) {
        AnimalService s(sql, t.clock, t.ids);
        fn(s);
      });
    } else {
      R out{};
      t.core().database()->write([&](db::Sql& sql) {
        AnimalService s(sql, t.clock, t.ids);
        out = fn(s);
      });
      return out;
    }
  }
  std::string add(const json& record) {
    return write([&](AnimalService& s) { return s.add(owner, readNewAnimal(record)); });
  }
  long long count(const std::string& sql, const db::Params& params = {}) {
    long long n = 0;
    t.core().database()->read([&](db::Sql& q) { n = (*q.one("SELECT COUNT(*) AS n FROM " + sql, params))["n"]; });
    return n;
  }
  json one(const std::string& sql, const db::Params& params = {}) {
    json out;
    t.core().database()->read([&](db::Sql& q) { out = q.one(sql, params).value_or(json()); });
    return out;
  }
};

}  // namespace velmora::herd::testing
