#pragma once
// One JSON type for the whole core.
#include <nlohmann/json.hpp>

namespace velmora {
using json = nlohmann::ordered_json;
}
