#include "core/testing/temp_farm.h"

#include <cstdio>

namespace velmora::testing {

TempDir::TempDir() {
  path_ = std::filesystem::temp_directory_path() / ("velmora-test-" + randomHex(8));
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string CountingIds::newId() {
  char buf[40];
  std::snprintf(buf, sizeof buf, "00000000-0000-4000-8000-%012d", ++next_);
  return buf;
}

TestCore::TestCore() : TestCore(std::string()) {}

TestCore::TestCore(const std::string& dataDir) {
  CoreOptions o;
  o.dataDir = dataDir.empty() ? dir_.path().string() : dataDir;
  o.clock = &clock;
  o.ids = &ids;
  o.workers = 1;
  core_ = std::make_unique<Core>(o);
}

Answer TestCore::call(const std::string& method, const std::string& url, const std::string& body) {
  api::Response r = core_->handle(api::requestFromUrl(method, url, body));
  json parsed = json::parse(r.body, nullptr, false);
  return {r.status, parsed};
}

Answer TestCore::createFarm() { return call("POST", "/api/app/farm", json{{"name", "Green Acres"}, {"country", "PK"}}); }

}  // namespace velmora::testing
