// "ANIMATION": which of a target's animations runs, and how.

#include <string>

#include <gtest/gtest.h>

#include "ScriptTestSupport.h"
#include <core/XMLNode.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeLevelScriptBinding.h>
#include <graphics/D3DInterface.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>
#include <graphics/TextureManager.h>
#include <platform/win32/Utf8.h>
#include <tests/graphics/TestEngine.h>

namespace script_test {
namespace {

using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;

// Three animations of four 16 x 16 frames each, cut from one texture.
void makeAnimationEventLibrary() {
  // The engine has to be up before the device's texture manager is used.
  graphics_test::engine();
  Zelvo::TextureManager& textures = *Zelvo::D3DInterface::getInstance()->getTextureManager();
  Zelvo::Texture2D* found = nullptr;
  // The texture stays with the manager between tests, so it is made only when the lookup fails.
  // The pointer found is needed just for the call.
  if (!textures.findTexture2D(L"AnimEvTex", found)) {
    auto* texture = new Zelvo::Texture2D(textures.getContext());
    texture->rename(L"AnimEvTex");
    textures.add(texture, true);
  }
  std::wstring animations = L"<ANIMATIONS>";
  // Four frames in four columns give positions 0 to 3, the range the rewind steps below move in.
  for (const wchar_t* name : {L"AnimEvWalk", L"AnimEvWave", L"AnimEvSit"}) {
    animations += std::wstring(L"<ANIMATION_2D NAME=\"") + name +
                  L"\"><FRAMES TEXTUR=\"AnimEvTex\"><FRAME_PARAMS ANZ_FRAMES=\"4\" SPALTEN=\"4\" "
                  L"RECT_START=\"0 0 16 16\"/></FRAMES></ANIMATION_2D>";
  }
  Zelvo::XMLNode node;
  ASSERT_TRUE(node.load(animations + L"</ANIMATIONS>", 1));
  Zelvo::Texture2DAnimationManager::getInstance()->load(node);
}

class TimeEventAnimationTest : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // The library comes before the objects, because Walker refers to its animations by name.
    makeAnimationEventLibrary();
    objects().clear();
    Zelvo::XMLNode root;
    ASSERT_TRUE(
        root.load(L"<OBJECTS><OBJEKTE>"
                  L"<RENDER_OBJECT NAME=\"Walker\"><ANIMATIONS> \"|AnimEvWalk|\" "
                  L"\"|AnimEvWave|\" \"|AnimEvSit|\" </ANIMATIONS></RENDER_OBJECT>"
                  L"<RENDER_OBJECT NAME=\"Plain\"/>"
                  L"</OBJEKTE></OBJECTS>",
                  1));
    objects().load(root);
  }
  // Objects go first, then the base class clears the events and takes out the counters and host.
  void TearDown() override {
    objects().clear();
    ScriptTest::TearDown();
  }

  static TimeRenderObjectManager& objects() { return *TimeRenderObjectManager::getInstance(); }
  // A bundle whose source is the named object; the events under test act on that source.
  static TimeEventParams from(const wchar_t* source) {
    return TimeEventParams(objects().findObject(source));
  }
  // The name, state and place of the walker's running animation, e.g.
  // "AnimEvWave playing reversed speed 2 at 3".
  static std::wstring running() {
    const Zelvo::Texture2DAnimation* animation =
        objects().findObject(L"Walker")->getActualAnimation();
    if (!animation) {
      return L"none";
    }
    return animation->getName() + (animation->isPlaying() ? L" playing" : L" stopped") +
           (animation->isReversed() ? L" reversed" : L"") + L" speed " +
           number(animation->getSpeed()) + L" at " + number(animation->getPosition());
  }

  // As a member it is made before SetUp and destroyed after TearDown, so it spans the loading, the
  // calls and the clearing.
  TimeManagement::TimeLevelScriptBinding script_;
};

TEST_F(TimeEventAnimationTest, SwitchesByNameOrNumberAndDrivesTheAnimationItRuns) {
  // The trailing space separates this attribute from those appended to it.
  const std::wstring source = L"OBJECT_MODE=\"4\" ";
  load(event(L"Wave", L"ANIMATION",
             source + L"ANIMATION_NAME=\"AnimEvWave\" PLAY=\"1\" SET_SPEED=\"2\" REVERSE=\"1\"") +
       event(L"ToEnd", L"ANIMATION", source + L"REWIND=\"-1\"") +
       event(L"Flip", L"ANIMATION", source + L"REVERSE=\"0\" PLAY=\"-1\" REWIND=\"1\"") +
       event(L"Third", L"ANIMATION", source + L"ANIMATION_NUMBER=\"2\" PLAY=\"1\"") +
       event(L"NameWins", L"ANIMATION",
             source + L"ANIMATION_NAME=\"AnimEvWalk\" ANIMATION_NUMBER=\"1\"") +
       event(L"Missing", L"ANIMATION", source + L"ANIMATION_NAME=\"Nowhere\" PLAY=\"1\""));
  struct Step {
    const wchar_t* event;
    std::wstring after;
  };
  // The steps share one Walker, so their order matters. ToEnd only rewinds to the last frame, 3,
  // and keeps the direction, speed and playing state that Wave set. Flip then stops at 0 and drops
  // the reversal. Third counts from 0, so number 2 is AnimEvSit, which still has speed 20 because
  // Wave changed only its own animation. NameWins gives both a name and number 1, which would be
  // AnimEvWave, and ends on the named AnimEvWalk.
  const Step steps[] = {
      {L"Wave", L"AnimEvWave playing reversed speed 2 at 0"},
      {L"ToEnd", L"AnimEvWave playing reversed speed 2 at 3"},
      {L"Flip", L"AnimEvWave stopped speed 2 at 0"},
      {L"Third", L"AnimEvSit playing speed 20 at 0"},
      {L"NameWins", L"AnimEvWalk stopped speed 20 at 0"},
  };
  for (const Step& step : steps) {
    // Nothing updates the objects between calls, so the positions come from the events alone, even
    // while an animation plays.
    EXPECT_TRUE(call(step.event, from(L"Walker")));
    EXPECT_EQ(running(), step.after) << platform::win32::toUtf8(step.event);
  }
  // An unknown name keeps the animation that runs; a target without
  // animations is passed over.
  EXPECT_TRUE(call(L"Missing", from(L"Walker")));
  // Only the switch is skipped: PLAY still applies, so AnimEvWalk goes from stopped to playing.
  EXPECT_EQ(running(), L"AnimEvWalk playing speed 20 at 0");
  EXPECT_TRUE(call(L"Wave", from(L"Plain")));
  // Wave would have set speed 2 and reversed, so the unchanged text shows that Walker was not
  // touched.
  EXPECT_EQ(running(), L"AnimEvWalk playing speed 20 at 0");
}

}  // namespace
}  // namespace script_test
