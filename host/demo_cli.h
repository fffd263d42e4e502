#pragma once
// `velmora demo --data DIR [--animals N | --large]`: a sample farm to
// explore, made in a data folder that has no farm yet. Answers an exit code;
// tells where the farm is and how to open it, or why none was made.
#include <iosfwd>
#include <string>

#include "tools/demo/demo_farm.h"

namespace velmora::host {

int runDemoCommand(const std::string& dataDir, const demo::DemoOptions& options, std::ostream& out,
                   std::ostream& err);

}  // namespace velmora::host
