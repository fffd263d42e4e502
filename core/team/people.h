#pragma once
// Who uses this PC right now: the signed-in person and the sign-in
// throttle, kept in memory for the life of the running program (a restart
// signs everyone out). Decides the actor of every request:
//   - a signed-in person whose login still works: that person;
//   - else, when the farm has logins, or no farm is open: 401 signed_out;
//   - else (no logins): the device owner with the owner access record.
// A signed-in person who makes no request for the idle lock's minutes is
// signed out here too, so the lock holds even where the page's own timer
// does not run.
#include <mutex>
#include <optional>

#include "core/api/local_api.h"
#include "core/team/logins.h"
#include "core/team/throttle.h"
#include "core/util/clock.h"
#include "core/util/json.h"

namespace velmora::team {

inline constexpr int kDefaultLockMinutes = 15;
// The page tells the core of input at most this often, so the core allows
// this much beyond the lock's minutes and never ends a session the page
// still holds open.
inline constexpr Millis kActivityReportMs = 30'000;

// The idle lock's minutes as the page sends them: a whole number from 1 to
// 240; anything else (absent, "0", 241, 1.5) gives 15.
int lockMinutesFrom(const json& v);

// True when a session last used at `lastUse` has been idle past its lock.
bool idleLockEnded(Millis lastUse, Millis now, int lockMinutes);

class People final : public api::ActorSource {
 public:
  People(const Clock& clock, IdSource& ids) : clock_(clock), ids_(ids), throttle_(clock) {}

  api::Actor current(db::Sql& sql) override;

  // The signed-in person, checked against the database (a login removed or
  // a farm replaced since sign-in signs them out) and against the idle
  // lock. Asking is use: it restarts the lock's minutes.
  std::optional<SignedInPerson> person(db::Sql& sql);
  bool loginsExist(db::Sql& sql);

  // Sign-in of a PC alone: throttle, one password check, 401 wrong_sign_in
  // or 429 too_many_tries; success signs the person in.
  SignedInPerson signIn(db::Sql& sql, const std::string& typedLoginId, const std::string& password,
                        int lockMinutes = kDefaultLockMinutes);
  void signInAs(SignedInPerson person, int lockMinutes = kDefaultLockMinutes);
  void signOut();

 private:
  const Clock& clock_;
  IdSource& ids_;
  SignInThrottle throttle_;
  std::mutex lock_;
  std::optional<SignedInPerson> person_;
  Millis lastUse_ = 0;
  int lockMinutes_ = kDefaultLockMinutes;
};

}  // namespace velmora::team
