/*
 * Holds the signed-in person of this PC in memory behind a mutex and decides who each request acts
 * as. person() applies the idle lock, then checks the farm and login against the database with the
 * mutex released; current() builds on person(). signIn goes through the throttle and
 * LoginService::verify before signInAs stores the result. Farm and login services are built fresh
 * per call from the passed db::Sql.
 */
#include "core/team/people.h"

#include "core/api/api_error.h"
#include "core/farm/farm_service.h"
#include "core/team/login_id.h"

namespace velmora::team {

namespace {

api::ApiError signedOut() { return api::apiError(401, "signed_out", "Sign in first."); }

}  // namespace

int lockMinutesFrom(const json& v) {
  if (!v.is_number_integer()) return kDefaultLockMinutes;
  const auto n = v.get<std::int64_t>();
  // Only whole numbers from 1 to 240 pass, so 0, 241 or -5 give the default.
  return n >= 1 && n <= 240 ? static_cast<int>(n) : kDefaultLockMinutes;
}

bool idleLockEnded(Millis lastUse, Millis now, int lockMinutes) {
  // The test is strictly greater. With 15 minutes the limit is 900000 + 30000 = 930000 ms, so
  // 930000 ms idle still holds and 930001 ms ends the session.
  return now - lastUse > Millis{lockMinutes} * 60'000 + kActivityReportMs;
}

std::optional<SignedInPerson> People::person(db::Sql& sql) {
  std::optional<SignedInPerson> p;
  {
    std::lock_guard guard(lock_);
    const Millis now = clock_.nowMillis();
    // An expired session is dropped first. A live one has lastUse_ moved to now, so asking counts
    // as use.
    if (person_ && idleLockEnded(lastUse_, now, lockMinutes_)) person_.reset();
    if (person_) lastUse_ = now;
    p = person_;
  }
  if (!p) return std::nullopt;
  auto farm = farm::FarmService(sql, clock_, ids_).thisPcFarm();
  if (farm && farm->farmId == p->farmId && LoginService(sql, clock_, ids_).stillSignedIn(*p)) return p;
  // The lock is taken again, and the person is reset only if they are still the same user, so a
  // sign-in made by another request in between is not undone.
  std::lock_guard guard(lock_);
  if (person_ && person_->userId == p->userId) person_.reset();
  return std::nullopt;
}

bool People::loginsExist(db::Sql& sql) {
  auto farm = farm::FarmService(sql, clock_, ids_).thisPcFarm();
  return farm && LoginService(sql, clock_, ids_).loginsExist(farm->farmId);
}

api::Actor People::current(db::Sql& sql) {
  auto farm = farm::FarmService(sql, clock_, ids_).thisPcFarm();
  if (!farm) throw signedOut();
  if (auto p = person(sql)) return api::Actor{p->userId, p->farmId, p->role, p->access};
  // With no signed-in person, the device owner stands in only while the farm has no working
  // logins.
  if (LoginService(sql, clock_, ids_).loginsExist(farm->farmId)) throw signedOut();
  return api::ownerActor(farm->userId, farm->farmId);
}

SignedInPerson People::signIn(db::Sql& sql, const std::string& typedLoginId, const std::string& password,
                              int lockMinutes) {
  const std::string loginId = normalizeLoginId(typedLoginId);
  // The throttle is keyed by the normalized ID, so "+92 300 1234567" and "03001234567" share one
  // count.
  if (throttle_.blocked(loginId))
    throw api::apiError(429, "too_many_tries", "Too many wrong tries. Wait a minute and try again.");
  auto farm = farm::FarmService(sql, clock_, ids_).thisPcFarm();
  // With no farm the farm ID is empty, so verify finds no row and the attempt is recorded as a
  // failure.
  std::optional<SignedInPerson> found =
      LoginService(sql, clock_, ids_).verify(farm ? farm->farmId : std::string(), loginId, password);
  if (!found) {
    throttle_.recordFailure(loginId);
    throw api::apiError(401, "wrong_sign_in", "Wrong login ID or password.");
  }
  throttle_.recordSuccess(loginId);
  signInAs(*found, lockMinutes);
  return *found;
}

void People::signInAs(SignedInPerson person, int lockMinutes) {
  std::lock_guard guard(lock_);
  person_ = std::move(person);
  lastUse_ = clock_.nowMillis();
  lockMinutes_ = lockMinutes;
}

void People::signOut() {
  std::lock_guard guard(lock_);
  person_.reset();
}

}  // namespace velmora::team
