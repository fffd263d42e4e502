// velmora: the desktop program; `velmora serve` is the browser preview.
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>

#include "host/backup_cli.h"
#include "host/demo_cli.h"
#include "host/desktop.h"
#include "host/serve.h"

namespace {

int usage() {
  // Exit code 2 marks a misused command line.
  std::cerr << "usage: velmora [serve [--port N] [--data DIR]] [--data DIR]\n          velmora backup [--data DIR]\n          velmora restore FILE [--data DIR]\n          velmora demo --data DIR [--animals N | --large]\n";
  return 2;
}

// Reads --data and, only when `port` is given, --port from argv[start] on. Any other word, or a
// flag with no value after it, makes it fail.
bool parseCommon(int argc, char** argv, int start, std::string& dataDir, int* port) {
  for (int i = start; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
    else if (a == "--port" && port && i + 1 < argc) {
      char* end = nullptr;
      long p = std::strtol(argv[++i], &end, 10);
      // The whole word must be a number from 0 to 65535; "80x" leaves `end` on the 'x' and is
      // refused.
      if (!end || *end || p < 0 || p > 65535) return false;
      *port = static_cast<int>(p);
    } else return false;
  }
  return true;
}

// A demo farm goes only into a folder named on purpose, never into the
// PC's own data folder by default.
int demoCommand(int argc, char** argv) {
  std::string dataDir;
  velmora::demo::DemoOptions options;
  bool large = false, counted = false;
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) dataDir = argv[++i];
    else if (a == "--large") large = true;
    else if (a == "--animals" && i + 1 < argc) {
      char* end = nullptr;
      const long animals = std::strtol(argv[++i], &end, 10);
      // Only counts from 1 to 100000 are taken; "0" or "12a" print the usage text.
      if (!end || *end || animals < 1 || animals > 100000) return usage();
      options.animals = static_cast<int>(animals);
      counted = true;
    } else return usage();
  }
  // A data folder is required, and --large cannot be combined with --animals.
  if (dataDir.empty() || (large && counted)) return usage();
  // The large preset replaces the options as a whole.
  if (large) options = velmora::demo::largeFarm();
  else options.milkDays = 90;  // three months of the milk book to explore
  return velmora::host::runDemoCommand(dataDir, options, std::cout, std::cerr);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "serve") == 0) {
    velmora::host::ServeOptions o;
    if (!parseCommon(argc, argv, 2, o.dataDir, &o.port)) return usage();
    return velmora::host::runServe(o);
  }
  if (argc >= 2 && std::strcmp(argv[1], "backup") == 0) {
    std::string dataDir;
    if (!parseCommon(argc, argv, 2, dataDir, nullptr)) return usage();
    return velmora::host::runBackupCommand(dataDir, std::cout, std::cerr);
  }
  // restore needs its FILE as argv[2]; flags are read only after it.
  if (argc >= 3 && std::strcmp(argv[1], "restore") == 0) {
    std::string dataDir;
    if (!parseCommon(argc, argv, 3, dataDir, nullptr)) return usage();
    return velmora::host::runRestoreCommand(argv[2], dataDir, std::cout, std::cerr);
  }
  if (argc >= 2 && std::strcmp(argv[1], "demo") == 0) return demoCommand(argc, argv);
  // Any other first word, or none at all, starts the desktop program with every argument.
  return velmora::host::runDesktop(argc, argv);
}
