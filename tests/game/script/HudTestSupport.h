#pragma once
// What the HUD tests share: the engine (its texts and the GUI's device), a
// stand-in for the level's counters, HUD windows loaded into the GUI
// system, texts, and animations whose frames name their texture.

#include <map>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <game/script/LevelCounters.h>
#include <game/script/TimeGUI.h>
#include <game/script/TimeGUIManager.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture2DAnimationManager.h>
#include <graphics/TextureManager.h>
#include <gui/GUISystem.h>
#include <tests/graphics/TestEngine.h>

namespace hud_test {

inline Zelvo::XMLNode parse(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << std::string(text.begin(), text.end());
  return node;
}

// Counters by name, each with named triggers; installed while it lives.
class FakeCounters : public TimeManagement::LevelCounters {
 public:
  FakeCounters() { setInstance(this); }
  ~FakeCounters() override { setInstance(nullptr); }
  FakeCounters(const FakeCounters&) = delete;
  FakeCounters& operator=(const FakeCounters&) = delete;

  std::optional<float> getValue(const std::wstring& counter) const override {
    const auto found = values.find(counter);
    return found == values.end() ? std::nullopt : std::optional<float>(found->second);
  }
  bool setValue(const std::wstring& counter, float value) override {
    const bool known = values.contains(counter);
    if (known) {
      values[counter] = value;
    }
    return known;
  }
  bool addValue(const std::wstring& counter, float amount) override {
    const std::optional<float> value = getValue(counter);
    return value && setValue(counter, *value + amount);
  }
  std::optional<TriggerRange> findTrigger(const std::wstring& counter,
                                          const std::wstring& trigger) const override {
    const auto found = triggers.find(counter + L"/" + trigger);
    return found == triggers.end() ? std::nullopt : std::optional<TriggerRange>(found->second);
  }
  bool isInTrigger(const std::wstring& counter, const std::wstring& trigger) const override {
    const std::optional<float> value = getValue(counter);
    const std::optional<TriggerRange> range = findTrigger(counter, trigger);
    return value && range && range->minimum <= *value && *value <= range->maximum;
  }

  std::map<std::wstring, float> values;
  std::map<std::wstring, TriggerRange> triggers;  // by "counter/trigger"
};

// The windows the HUD tests bind to: labels, a button, a progress bar of
// maximum 200 and a plain window; and the texts they format with.
class HudTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    graphics_test::engine();
    Zelvo::XMLNode texts = parse(
        L"<TEXTE DEF_LANGUAGE=\"EN\">"
        L"<TEXT NAME=\"HUD_SCORE\" LANG=\"EN\"> \"|Score: %.0f|\" </TEXT>"
        L"<TEXT NAME=\"HUD_FOUR\" LANG=\"EN\"> \"|%g %g %g %g|\" </TEXT>"
        L"<TEXT NAME=\"HUD_ONE\" LANG=\"EN\"> \"|%g|\" </TEXT>"
        L"<TEXT NAME=\"HUD_TWO\" LANG=\"EN\"> \"|%g:%g|\" </TEXT>"
        L"<TEXT NAME=\"HUD_TIME\" LANG=\"EN\"> \"|%02.0f:%02.0f:%02.0f.%02.0f|\" </TEXT>"
        L"<TEXT NAME=\"HUD_BAD\" LANG=\"EN\"> \"|%s %n|\" </TEXT>"
        L"</TEXTE>");
    Zelvo::ZelvoEngine::getInstance()->getTextManager().load(&texts);
    Zelvo::XMLNode animations =
        parse(L"<ANIMATIONS>" + animation(L"HudA", L"HudTexA", 1) +
              animation(L"HudB", L"HudTexB", 1) + animation(L"HudC", L"HudTexC", 1) +
              animation(L"HudStrip", L"HudTexStrip", 4) + L"</ANIMATIONS>");
    for (const wchar_t* name : {L"HudTexA", L"HudTexB", L"HudTexC", L"HudTexStrip"}) {
      texture(name);
    }
    Zelvo::Texture2DAnimationManager::getInstance()->load(animations);
  }

  void SetUp() override {
    Zelvo::GUISystem::getInstance()->load(parse(
        L"<GUI><WINDOW NAME=\"HUD_Score\" TYPE=\"LABEL\"><LABEL_PARAMS TEXT_ID=\"HUD_SCORE\"/>"
        L"</WINDOW>"
        L"<WINDOW NAME=\"HUD_Label\" TYPE=\"LABEL\"/>"
        L"<WINDOW NAME=\"HUD_Button\" TYPE=\"BUTTON\"/>"
        L"<WINDOW NAME=\"HUD_Bar\" TYPE=\"PROGRESSBAR\"><PROGRESSBAR_PARAMS MAX_WERT=\"200\"/>"
        L"</WINDOW>"
        L"<WINDOW NAME=\"HUD_Plain\"/></GUI>"));
  }
  void TearDown() override {
    TimeManagement::TimeGUIManager::getInstance()->clear();
    Zelvo::GUISystem::getInstance()->clear();
  }

  // The device manager's texture of that name, made (empty) on first use.
  static Zelvo::Texture2D* texture(const std::wstring& name) {
    Zelvo::TextureManager& textures = *Zelvo::D3DInterface::getInstance()->getTextureManager();
    Zelvo::Texture2D* found = nullptr;
    if (textures.findTexture2D(name, found)) {
      return found;
    }
    auto* made = new Zelvo::Texture2D(textures.getContext());
    made->rename(name);
    textures.add(made, true);
    return made;
  }

  // An animation of `frames` frames of 16 x 16 texels, side by side, cut
  // from the texture.
  static std::wstring animation(const std::wstring& name, const std::wstring& texture, int frames) {
    return L"<ANIMATION_2D NAME=\"" + name + L"\"><FRAMES TEXTUR=\"" + texture +
           L"\"><FRAME_PARAMS ANZ_FRAMES=\"" + std::to_wstring(frames) + L"\" SPALTEN=\"" +
           std::to_wstring(frames) + L"\" RECT_START=\"0 0 16 16\"/></FRAMES></ANIMATION_2D>";
  }

  static Zelvo::GUIWindow* window(const std::wstring& name) {
    return Zelvo::GUISystem::getInstance()->findWindow(name);
  }

  // An element made from its node and bound; the registry holds it.
  static TimeManagement::TimeGUI* bound(const std::wstring& node) {
    TimeManagement::TimeGUIManager& manager = *TimeManagement::TimeGUIManager::getInstance();
    manager.load(parse(L"<TIMEGUI>" + node + L"</TIMEGUI>"));
    TimeManagement::TimeGUI* element = manager.getElements().back();
    element->bindWindow();
    return element;
  }

  FakeCounters counters;
};

}  // namespace hud_test
