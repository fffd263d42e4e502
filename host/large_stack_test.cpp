/*
 * Checks that the work runs on a thread other than the caller's, and that this thread's stack is
 * at least the asked size.
 */
#include "host/large_stack.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

namespace velmora::host {
namespace {

std::size_t currentStackSize() {
  pthread_attr_t attr;
  std::size_t size = 0;
  // pthread_getattr_np is a GNU extension that reports the running thread's actual attributes; 0
  // is returned when it fails.
  if (pthread_getattr_np(pthread_self(), &attr) == 0) {
    pthread_attr_getstacksize(&attr, &size);
    pthread_attr_destroy(&attr);
  }
  return size;
}

TEST(LargeStack, WorkRunsOnAThreadWithTheAskedStack) {
  constexpr std::size_t kAsked = 24u * 1024 * 1024;  // more than any default
  std::size_t seen = 0;
  std::thread::id ranOn;
  ASSERT_TRUE(runOnThreadWithStack(kAsked, [&] {
    seen = currentStackSize();
    ranOn = std::this_thread::get_id();
  }));
  // GE rather than EQ, since the system may round the stack size up.
  EXPECT_GE(seen, kAsked);
  EXPECT_NE(ranOn, std::this_thread::get_id());
}

}  // namespace
}  // namespace velmora::host
