#pragma once
// One call to an outside reading service (the milk register photo, a
// buyer's payment slip). The service's address is a setting of this PC;
// the call is abandoned at its time limit so a request never hangs on it.
#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/api/api_error.h"

namespace velmora::milk {

struct FormItem {
  std::string name, content, fileName, contentType;
};

// The service's status and body; none when there is no usable address,
// no connection, the call failed or it was abandoned at `limit`.
using ReaderAnswer = std::optional<std::pair<int, std::string>>;
ReaderAnswer callReader(const std::optional<std::string>& address, const std::string& servicePath,
                        const std::vector<FormItem>& items, std::chrono::milliseconds limit);

// A refusal of the service (status 400 to 599 with text `error` and
// `code`) passed on as it came; none for any other answer.
std::optional<api::ApiError> passedOn(int status, const std::string& body);

}  // namespace velmora::milk
