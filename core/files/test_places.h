#pragma once
// Test support: Places over a temporary folder, with drives the test names.
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "core/files/file_error.h"
#include "core/files/places.h"

namespace velmora::files::testing {

class TestPlaces final : public Places {
 public:
  explicit TestPlaces(std::filesystem::path root) : documents_((root / "Documents").string()) {}
  std::optional<std::string> documentsFolder(std::string& why) override {
    if (documents_.empty()) why = "no home folder is known";
    if (documents_.empty()) return std::nullopt;
    return documents_;
  }
  std::vector<Drive> removableDrives() override {
    std::lock_guard lock(mutex_);
    return drives_;
  }
  void setDrives(std::vector<Drive> drives) {
    std::lock_guard lock(mutex_);
    drives_ = std::move(drives);
  }
  void forgetDocuments() { documents_.clear(); }
  const std::string& documents() const { return documents_; }

 private:
  std::string documents_;
  std::mutex mutex_;
  std::vector<Drive> drives_;
};

// The message a file call refused with, or "(not refused)".
inline std::string refusal(const std::function<void()>& call) {
  try {
    call();
  } catch (const FileError& e) {
    return e.what();
  }
  return "(not refused)";
}

}  // namespace velmora::files::testing
