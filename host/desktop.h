#pragma once

namespace velmora::host {

// The desktop window. Answers the exit code; without a display it says so
// on stderr and answers non-zero.
int runDesktop(int argc, char** argv);

}  // namespace velmora::host
