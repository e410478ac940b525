// The program's set hands the engine the font manager and has it make its
// fonts once the device, input and sound have started.

#include <memory>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <graphics/D3DXFontInterface.h>
#include <services/ServiceSet.h>
#include <tests/support/ChildProcess.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

TEST(ServiceSetFonts, EngineStartMakesTheFontManagersFonts) {
  const testing_support::HeadlessPlatform headless;
  testing_support::expectInChild([] {
    Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
    Zelvo::ZelvoEngine* engine = Zelvo::ZelvoEngine::getInstance();
    Zelvo::D3DXFontInterface* fonts = Zelvo::D3DXFontInterface::getInstance();
    EXPECT_EQ(engine->getFontInterface(), fonts);
    EXPECT_FALSE(fonts->getFontsCreated());
    ASSERT_TRUE(engine->init());
    EXPECT_TRUE(fonts->getFontsCreated());
    EXPECT_TRUE(fonts->getBitmapFontInterface().getFontsCreated());
  });
}

}  // namespace
