#include "host/demo_cli.h"

#include <iostream>

#include "core/app/core.h"
#include "tools/demo/demo_farm.h"

namespace velmora::host {

int runDemoCommand(const std::string& dataDir, int animals, std::ostream& out, std::ostream& err) {
  try {
    CoreOptions o;
    o.dataDir = dataDir;
    o.workers = 1;
    Core core(o);
    demo::DemoOptions d;
    d.animals = animals;
    d.milkDays = 90;  // three months of the milk book to explore
    demo::makeDemoFarm(core, d);
    out << "Made the demo farm \"Demo Dairy\" with " << animals << " animals in " << core.dataDir()
        << ".\nOpen it with: velmora serve --data " << core.dataDir() << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "No demo farm was made. " << e.what() << "\n";
    return 1;
  }
}

}  // namespace velmora::host
