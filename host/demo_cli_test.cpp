/*
 * Runs the demo command twice in one temporary folder: the first run must list 25 animals through
 * the API, and the second must fail with exact text.
 */
#include "host/demo_cli.h"

#include <gtest/gtest.h>

#include <sstream>

#include "core/testing/temp_farm.h"

namespace velmora::host {
namespace {

TEST(DemoCommand, MakesAFarmOnceInAFolder) {
  testing::TempDir dir;
  std::ostringstream out, err;
  ASSERT_EQ(runDemoCommand(dir.path().string(), demo::DemoOptions{25, 6, 0, 1}, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("with 25 animals"), std::string::npos) << out.str();
  {
    // The block ends this core before the second run opens its own core on the same folder.
    testing::TestCore t(dir.path().string());
    EXPECT_EQ(t.call("GET", "/api/animals").body["animals"].size(), 25u);
  }
  std::ostringstream out2, err2;
  EXPECT_EQ(runDemoCommand(dir.path().string(), demo::DemoOptions{25, 6, 0, 1}, out2, err2), 1);
  EXPECT_EQ(err2.str(), "No demo farm was made. This data folder already has a farm.\n");
}

}  // namespace
}  // namespace velmora::host
