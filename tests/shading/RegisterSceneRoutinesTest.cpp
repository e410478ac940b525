// The scene's routines reach the device's registry: one routine of every
// family is found by the name effects choose it by, and a second
// registration (a program started again in the same process) keeps them.

#include <gtest/gtest.h>
#include <shading/RegisterSceneRoutines.h>

#include <platform/d3d9/rasterizer/ShadingRoutines.h>

namespace {

TEST(RegisterSceneRoutines, EveryFamilyIsFoundByName) {
  ASSERT_TRUE(Zelvo::shading::registerSceneRoutines());
  EXPECT_TRUE(Zelvo::shading::registerSceneRoutines()) << "a second call keeps them";
  for (const char* name : {"Mesh", "MeshShadowHigh", "WaterDepth", "Sky", "TerrainClipmap", "Trees",
                           "PostGodrays", "HdrFinalScenePass", "DeferredCompose"}) {
    const platform::d3d9::ShadingRoutine* routine = platform::d3d9::findShadingRoutine(name);
    ASSERT_NE(routine, nullptr) << name;
    EXPECT_EQ(routine->name, name);
  }
}

}  // namespace
