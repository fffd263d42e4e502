#pragma once
// `velmora demo --data DIR [--animals N]`: a sample farm to explore, made in
// a data folder that has no farm yet. Answers an exit code; tells where the
// farm is and how to open it, or why none was made.
#include <iosfwd>
#include <string>

namespace velmora::host {

int runDemoCommand(const std::string& dataDir, int animals, std::ostream& out, std::ostream& err);

}  // namespace velmora::host
