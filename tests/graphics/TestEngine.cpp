// The shared engine is built before the first test, whichever test runs
// first: a test that starts the program's own device interface asks for the
// engine too, and an engine built there would lack the graphics layer's
// start parameters for the rest of the process.

#include "tests/graphics/TestEngine.h"

#include <gtest/gtest.h>

namespace {

class SharedEngineFirst : public ::testing::Environment {
 public:
  void SetUp() override { graphics_test::engine(); }
};

[[maybe_unused]] ::testing::Environment* const kSharedEngineFirst =
    ::testing::AddGlobalTestEnvironment(new SharedEngineFirst);

}  // namespace
