#pragma once
// Test support: a temporary data folder, and a Core over it with a fixed
// clock and predictable ids.
#include <filesystem>
#include <string>

#include "core/api/http.h"
#include "core/app/core.h"
#include "core/util/json.h"

namespace velmora::testing {

class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::filesystem::path& path() const { return path_; }
  std::string file(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

// Ids "00000000-0000-4000-8000-000000000001", "…002", … in order.
class CountingIds final : public IdSource {
 public:
  std::string newId() override;

 private:
  int next_ = 0;
};

struct Answer {
  int status;
  json body;
};

class TestCore {
 public:
  TestCore();
  explicit TestCore(const std::string& dataDir);
  Answer call(const std::string& method, const std::string& url, const std::string& body = "");
  Answer call(const std::string& method, const std::string& url, const json& body) { return call(method, url, body.dump()); }
  // POSTs a form with the file `bytes` named `fileName` in its field `file`,
  // and the text `fields`, as a page sends a chosen file.
  Answer upload(const std::string& url, const std::string& fileName, const std::string& bytes,
                const std::vector<std::pair<std::string, std::string>>& fields = {});
  // Creates a farm named "Green Acres" in Pakistan and returns its answer.
  Answer createFarm();
  Core& core() { return *core_; }
  FixedClock clock{1765584000000};  // 2025-12-13T00:00:00.000Z
  CountingIds ids;

 private:
  TempDir dir_;
  std::unique_ptr<Core> core_;
};

}  // namespace velmora::testing
