#pragma once
// Who uses this PC right now: the signed-in person and the sign-in
// throttle, kept in memory for the life of the running program (a restart
// signs everyone out). Decides the actor of every request:
//   - a signed-in person whose login still works: that person;
//   - else, when the farm has logins, or no farm is open: 401 signed_out;
//   - else (no logins): the device owner with the owner access record.
#include <mutex>
#include <optional>

#include "core/api/local_api.h"
#include "core/team/logins.h"
#include "core/team/throttle.h"

namespace velmora::team {

class People final : public api::ActorSource {
 public:
  People(const Clock& clock, IdSource& ids) : clock_(clock), ids_(ids), throttle_(clock) {}

  api::Actor current(db::Sql& sql) override;

  // The signed-in person, checked against the database (a login removed or
  // a farm replaced since sign-in signs them out).
  std::optional<SignedInPerson> person(db::Sql& sql);
  bool loginsExist(db::Sql& sql);

  // Sign-in of a PC alone: throttle, one password check, 401 wrong_sign_in
  // or 429 too_many_tries; success signs the person in.
  SignedInPerson signIn(db::Sql& sql, const std::string& typedLoginId, const std::string& password);
  void signInAs(SignedInPerson person);
  void signOut();

 private:
  const Clock& clock_;
  IdSource& ids_;
  SignInThrottle throttle_;
  std::mutex lock_;
  std::optional<SignedInPerson> person_;
};

}  // namespace velmora::team
