#pragma once
// Test support: a file of the source tree (fixtures, the page's sample
// files) read whole.
#include <fstream>
#include <sstream>
#include <string>

namespace velmora::testing {

inline std::string sourceFile(const std::string& relative) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/" + relative, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace velmora::testing
