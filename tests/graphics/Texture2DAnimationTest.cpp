/*
 * Pins down how an animation turns a position, a play type and a frame list into the frame it
 * shows. Animations are built from XML text, moved by update, setPosition or a loaded state, and
 * observed through their position, the sheet cell of the current frame and the signals a recorder
 * collects. The position is a float that a loop lets run on past its frames, so wrapping happens
 * when a frame is looked up, not when time passes. Further tests cover cutting frames from a grid,
 * the order in which texture sources are searched, cloning, saved states and the release of an
 * animation from inside its own signal.
 */
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include <graphics/D3DInterface.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>
#include <graphics/TextureManager.h>

namespace {

using animation_test::AnimationSignalRecorder;
using animation_test::build;
using animation_test::cellOf;
using animation_test::sheetAnimation;
using texture_test::parse;
using Zelvo::Texture2DAnimation;

// Looping is the absence of both flags; the other three values are combinations of the two bits.
constexpr std::uint32_t kLoop = 0;
constexpr std::uint32_t kBounce = Texture2DAnimation::FORWARD_BACKWARD;
constexpr std::uint32_t kOnce = Texture2DAnimation::ONCE;
constexpr std::uint32_t kOnceBounce = kOnce | kBounce;

class Texture2DAnimationTest : public texture_test::DeviceFixture {
 protected:
  // Play type and position straight from a saved state: no signal, no clamp.
  static void place(Texture2DAnimation& animation, std::uint32_t playType, const wchar_t* frame) {
    // The frame is passed as text so that tests can give values no float can hold, such as 1e39.
    // Speed and playing are left out of the state and so keep their values.
    animation.loadState(parse(L"<STATE PLAYTYPE=\"" + std::to_wstring(playType) + L"\" FRAME=\"" +
                              frame + L"\"/>"));
  }
  std::string globalLog() const { return folder.log("logfile.log"); }
};

TEST_F(Texture2DAnimationTest, FrameIndexFollowsThePlayType) {
  struct Case {
    std::uint32_t playType;
    std::vector<const wchar_t*> positions;
    std::vector<int> cells;  // -1: the empty frame
  };
  // With four frames a loop takes 9 to 9 - 8 = 1 and -5 to -5 + 8 = 3, while -0.5 is truncated to
  // 0 before any wrapping. There and back is a cycle of eight steps whose second half counts down
  // as 7 minus the step, so 4 shows cell 3 and 7 shows cell 0.
  const Case cases[] = {
      // A loop wraps both ways; the position is truncated toward zero.
      {kLoop, {L"0", L"3.9", L"4", L"9", L"-0.5", L"-1", L"-5"}, {0, 3, 0, 1, 0, 3, 3}},
      // Forwards and backwards: both turning frames show twice.
      {kBounce,
       {L"0", L"1", L"2", L"3", L"4", L"5", L"6", L"7", L"8", L"9", L"-1"},
       {0, 1, 2, 3, 3, 2, 1, 0, 0, 1, 3}},
      // Held at the ends; one past the end shows nothing.
      {kOnce, {L"3", L"4", L"10", L"-1", L"-10"}, {3, -1, -1, 3, 0}},
      {kOnceBounce, {L"5", L"7", L"100", L"-1", L"-100"}, {2, 0, 3, 3, 0}},
  };
  auto animation = build(sheetAnimation(4));
  for (const Case& c : cases) {
    // The whole row is collected before comparing, so a failure prints the full sequence and not a
    // single wrong cell.
    std::vector<int> shown;
    for (const wchar_t* position : c.positions) {
      place(*animation, c.playType, position);
      shown.push_back(cellOf(animation->getCurrentFrame()));
    }
    EXPECT_EQ(shown, c.cells) << "play type " << c.playType;
  }
}

TEST_F(Texture2DAnimationTest, PositionsBeyondAnyIntegerStillShowAFrame) {
  auto animation = build(sheetAnimation(4));
  for (std::uint32_t playType : {kLoop, kBounce, kOnce, kOnceBounce}) {
    // 1e30 fits a float but no integer type, and 1e39 is beyond the largest float, about 3.4e38.
    // Converting such a value straight to an integer is undefined in C++, so the index has to be
    // bounded before the conversion.
    for (const wchar_t* position : {L"1e30", L"-1e30", L"1e39", L"-1e39"}) {
      place(*animation, playType, position);
      // Index 4 is allowed because it is one past the last of the four frames and stands for the
      // empty frame.
      EXPECT_LE(animation->getCurrentFrameIndex(), 4u) << playType << " " << position;
      EXPECT_NE(animation->getCurrentFrame(), nullptr);
    }
  }
}

// Each update written as "<position>:<cell>", with "!" when outOfRange came.
std::string play(Texture2DAnimation& animation, double dt, int steps) {
  // Listening starts here, so signals from before the first step are not counted.
  AnimationSignalRecorder recorder;
  recorder.listenTo(animation);
  std::ostringstream text;
  for (int i = 0; i < steps; ++i) {
    animation.update(dt);
    // take() hands over the signals since the last call and clears them, which ties the mark to
    // its own step. The stream prints six significant digits, so small float errors from steps of
    // 0.1 do not show in the text.
    text << (i ? " " : "") << animation.getPosition() << ":" << cellOf(animation.getCurrentFrame())
         << (recorder.take().empty() ? "" : "!");
  }
  return text.str();
}

TEST_F(Texture2DAnimationTest, UpdateMovesThePositionBySpeedAndSignalsLeavingTheFrames) {
  struct Case {
    const char* name;
    int frames;
    const wchar_t* attributes;
    double dt;
    int steps;
    const char* expected;
  };
  // Without ANIMSPEED the speed is 20, so 0.1 s moves two frames: the loop of three goes 2, 4, 6,
  // 8 and shows 8 - 6 = 2 at the end. The position is not wrapped back, so a loop that has left
  // its frames signals again at later updates. Here there and back already signals at 8, the cycle
  // length, and a single run there and back is held at 7, the last step of its cycle.
  const Case cases[] = {
      {"loop", 3, L"PLAY=\"1\"", 0.1, 4, "2:2 4:1! 6:0! 8:2!"},
      {"loop backwards", 4, L"PLAY=\"1\" ANIMSPEED=\"-10\"", 0.1, 2, "-1:3! -2:2!"},
      {"forwards and backwards", 4, L"PLAY=\"1\" ANIMSPEED=\"1\" PLAY_TYPE=\"FORWARD_BACKWARD\"",
       1.0, 9, "1:1 2:2 3:3 4:3 5:2 6:1 7:0 8:0! 9:1!"},
      // Held on the last frame, still playing, and signalling again at
      // each step that pushes past the end.
      {"once", 4, L"PLAY=\"1\" PLAY_TYPE=\"ONCE\"", 1.0, 2, "3:3! 3:3!"},
      {"once forwards and backwards", 4,
       L"PLAY=\"1\" ANIMSPEED=\"100\" PLAY_TYPE=\"ONCE FORWARD_BACKWARD\"", 1.0, 1, "7:0!"},
      {"stopped", 4, L"", 1.0, 2, "0:0 0:0"},
  };
  for (const Case& c : cases) {
    auto animation = build(sheetAnimation(c.frames, c.attributes));
    EXPECT_EQ(play(*animation, c.dt, c.steps), c.expected) << c.name;
    // This holds because the playing cases write PLAY first; PLAY_TYPE does not match the searched
    // text, as its fifth character is an underscore.
    EXPECT_EQ(animation->isPlaying(), std::wstring(c.attributes).find(L"PLAY=") == 0) << c.name;
  }
}

TEST_F(Texture2DAnimationTest, SetPositionSignalsOnlyPastTheEndAndHoldsOnceAnimations) {
  struct Case {
    std::uint32_t playType;
    float position;
    float held;
    bool signalled;
  };
  // With four frames the range ends at 4, or at 8 for there and back. A once animation is held at
  // 3 or -3, and one that also returns at 2 * 3 = 6. Whether it signals depends on the requested
  // value, not the held one: 7.5 is pulled back to 6 silently because it lies below 8, while 10
  // signals.
  const Case cases[] = {
      {kLoop, 4.0f, 4.0f, false},  // the end itself is in range here
      {kLoop, 4.5f, 4.5f, true},        {kLoop, -0.5f, -0.5f, true},
      {kLoop, 0.0f, 0.0f, false},       {kBounce, 8.0f, 8.0f, false},
      {kBounce, 8.5f, 8.5f, true},      {kOnce, 10.0f, 3.0f, true},
      {kOnce, -10.0f, -3.0f, true},     {kOnce, 2.5f, 2.5f, false},
      {kOnceBounce, 7.5f, 6.0f, false}, {kOnceBounce, 10.0f, 6.0f, true},
  };
  auto animation = build(sheetAnimation(4));
  AnimationSignalRecorder recorder;
  recorder.listenTo(*animation);
  for (const Case& c : cases) {
    // Resetting through a loaded state raises no signal, so the recorder sees just the setPosition
    // call below.
    place(*animation, c.playType, L"0");
    animation->setPosition(c.position);
    EXPECT_EQ(animation->getPosition(), c.held) << c.playType << " " << c.position;
    EXPECT_EQ(recorder.take(), c.signalled ? "outOfRange" : "") << c.playType << " " << c.position;
  }
}

TEST_F(Texture2DAnimationTest, PlayStopAndRewindSignals) {
  auto animation = build(sheetAnimation(4));
  AnimationSignalRecorder recorder;
  recorder.listenTo(*animation);

  // The second call finds the animation playing already and adds no signal, hence a single
  // "started".
  animation->play();
  animation->play();
  EXPECT_EQ(recorder.take(), "started");
  EXPECT_TRUE(animation->isPlaying());

  // A position inside the frames is silent, so the next take() sees the stop alone.
  animation->setPosition(2.0f);
  animation->stop();
  EXPECT_EQ(recorder.take(), "stopped");
  EXPECT_FALSE(animation->isPlaying());
  EXPECT_EQ(animation->getPosition(), 0.0f);

  animation->setPosition(2.0f);
  animation->stop();  // stopped already: silent, but back at the start
  EXPECT_EQ(recorder.take(), "");
  EXPECT_EQ(animation->getPosition(), 0.0f);

  animation->setPosition(2.0f);
  // Unlike play and stop, rewind signals even when nothing changes: the second call starts from
  // position 0 already.
  animation->rewind();
  animation->rewind();
  EXPECT_EQ(recorder.take(), "rewound rewound");
  EXPECT_EQ(animation->getPosition(), 0.0f);

  // The end is the last frame, 4 - 1 = 3. For there and back it is 2 * 3 = 6, which is step 6 of
  // the cycle and shows cell 7 - 6 = 1. Neither call signals.
  animation->rewindToEnd();
  EXPECT_EQ(animation->getPosition(), 3.0f);
  place(*animation, kBounce, L"0");
  animation->rewindToEnd();
  EXPECT_EQ(animation->getPosition(), 6.0f);
  EXPECT_EQ(cellOf(animation->getCurrentFrame()), 1);
  EXPECT_EQ(recorder.take(), "");

  // A negative speed is kept as given; update then moves the position backwards.
  animation->setSpeed(-5.0f);
  EXPECT_EQ(animation->getSpeed(), -5.0f);
}

// Reads the frames in stored order, independent of position and play type, so a reversed list
// shows up directly.
std::vector<int> cells(const Texture2DAnimation& animation) {
  std::vector<int> result;
  for (unsigned int i = 0; i < animation.getFrameCount(); ++i) {
    result.push_back(cellOf(animation.getFrame(i)));
  }
  return result;
}

TEST_F(Texture2DAnimationTest, ReversingTurnsTheFrameListAround) {
  auto animation = build(sheetAnimation(3));
  // A position away from the start shows that reversing leaves it alone: the frames move beneath
  // it.
  animation->setPosition(1.0f);
  animation->toggleReverse();
  EXPECT_EQ(cells(*animation), (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(animation->isReversed());
  EXPECT_EQ(animation->getPosition(), 1.0f);
  // setReverse names the wanted state while toggleReverse flips it, so repeating the current state
  // must not turn the list again.
  animation->setReverse(true);  // as it is: nothing happens
  EXPECT_EQ(cells(*animation), (std::vector<int>{2, 1, 0}));
  animation->toggleReverse();
  EXPECT_EQ(cells(*animation), (std::vector<int>{0, 1, 2}));
  EXPECT_FALSE(animation->isReversed());

  // Asking for the reverse in the definition has to give the same list and the same flag as
  // toggling afterwards.
  auto fromNode = build(sheetAnimation(3, L"REVERSE=\"1\""));
  EXPECT_EQ(cells(*fromNode), (std::vector<int>{2, 1, 0}));
  EXPECT_TRUE(fromNode->isReversed());
}

TEST_F(Texture2DAnimationTest, AnAnimationWithoutFramesShowsTheEmptyFrame) {
  auto animation = build(L"<ANIMATION_2D NAME=\"Bare\" PLAY=\"1\"/>");
  EXPECT_NE(globalLog().find(" Animation: Bare no Frames assigned!\n"), std::string::npos);
  EXPECT_EQ(animation->getFrameCount(), 0u);
  // getFrame answers null for an index without a frame, while getCurrentFrame gives an empty frame
  // with no texture and a zero rectangle. Code that draws the current frame has to check its
  // texture, not the pointer.
  EXPECT_EQ(animation->getFrame(0), nullptr);
  const Zelvo::AnimationFrame* empty = animation->getCurrentFrame();
  ASSERT_NE(empty, nullptr);
  EXPECT_EQ(empty->texture, nullptr);
  EXPECT_EQ(animation_test::rectText(empty->rect), "0 0 0 0");
  // The position still advances by 20 * 0.1 = 2 a step, and with no frames both steps count as out
  // of range.
  EXPECT_EQ(play(*animation, 0.1, 2), "2:-1! 4:-1!");
}

TEST_F(Texture2DAnimationTest, ReadsSpeedPlayTypeAndPlayFromTheNode) {
  struct Case {
    const wchar_t* attributes;
    std::uint32_t playType;
    float speed;
    bool playing;
  };
  // The play types are plain numbers because saved states store the number: 1 is there and back, 2
  // is once, 3 is both. Words that are not known are ignored without spoiling the known ones
  // beside them, and extra spaces do no harm.
  const Case cases[] = {
      {L"", 0, 20.0f, false},
      {L"PLAY_TYPE=\"ONCE FORWARD_BACKWARD\" ANIMSPEED=\"12.5\"", 3, 12.5f, false},
      {L"PLAY_TYPE=\"once\"", 0, 20.0f, false},  // words are exact
      {L"PLAY_TYPE=\"FORWARD_BACKWARD BOUNCE\" PLAY=\"1\"", 1, 20.0f, true},
      {L"PLAY_TYPE=\"  ONCE \" PLAY=\"0\"", 2, 20.0f, false},
  };
  for (const Case& c : cases) {
    auto animation = build(sheetAnimation(2, c.attributes));
    EXPECT_EQ(animation->getPlayType(), c.playType) << testing::PrintToString(c.attributes);
    EXPECT_EQ(animation->getSpeed(), c.speed) << testing::PrintToString(c.attributes);
    EXPECT_EQ(animation->isPlaying(), c.playing) << testing::PrintToString(c.attributes);
    EXPECT_EQ(animation->getName(), L"Anim");
  }
}

TEST_F(Texture2DAnimationTest, FrameGridCutsCellsRowByRow) {
  struct Case {
    const char* name;
    const wchar_t* frameParams;  // null: no "FRAME_PARAMS" at all
    std::vector<std::string> rects;
  };
  // Cell i lies in column i % columns and row i / columns, each step being the size of the start
  // rectangle. With two columns cell 4 is column 0, row 2, so 0 0 64 32 moves down by 64 to 0 64
  // 64 96. Cells are not clipped to the texture, and reversing happens after cutting, so the last
  // cell comes first.
  const Case cases[] = {
      {"five in two columns",
       L"ANZ_FRAMES=\"5\" SPALTEN=\"2\" RECT_START=\"0 0 64 32\"",
       {"0 0 64 32", "64 0 128 32", "0 32 64 64", "64 32 128 64", "0 64 64 96"}},
      {"reversed",
       L"ANZ_FRAMES=\"3\" SPALTEN=\"2\" REVERSE=\"1\" RECT_START=\"0 0 10 10\"",
       {"0 10 10 20", "10 0 20 10", "0 0 10 10"}},
      {"no columns count as one",
       L"ANZ_FRAMES=\"3\" SPALTEN=\"0\" RECT_START=\"0 0 8 8\"",
       {"0 0 8 8", "0 8 8 16", "0 16 8 24"}},
      {"negative columns",
       L"ANZ_FRAMES=\"2\" SPALTEN=\"-3\" RECT_START=\"4 4 8 8\"",
       {"4 4 8 8", "4 8 8 12"}},
      {"start given in part", L"RECT_START=\"8 4\"", {"8 4 64 64"}},
      {"whole texture by default", L"ANZ_FRAMES=\"2\" SPALTEN=\"2\"", {"0 0 64 64", "64 0 128 64"}},
      {"no frame parameters", nullptr, {"0 0 64 64"}},
      {"no frames", L"ANZ_FRAMES=\"0\"", {}},
      {"fewer than none", L"ANZ_FRAMES=\"-2\"", {}},
      // Cells beyond what a rectangle holds stop at its edge.
      {"huge",
       L"ANZ_FRAMES=\"2\" SPALTEN=\"2\" RECT_START=\"2000000000 0 2100000000 1\"",
       {"2000000000 0 2100000000 1", "2100000000 0 2147483647 1"}},
  };
  for (const Case& c : cases) {
    // Null leaves the whole node out, which is a different case from a node without attributes.
    const std::wstring params =
        c.frameParams ? L"<FRAME_PARAMS " + std::wstring(c.frameParams) + L"/>" : L"";
    auto animation = build(L"<ANIMATION_2D NAME=\"Grid\">" + animation_test::kSheetTextures +
                           L"<FRAMES TEXTUR=\"Sheet\">" + params + L"</FRAMES></ANIMATION_2D>");
    EXPECT_EQ(animation_test::frameRects(*animation), c.rects) << c.name;
  }
}

// A frame count from data is bounded: two billion frames would take more
// memory than there is.
TEST_F(Texture2DAnimationTest, FrameGridCutsAtMostItsLargestCount) {
  // The limit itself, one more, and the largest 32-bit integer all have to end at the same count.
  for (const wchar_t* count : {L"4096", L"4097", L"2147483647"}) {
    auto animation = build(L"<ANIMATION_2D NAME=\"Grid\">" + animation_test::kSheetTextures +
                           L"<FRAMES TEXTUR=\"Sheet\"><FRAME_PARAMS ANZ_FRAMES=\"" + count +
                           L"\" SPALTEN=\"64\"/></FRAMES></ANIMATION_2D>");
    EXPECT_EQ(animation->getFrameCount(), 4096u) << testing::PrintToString(count);
  }
  // The message quotes the count that was asked for, so the faulty definition can be found from
  // the log.
  EXPECT_NE(globalLog().find("FRAME_PARAMS: ANZ_FRAMES=\"2147483647\" is more than 4096; only so "
                             "many frames are cut"),
            std::string::npos);
}

TEST_F(Texture2DAnimationTest, TexturesAreFoundInOwnThenLibraryThenDeviceTextures) {
  const std::wstring grid = L"<FILE FILENAME=\"data\\textures\\grid.png\"/>";
  Zelvo::TextureManager& library = Zelvo::Texture2DAnimationManager::getInstance()->textures;
  Zelvo::TextureManager& device = *Zelvo::D3DInterface::getInstance()->getTextureManager();
  const Zelvo::TextureSizeLimits limits(0, 0xFFFFFFFF, true, true);
  // Two of the names exist in two places at once, so the texture a frame receives tells which
  // source was searched first.
  library.load(
      parse(L"<T><TEXTUR2D NAME=\"OwnAndLibrary\">" + grid +
            L"</TEXTUR2D><TEXTUR2D NAME=\"LibraryAndDevice\">" + grid + L"</TEXTUR2D></T>"),
      limits);
  device.load(parse(L"<T><TEXTUR2D NAME=\"LibraryAndDevice\">" + grid +
                    L"</TEXTUR2D><TEXTUR2D NAME=\"DeviceOnly\">" + grid + L"</TEXTUR2D></T>"),
              limits);

  auto animation = build(
      L"<ANIMATION_2D NAME=\"Lookup\" TEXTURE_FILE=\"data\\menu\\menu.tex\">"
      L"<TEXTURES><TEXTUR2D NAME=\"OwnAndLibrary\">" +
      grid +
      L"</TEXTUR2D></TEXTURES>"
      L"<FRAMES TEXTUR=\"OwnAndLibrary\"/>"
      L"<FRAMES TEXTUR=\"LibraryAndDevice\"/>"
      L"<FRAMES TEXTUR=\"DeviceOnly\"/>"
      L"<FRAMES TEXTUR=\"Nowhere\"/>"
      L"<FRAMES/>"
      L"<FRAMES TEXTUR=\"GridCut\"/>"  // from the TEXTURE_FILE
      L"<FRAMES TEXTUR=\"GridShared\"><FRAME_PARAMS ANZ_FRAMES=\"2\" SPALTEN=\"2\"/></FRAMES>"
      L"</ANIMATION_2D>");
  // Seven FRAMES nodes give six frames: the two without a usable texture add none, and the last
  // node is cut into two.
  ASSERT_EQ(animation->getFrameCount(), 6u);
  // Returns a bare pointer and takes no reference, so the count checked at the end is not
  // disturbed.
  auto textureOf = [&](unsigned int i) { return animation->getFrame(i)->texture.get(); };
  // The library has a texture of this name too, so being different from it means the animation's
  // own one won.
  EXPECT_NE(textureOf(0), library.getTexture2D(L"OwnAndLibrary"));
  EXPECT_EQ(textureOf(1), library.getTexture2D(L"LibraryAndDevice"));
  EXPECT_EQ(textureOf(2), device.getTexture2D(L"DeviceOnly"));
  EXPECT_EQ(textureOf(3)->getName(), L"GridCut");
  // A part that shares its parent's texture is cut from its own rectangle.
  EXPECT_EQ(animation_test::frameRects(*animation),
            (std::vector<std::string>{"0 0 64 64", "0 0 64 64", "0 0 64 64", "0 0 20 8",
                                      "10 5 30 13", "30 5 50 13"}));
  // The missing one and the one without a name.
  const std::string log = globalLog();
  const std::string line = " Animation: Lookup no Texture assigned!\n";
  // The line must appear twice, so the second search starts just behind the first hit.
  const auto first = log.find(line);
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(log.find(line, first + 1), std::string::npos);
  EXPECT_TRUE(logHas("ZelvoTextureManager.log", "2DTexture \"Nowhere\" nicht gefunden"));
  // The own textures went with the construction: the frame holds the last
  // reference.
  EXPECT_EQ(textureOf(0)->getRefCount(), 1);
}

TEST_F(Texture2DAnimationTest, ClonesCopyStateAndShareTexturesButNotListeners) {
  // The values differ from the defaults, so a clone that was merely built fresh would fail the
  // checks below.
  auto prototype = build(sheetAnimation(3, L"PLAY_TYPE=\"ONCE\" ANIMSPEED=\"12\" PLAY=\"1\""));
  prototype->setPosition(2.0f);
  prototype->toggleReverse();
  AnimationSignalRecorder recorder;
  recorder.listenTo(*prototype);
  Zelvo::Texture2D* sheet = prototype->getFrame(0)->texture.get();
  // Taken before cloning as the baseline: the clone adds one reference for each of its three
  // frames and gives them back when it goes.
  const int references = sheet->getRefCount();

  animation_test::Held<> clone(prototype->clone());
  EXPECT_EQ(clone->getName(), L"Anim");
  EXPECT_NE(clone->getID(), prototype->getID());
  EXPECT_EQ(clone->getRefCount(), 1);
  EXPECT_EQ(clone->getPlayType(), kOnce);
  EXPECT_EQ(clone->getSpeed(), 12.0f);
  EXPECT_EQ(clone->getPosition(), 2.0f);
  EXPECT_TRUE(clone->isPlaying());
  EXPECT_TRUE(clone->isReversed());
  EXPECT_EQ(cells(*clone), (std::vector<int>{2, 1, 0}));
  EXPECT_EQ(clone->getFrame(0)->texture, sheet);
  EXPECT_EQ(sheet->getRefCount(), references + 3);

  // Stopping rewinds the clone and the update then leaves it still; neither may reach the
  // prototype's listener or its position.
  clone->stop();
  clone->update(1.0);
  EXPECT_EQ(recorder.take(), "");  // the clone's signals are its own
  EXPECT_TRUE(prototype->isPlaying());
  EXPECT_EQ(prototype->getPosition(), 2.0f);
  clone.reset();
  EXPECT_EQ(sheet->getRefCount(), references);
}

// The attributes of a node in the order they were written.
std::string attributeText(Zelvo::XMLNode& node) {
  std::ostringstream bytes;
  node.writeUTF16(bytes, 0);
  std::string text;
  // UTF-16 takes two bytes for these characters. Keeping the first of each pair gives readable
  // text for plain ASCII written low byte first.
  for (std::size_t i = 0; i < bytes.str().size(); i += 2) {
    text += bytes.str()[i];
  }
  return text;
}

TEST_F(Texture2DAnimationTest, StateIsSavedAndLoadedAsFourAttributes) {
  auto animation =
      build(sheetAnimation(4, L"PLAY_TYPE=\"ONCE FORWARD_BACKWARD\" ANIMSPEED=\"12.5\""));
  animation->play();
  // 2.5 lies below 6, where a once there and back animation of four frames is held, so it is
  // stored unchanged.
  animation->setPosition(2.5f);
  Zelvo::XMLNode state(L"STATE");
  animation->saveState(state);
  const std::string text = attributeText(state);
  const auto at = [&text](const char* key) { return text.find(key); };
  // The closing quote is left off the fractional numbers, so the number of digits written after
  // them does not matter. A missing left-hand key gives npos, which is not less than anything, and
  // fails.
  EXPECT_LT(at("PLAY=\"1\""), at("SPEED=\"12.5"));
  EXPECT_LT(at("SPEED="), at("PLAYTYPE=\"3\""));
  EXPECT_LT(at("PLAYTYPE="), at("FRAME=\"2.5"));

  // Built with default speed and play type and not playing, so the values checked below can come
  // from the loaded state alone.
  auto restored = build(sheetAnimation(4));
  AnimationSignalRecorder recorder;
  recorder.listenTo(*restored);
  restored->loadState(state);
  EXPECT_TRUE(restored->isPlaying());
  EXPECT_EQ(recorder.take(), "");  // playing without "started"
  EXPECT_EQ(restored->getSpeed(), 12.5f);
  EXPECT_EQ(restored->getPlayType(), kOnceBounce);
  EXPECT_EQ(restored->getPosition(), 2.5f);

  restored->loadState(parse(L"<STATE SPEED=\"3\"/>"));  // the others stay
  EXPECT_EQ(restored->getSpeed(), 3.0f);
  EXPECT_TRUE(restored->isPlaying());
  EXPECT_EQ(restored->getPlayType(), kOnceBounce);
  EXPECT_EQ(restored->getPosition(), 2.5f);
}

// A level object that removes itself when its animation leaves its frames
// (its event ends the object, and the object drops its animation).
struct SelfRemover : sigslot::has_slots<> {
  void onOutOfRange(Texture2DAnimation& animation) {
    // This may drop the last reference and destroy the animation, so the handler touches nothing
    // but its own member afterwards.
    animation.release();
    removed = true;
  }
  bool removed = false;
};

TEST_F(Texture2DAnimationTest, ALastUserMayLetGoFromInsideOutOfRange) {
  // Held by a bare pointer because the handler gives up this single reference; an owning holder
  // would release it a second time.
  auto* animation =
      new Texture2DAnimation(parse(sheetAnimation(2, L"PLAY=\"1\" PLAY_TYPE=\"ONCE\"")),
                             Zelvo::Texture2DAnimationManager::getInstance()->getTextureSources());
  SelfRemover owner;
  animation->outOfRange.connect(&owner, &SelfRemover::onOutOfRange);
  // The pointer dangles after this call, so the test asks the owner what happened and not the
  // animation. Inside update nothing of the object may be used once the signal has been sent.
  animation->update(1.0);  // 20 frames on: out of range, and gone afterwards
  EXPECT_TRUE(owner.removed);
}

}  // namespace
