// The program's set has the engine register the spline files of
// "data\splines" once its services have started.

#include <filesystem>
#include <fstream>
#include <memory>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <services/ServiceSet.h>
#include <terrain/splines/SplineManager.h>
#include <tests/support/ChildProcess.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

TEST(ServiceSetSplines, EngineStartRegistersTheSplineFiles) {
  const testing_support::HeadlessPlatform headless;
  std::filesystem::create_directories("data/splines");
  // The first control point has no position and stands at the origin, the second at x = 5, so the
  // straight way between them is 5 long.
  std::ofstream("data/splines/Weg.spl", std::ios::binary)
      << R"(<SPLINE><CONTROLPOINT/><CONTROLPOINT><POSITION X="5"/></CONTROLPOINT></SPLINE>)";
  testing_support::expectInChild([&] {
    Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
    Zelvo::ZelvoEngine* engine = Zelvo::ZelvoEngine::getInstance();
    // The manager exists as soon as the engine is built, but it knows no spline until init() has
    // read the folder.
    ASSERT_NE(engine->getSplineManager(), nullptr);
    EXPECT_EQ(engine->getSplineManager()->getSpline(L"weg"), nullptr);
    ASSERT_TRUE(engine->init());
    // The name is that of the file "Weg.spl", in lower case and without its extension.
    const Zelvo::Spline* weg = engine->getSplineManager()->getSpline(L"weg");
    ASSERT_NE(weg, nullptr);
    EXPECT_FLOAT_EQ(weg->getLength(), 5.0f);
  });
}

}  // namespace
