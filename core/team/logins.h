#pragma once
// Local logins of this PC (`local_logins`, never synchronised): the owner's
// login, staff logins made by the team service, checking a sign-in and
// changing passwords. The only writer of `local_logins`.
#include <optional>
#include <string>

#include "core/api/access.h"
#include "core/db/sql.h"
#include "core/util/clock.h"
#include "core/util/ids.h"
#include "core/util/json.h"

namespace velmora::farm {
struct ThisPcFarm;
}

namespace velmora::team {

struct Login {
  std::string userId;
  std::string farmId;
  std::string loginId;
  std::string name;
  bool disabled = false;
};

// Who signed in: what reaches handlers (user, farm, role, access) plus the
// name and login ID the screens show.
struct SignedInPerson {
  std::string userId;
  std::string farmId;
  std::string name;
  std::string loginId;
  std::string role;
  api::Access access;
};
json toJson(const SignedInPerson& p);

// What the owner typed for their login.
struct OwnerLoginInput {
  std::string name;
  std::string loginId;  // normalised
  std::string password;
};
// Checks name, login ID and password in turn (400 invalid_request).
OwnerLoginInput parseOwnerLogin(const json& body);
// True when the form's login holds any typed text.
bool ownerLoginFilled(const json& login);

// Password rule shared by every form: 6 to 72 characters, taken as typed.
bool passwordLengthOk(const std::string& password);

class LoginService {
 public:
  LoginService(db::Sql& sql, const Clock& clock, IdSource& ids) : sql_(sql), clock_(clock), ids_(ids) {}

  // At least one login of the farm that is not disabled.
  bool loginsExist(const std::string& farmId);
  // Disabled logins included: a removed person's login ID stays taken.
  std::optional<Login> byLoginId(const std::string& farmId, const std::string& loginId);
  std::optional<Login> byUserId(const std::string& farmId, const std::string& userId);

  void insert(const Login& login, const std::string& password, const std::string& createdBy);
  void setPassword(const std::string& farmId, const std::string& userId, const std::string& password);
  void disable(const std::string& farmId, const std::string& userId);

  // The person behind a login ID and password, or none for a missing,
  // disabled or mismatching login. Costs one password check either way.
  std::optional<SignedInPerson> verify(const std::string& farmId, const std::string& loginId, const std::string& password);
  // The person's login still works and they are still on the farm.
  bool stillSignedIn(const SignedInPerson& person);

  // Sets the owner's login; answers the owner, signed in.
  SignedInPerson setOwnerLogin(const farm::ThisPcFarm& farm, const OwnerLoginInput& input);
  // 401 wrong_password when `current` does not check.
  void changeOwnPassword(const SignedInPerson& person, const std::string& current, const std::string& next);

 private:
  std::optional<Login> loginWhere(const std::string& where, const db::Params& params);
  db::Sql& sql_;
  const Clock& clock_;
  IdSource& ids_;
};

}  // namespace velmora::team
