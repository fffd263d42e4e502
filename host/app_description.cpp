#include "host/app_description.h"

#include <pthread.h>

#include <exception>

#include "core/app/core.h"
#include "host/assets_table.h"
#include "host/commands.h"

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
  d.window = {"main", "index.html", "Velmora", 1100, 760, 800, 500, false};
  d.commands = commandNames();
  d.assetCount = 0;
  for (const AssetEntry* e = assetEntries(); e->key; ++e) ++d.assetCount;
  return d;
}

namespace {

struct Job {
  std::optional<AppDescription> result;
  std::string error;
};

void* build(void* arg) {
  auto* job = static_cast<Job*>(arg);
  try {
    job->result = describeApp();
  } catch (const std::exception& e) {
    job->error = std::string("the application description could not be built: ") + e.what();
  } catch (...) {
    job->error = "the application description could not be built";
  }
  return nullptr;
}

}  // namespace

std::optional<AppDescription> buildAppDescription(std::string& error) {
  constexpr std::size_t kStack = 8u * 1024 * 1024;
  pthread_attr_t attr;
  pthread_t thread;
  Job job;
  bool started = pthread_attr_init(&attr) == 0;
  if (started) {
    started = pthread_attr_setstacksize(&attr, kStack) == 0 && pthread_create(&thread, &attr, build, &job) == 0;
    pthread_attr_destroy(&attr);
  }
  if (!started) {
    error = "unable to create thread with 8MiB stack";
    return std::nullopt;
  }
  pthread_join(thread, nullptr);
  if (!job.result) error = job.error;
  return std::move(job.result);
}

}  // namespace velmora::host
