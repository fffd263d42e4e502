#pragma once
// A check of the running program from inside its own page, for the
// desktop smoke test: after the page loads, it calls the API and the
// bridge as the page would, writes what it saw as JSON, saves a screenshot
// and ends the program. Not offered to people; started only by flags.
#include <webkit2/webkit2.h>

#include <functional>
#include <string>

namespace velmora::host {

struct SelfTestOptions {
  std::string resultPath;
  std::string screenshotPath;
  int timeoutSeconds = 60;
};

// `done` gets the exit code: 0 when the checks ran (their answers are in
// the file for the caller to judge), non-zero when they could not.
void startSelfTest(WebKitWebView* view, SelfTestOptions options, std::function<void(int)> done);

}  // namespace velmora::host
