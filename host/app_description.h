#pragma once
// What the desktop program is, fixed at build time: its identity, its one
// window and the commands the page may call. Built once at start on a
// thread with a large stack, before any window exists.
#include <optional>
#include <string>
#include <vector>

namespace velmora::host {

struct Identity {
  std::string productName;
  std::string version;
  // Reverse-domain name of the program; never changes between versions.
  std::string identifier;
  std::string os;
  std::string arch;
};

struct WindowDefinition {
  std::string label;
  std::string startPage;
  std::string title;
  int width;  // logical pixels
  int height;
  int minWidth;
  int minHeight;
  bool visibleAtCreation;
};

struct AppDescription {
  Identity identity;
  WindowDefinition window;
  std::vector<std::string> commands;  // the only names the page may invoke
  std::size_t assetCount;
};

// The platform words of the machine this program was built for.
const char* osWord();
const char* archWord();

AppDescription describeApp();

// Builds the description on a thread with an 8 MiB stack and waits for it.
// None with `error` set to the message to stop with.
std::optional<AppDescription> buildAppDescription(std::string& error);

}  // namespace velmora::host
