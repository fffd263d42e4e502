/*
 * Starts one pthread with the asked stack size, runs `work` on it and joins it, so the call
 * returns only after `work` has finished.
 */
#include <pthread.h>

#include "host/large_stack.h"

namespace velmora::host {

bool runOnThreadWithStack(std::size_t stackBytes, const std::function<void()>& work) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return false;
  pthread_t thread;
  const bool started =
      pthread_attr_setstacksize(&attr, stackBytes) == 0 && pthread_create(
                                                               &thread, &attr,
                                                               [](void* arg) -> void* {
                                                                 (*static_cast<const std::function<void()>*>(arg))();
                                                                 return nullptr;
                                                               },
                                                               const_cast<std::function<void()>*>(&work)) == 0;
  pthread_attr_destroy(&attr);
  if (started) pthread_join(thread, nullptr);
  return started;
}

}  // namespace velmora::host
