/*
 * Exercises the program-wide animation library from loading a file to playing what it holds. The
 * library file is installed for each test, parsed as XML and handed to the manager, whose
 * animations are then looked up by name and compared with the textures in the manager's own store.
 * The manager is a single shared instance, so its contents can outlast a test; the checks
 * therefore filter by name or compare before and after instead of expecting an empty start. Users
 * clone a library animation and play the clone.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include <graphics/Texture2DAnimation360.h>
#include <graphics/Texture2DAnimationManager.h>

namespace {

using animation_test::cellOf;
using animation_test::Held;
using texture_test::parse;
using Zelvo::Texture2DAnimation;
using Zelvo::Texture2DAnimation360;
using Zelvo::Texture2DAnimationManager;

class Texture2DAnimationManagerTest : public texture_test::DeviceFixture {
 protected:
  void SetUp() override {
    DeviceFixture::SetUp();
    // The second path is the place loadLibrary reads from, so the two have to change together.
    install("library.ani", "data/anim/library.ani");
  }

  static Texture2DAnimationManager& library() { return *Texture2DAnimationManager::getInstance(); }

  static void loadLibrary() {
    Zelvo::XMLNode file;
    // A failed ASSERT leaves this helper only, not the calling test, which would then go on with
    // whatever the library already holds.
    ASSERT_TRUE(file.load(L"data\\anim\\library.ani", 0));
    library().load(file);
  }

  // The names of the library file's animations, in list order (the one
  // library of the program may hold others as well).
  static std::vector<std::wstring> namesFromFile() {
    // The order here does not matter. The result follows the library's own order, and a name held
    // twice would appear twice, so comparing it checks order and duplicates together.
    const std::vector<std::wstring> fromFile = {L"Blink", L"Part", L"Spaced", L"Turning"};
    std::vector<std::wstring> result;
    for (const Texture2DAnimation* animation : library().getAnimations()) {
      if (std::find(fromFile.begin(), fromFile.end(), animation->getName()) != fromFile.end()) {
        result.push_back(animation->getName());
      }
    }
    return result;
  }
};

TEST_F(Texture2DAnimationManagerTest, LoadsALibraryFileWithItsTextures) {
  loadLibrary();
  // The second "Blink" was skipped before it was built.
  EXPECT_EQ(namesFromFile(), (std::vector<std::wstring>{L"Blink", L"Part", L"Spaced", L"Turning"}));
  // An animation logs this while being built with a frame whose texture is not found, so a built
  // duplicate would have left it.
  EXPECT_EQ(folder.log("logfile.log").find("Blink no Texture assigned"), std::string::npos);

  Texture2DAnimation* blink = library().getAnimation(L"Blink");
  ASSERT_NE(blink, nullptr);
  EXPECT_EQ(blink->getSpeed(), 10.0f);
  EXPECT_EQ(blink->getPlayType(), Texture2DAnimation::FORWARD_BACKWARD);
  ASSERT_EQ(blink->getFrameCount(), 3u);
  EXPECT_EQ(blink->getFrame(2)->texture, library().textures.getTexture2D(L"LibrarySheet"));

  // A texture from the definition files listed in the library.
  Texture2DAnimation* part = library().getAnimation(L"Part");
  ASSERT_NE(part, nullptr);
  EXPECT_EQ(part->getFrame(0)->texture, library().textures.getTexture2D(L"GridCut"));
  EXPECT_EQ(animation_test::frameRects(*part), std::vector<std::string>{"0 0 20 8"});

  // "360" exactly makes the angle-set kind.
  EXPECT_EQ(dynamic_cast<Texture2DAnimation360*>(library().getAnimation(L"Spaced")), nullptr);
  // The cast gives null for a missing animation as well as for one of the plain kind, so the
  // assertion below covers both.
  auto* turning = dynamic_cast<Texture2DAnimation360*>(library().getAnimation(L"Turning"));
  ASSERT_NE(turning, nullptr);
  EXPECT_EQ(turning->getAngle(), 80.0f);
  EXPECT_EQ(turning->getFrame(0)->texture, library().textures.getTexture2D(L"GridShared"));

  // Names are exact.
  EXPECT_EQ(library().getAnimation(L"blink"), nullptr);
  EXPECT_EQ(library().getAnimation(L"Blink "), nullptr);
}

TEST_F(Texture2DAnimationManagerTest, LoadingALibraryAgainAddsNothing) {
  loadLibrary();
  // These are pointers, so equality after the second load means the same objects in the same
  // order, not rebuilt equals.
  const std::vector<Texture2DAnimation*> first = library().getAnimations();
  loadLibrary();
  EXPECT_EQ(library().getAnimations(), first);
  // The library's reference is the only one.
  EXPECT_EQ(library().getAnimation(L"Blink")->getRefCount(), 1);
}

TEST_F(Texture2DAnimationManagerTest, CreateAnimationBuildsTheKindTheTypeNames) {
  struct Case {
    const wchar_t* type;  // null: no "TYPE"
    bool angleSets;
  };
  // The near misses show that the type is compared whole, with no trimming and no match on a
  // prefix.
  const Case cases[] = {
      {L"360", true}, {L"360 ", false}, {L" 360", false}, {L"36", false}, {nullptr, false},
  };
  const std::size_t before = library().getAnimations().size();
  for (const Case& c : cases) {
    const std::wstring type = c.type ? L" TYPE=\"" + std::wstring(c.type) + L"\"" : L"";
    Held<> animation(library().createAnimation(
        parse(L"<ANIMATION_2D NAME=\"Made\"" + type + L">" + animation_test::kSheetTextures +
              animation_test::sheetFrames(1) + L"</ANIMATION_2D>")));
    EXPECT_EQ(dynamic_cast<Texture2DAnimation360*>(animation.get()) != nullptr, c.angleSets)
        << testing::PrintToString(c.type ? c.type : L"(none)");
    // The count is 1 with the holder in place, so the caller receives the sole reference and the
    // holder adds none.
    EXPECT_EQ(animation->getRefCount(), 1);
  }
  EXPECT_EQ(library().getAnimations().size(), before);  // made, not kept
}

TEST_F(Texture2DAnimationManagerTest, UsersPlayClonesAndLeaveThePrototypeAlone) {
  loadLibrary();
  Texture2DAnimation* prototype = library().getAnimation(L"Blink");
  ASSERT_NE(prototype, nullptr);
  Held<> mine(prototype->clone());
  mine->play();
  // 0.25 s at 10 frames a second gives position 2.5, which is truncated to frame 2.
  mine->update(0.25);  // 10 frames a second
  EXPECT_EQ(cellOf(mine->getCurrentFrame()), 2);
  // Three frames there and back run 0 1 2 2 1 0, so 4.5 is truncated to step 4 and shows frame 1.
  mine->update(0.2);  // position 4.5: on the way back
  EXPECT_EQ(cellOf(mine->getCurrentFrame()), 1);
  EXPECT_FALSE(prototype->isPlaying());
  EXPECT_EQ(prototype->getPosition(), 0.0f);
  EXPECT_EQ(cellOf(prototype->getCurrentFrame()), 0);
}

}  // namespace
