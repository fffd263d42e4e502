/*
 * Fills the fixed description of the program from compile-time platform macros, the version
 * constant, the command table and the asset table. buildAppDescription runs this on a thread with
 * an 8 MiB stack, waits for it, and turns a failed thread start or any exception into error text.
 */
#include "host/app_description.h"

#include <exception>

#include "core/app/core.h"
#include "host/assets_table.h"
#include "host/commands.h"
#include "host/large_stack.h"

namespace velmora::host {

const char* osWord() {
#if defined(_WIN32)
  return "windows";
#elif defined(__APPLE__)
  return "macos";
#elif defined(__linux__)
  return "linux";
#else
  return "unknown";
#endif
}

const char* archWord() {
#if defined(__x86_64__) || defined(_M_X64)
  return "x86_64";
#elif defined(__aarch64__) || defined(_M_ARM64)
  return "aarch64";
#else
  return "unknown";
#endif
}

AppDescription describeApp() {
  AppDescription d;
  d.identity = {"Velmora", kVersion, "app.velmora.desktop", osWord(), archWord()};
  // Positional: label, start page, title, a 1100 by 760 size, an 800 by 500 minimum, hidden when
  // created.
  d.window = {"main", "index.html", "Velmora", 1100, 760, 800, 500, false};
  d.commands = commandNames();
  d.assetCount = 0;
  // The asset table ends at an entry with a null key, so counting walks until it.
  for (const AssetEntry* e = assetEntries(); e->key; ++e) ++d.assetCount;
  return d;
}

std::optional<AppDescription> buildAppDescription(std::string& error) {
  std::optional<AppDescription> result;
  std::string failure;
  const bool ran = runOnThreadWithStack(8u * 1024 * 1024, [&] {
    try {
      result = describeApp();
    } catch (const std::exception& e) {
      failure = std::string("the application description could not be built: ") + e.what();
    } catch (...) {
      failure = "the application description could not be built";
    }
  });
  // A thread that could not start leaves result empty; otherwise an empty result means describeApp
  // threw and failure holds why.
  if (!ran)
    error = "unable to create thread with 8MiB stack";
  else if (!result)
    error = failure;
  return result;
}

}  // namespace velmora::host
