// The start parameters the game decides itself: the first start's display
// and the input and device settings forced at every start.

#include <string>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <core/Window.h>
#include <core/XMLNode.h>
#include <game/app/StartParams.h>
#include <graphics/D3DInitParams.h>
#include <platform/backend/null/NullBackend.h>
#include <services/ServiceSet.h>
#include <tests/graphics/TestEngine.h>

namespace {

class StartParams : public ::testing::Test {
 protected:
  void SetUp() override { graphics_test::engine(); }

  // The configuration's "ENGINE_PARAMS" read into fresh start parameters.
  void load(const std::wstring& text) {
    Zelvo::XMLNode node;
    ASSERT_TRUE(node.load(text, 1));
    params_.load(&node);
  }

  // An attribute of a section (or of its child) as the configuration file
  // would get it.
  std::wstring saved(const wchar_t* section, const wchar_t* key, const wchar_t* child = nullptr) {
    Zelvo::XMLNode node(L"ENGINE_PARAMS");
    params_.save(&node);
    const Zelvo::XMLNode* record = node.getChild(section);
    if (record && child) {
      record = record->getChild(child);
    }
    const Zelvo::XMLAttribute* value = record ? record->getAttribute(key) : nullptr;
    return value ? value->getValue() : L"(missing)";
  }

  Zelvo::ServiceSet services_;
  Zelvo::Window window_;
  Zelvo::EngineParams params_{services_, window_};
};

TEST_F(StartParams, InputSettingsAreForcedWhateverTheConfigurationSays) {
  const std::wstring configurations[] = {
      L"<ENGINE_PARAMS/>",
      L"<ENGINE_PARAMS><DINPUTINITPARAMS USE_WINAPI=\"0\" BUFFERED_KEYBOARD=\"0\" "
      L"BUFFERED_MOUSE=\"0\" MAX_POLL_RATE_KEYBOARD=\"50\" MAX_POLL_RATE_MOUSE=\"1\" "
      L"KEY_REPEAT_RATE=\"300 40\" MOUSE_SENSITIVITY=\"2.5\"/>"
      L"<D3DINITPARAMS><MISC AUTO_DEGRADE=\"0 0\"/></D3DINITPARAMS></ENGINE_PARAMS>",
  };
  for (const std::wstring& configuration : configurations) {
    SCOPED_TRACE(std::string(configuration.begin(), configuration.end()));
    load(configuration);
    TimeManagement::forceStartParams(params_);
    const wchar_t* input = L"DINPUTINITPARAMS";
    EXPECT_EQ(saved(input, L"USE_WINAPI"), L"1");
    EXPECT_EQ(saved(input, L"BUFFERED_KEYBOARD"), L"1");
    EXPECT_EQ(saved(input, L"BUFFERED_MOUSE"), L"1");
    EXPECT_EQ(saved(input, L"MAX_POLL_RATE_KEYBOARD"), L"10");
    EXPECT_EQ(saved(input, L"MAX_POLL_RATE_MOUSE"), L"10");
    EXPECT_EQ(saved(input, L"KEY_REPEAT_RATE"), L"500 100");
    EXPECT_EQ(saved(L"D3DINITPARAMS", L"AUTO_DEGRADE", L"MISC"), L"1 1");
  }
  // What the game does not force stays as configured.
  EXPECT_EQ(saved(L"DINPUTINITPARAMS", L"MOUSE_SENSITIVITY"), L"2.5");
}

// The largest 4:3 picture the screen holds, so that a wide screen shows it
// in its shape.
TEST_F(StartParams, FirstStartIsFullScreenInTheLargest4To3PictureNear75Hz) {
  struct Case {
    int screenWidth, screenHeight;
    unsigned width, height;
  } const cases[] = {{1920, 1080, 1440, 1080}, {1280, 1024, 1280, 960}, {1024, 768, 1024, 768}};
  for (const Case& c : cases) {
    platform::backend::installNullBackend().setDesktopMode({c.screenWidth, c.screenHeight, 60, 32});
    TimeManagement::useFirstStartDisplay(params_);
    const auto& device = dynamic_cast<const Zelvo::D3DInitParams&>(*params_.getDeviceParams());
    EXPECT_EQ(device.displayMode.Width, c.width) << c.screenWidth;
    EXPECT_EQ(device.displayMode.Height, c.height) << c.screenWidth;
    EXPECT_EQ(device.displayMode.RefreshRate, 75u);
    EXPECT_FALSE(device.presentParams.Windowed);
  }
}

}  // namespace
