#pragma once
// The native commands the page may invoke through the host bridge. The
// table is the complete set: any other name is refused without running
// anything. Every command answers a JSON value, or one text for the person.
#include <optional>
#include <string>
#include <vector>

#include "core/files/file_service.h"
#include "core/util/json.h"
#include "host/app_description.h"
#include "host/platform.h"

namespace velmora::host {

enum class RunsOn {
  MainThread,  // answers at once, or needs the window
  Worker,      // file work: never on the thread that draws the window
};

std::vector<std::string> commandNames();
// None when the name is not in the table.
std::optional<RunsOn> commandRunsOn(const std::string& name);

struct CommandCall {
  std::string name;
  json args = json::object();
  // `bytes` when the bridge sent it as raw bytes rather than a JSON array.
  std::optional<std::string> bytes;
};

struct CommandAnswer {
  std::optional<std::string> error;  // the refusal; then nothing else counts
  json value;
  std::optional<std::string> bytes;  // an answer of bytes (backup_read)
};

class Commands {
 public:
  Commands(Identity identity, Platform& platform, files::FileService& files)
      : identity_(std::move(identity)), platform_(platform), files_(files) {}
  // Never throws. Call on the thread commandRunsOn names.
  CommandAnswer run(const CommandCall& call);

 private:
  json dispatch(const CommandCall& call, CommandAnswer& answer);
  Identity identity_;
  Platform& platform_;
  files::FileService& files_;
};

}  // namespace velmora::host
