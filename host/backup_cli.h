#pragma once
// `velmora backup --data DIR` and `velmora restore FILE --data DIR`: the
// core's backup service from the command line. Each answers an exit code
// and prints the path written, or the refusal.
#include <iosfwd>
#include <string>

namespace velmora::host {

int runBackupCommand(const std::string& dataDir, std::ostream& out, std::ostream& err);
int runRestoreCommand(const std::string& file, const std::string& dataDir, std::ostream& out, std::ostream& err);

}  // namespace velmora::host
