// Built when GTK and WebKitGTK are not available.
#include <iostream>

#include "host/desktop.h"

namespace velmora::host {

int runDesktop(int, char**) {
  std::cerr << "velmora: this build has no desktop window; start it with `velmora serve`.\n";
  return 3;
}

}  // namespace velmora::host
