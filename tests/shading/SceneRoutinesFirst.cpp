// The scene's shading routines are registered before the first test, as
// the program registers them at start, whichever test runs first. The test
// programs that draw the 3D scene (this one, graphics', render3d's and the scene manager's)
// compile this file.

#include <gtest/gtest.h>
#include <shading/RegisterSceneRoutines.h>

namespace {

class SceneRoutinesFirst : public ::testing::Environment {
 public:
  void SetUp() override { ASSERT_TRUE(Zelvo::shading::registerSceneRoutines()); }
};

[[maybe_unused]] ::testing::Environment* const kSceneRoutinesFirst =
    ::testing::AddGlobalTestEnvironment(new SceneRoutinesFirst);

}  // namespace
