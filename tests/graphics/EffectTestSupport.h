#pragma once
// What the tests of effects and the effect manager share: the program's
// device started in a scratch working folder (effects reach their device
// through the program's device interface), effect sources written below
// "data\FX", node trees from text and the message boxes shown.

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <platform/win32/MessageBox.h>
#include <tests/graphics/SpriteTestSupport.h>
#include <tests/support/WorkFolder.h>

namespace effect_test {

// Two techniques: "Render2D" reaches g_View (vertex shader), g_Alpha, the
// sampler and g_Tex (pixel shader); "Plain" reaches nothing.
inline const char kPlainSource[] = R"(#include "common.fxh"
float4x4 g_View;
float g_Alpha = ALPHA;
float g_Spare;
texture g_Tex;
sampler2D s = sampler_state { Texture = <g_Tex>; };
float4 VS(float4 p : POSITION) : POSITION { return mul(p, g_View); }
float4 PS(float2 uv : TEXCOORD0) : COLOR { return tex2D(s, uv) * g_Alpha; }
technique Render2D {
  pass { VertexShader = compile vs_2_0 VS(); PixelShader = compile ps_2_0 PS(); }
}
technique Plain { pass { } }
)";

class EffectFixture : public sprite_test::SpriteDeviceTest {
 protected:
  void SetUp() override {
    SpriteDeviceTest::SetUp();
    platform::win32::clearMessageBoxes();
    source("common.fxh", "#include \"inner.fxh\"\n");
    source("inner.fxh", "#define ALPHA 0.5\n");
    source("plain.fx", kPlainSource);
  }
  void TearDown() override {
    Zelvo::Effect::useCache = true;
    Zelvo::Effect::cacheFolder = L"FXCache";
    SpriteDeviceTest::TearDown();
  }

  // Writes data\FX\<name>.
  void source(const std::string& name, const std::string& text) const {
    folder.write("data/FX/" + name, text);
  }
  bool exists(const std::string& relative) const {
    return std::filesystem::exists(folder.path() / relative);
  }
  std::string effectLog() const { return folder.log("ZelvoEffect.log"); }

  // The device is lost, then resettable; the main loop's passes reset it.
  // True when it is usable again.
  static bool resetAfterLoss() {
    platform::d3d9::loseDevice(device());
    d3d().TestCooperative();
    platform::d3d9::endDeviceLoss(device());
    d3d().TestCooperative();
    return d3d().TestCooperative();
  }

  // What the program's effect manager builds its effects with.
  static Zelvo::EffectContext context() {
    return Zelvo::EffectManager::getInstance()->getContext();
  }

  static Zelvo::XMLNode parse(const std::wstring& text) {
    Zelvo::XMLNode node;
    EXPECT_TRUE(node.load(text, 1)) << "the node text does not read";
    return node;
  }

  // The texts of the message boxes shown since the test began.
  static std::vector<std::wstring> boxes() {
    std::vector<std::wstring> texts;
    for (const platform::win32::MessageBoxRecord& box : platform::win32::lastMessageBoxes()) {
      EXPECT_EQ(box.caption, L"Fehler!");
      EXPECT_EQ(box.type, MB_ICONERROR);
      texts.push_back(box.text);
    }
    return texts;
  }

  testing_support::WorkFolder folder;
};

}  // namespace effect_test
