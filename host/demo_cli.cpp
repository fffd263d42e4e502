/*
 * Runs the demo command: it opens a core on the given folder with one worker and has makeDemoFarm
 * fill it. It then tells `out` where the farm is and how to open it, and returns 0. Any exception
 * thrown while opening or filling the farm becomes one line on `err` and exit code 1.
 */
#include "host/demo_cli.h"

#include <iostream>

#include "core/app/core.h"

namespace velmora::host {

int runDemoCommand(const std::string& dataDir, const demo::DemoOptions& options, std::ostream& out,
                   std::ostream& err) {
  try {
    CoreOptions o;
    o.dataDir = dataDir;
    o.workers = 1;
    Core core(o);
    // The slow-run notice appears only when extra book entries are asked for.
    if (options.ledgerEntries > 0)
      out << "Making the demo farm with " << options.animals << " animals and " << options.ledgerEntries
          << " entries in the books; this takes a minute or two." << std::endl;
    demo::makeDemoFarm(core, options);
    out << "Made the demo farm \"Demo Dairy\" with " << options.animals << " animals";
    if (options.ledgerEntries > 0) out << " and " << options.ledgerEntries << " more entries in the books";
    out << " in " << core.dataDir() << ".\nOpen it with: velmora serve --data " << core.dataDir() << "\n";
    return 0;
  } catch (const std::exception& e) {
    err << "No demo farm was made. " << e.what() << "\n";
    return 1;
  }
}

}  // namespace velmora::host
