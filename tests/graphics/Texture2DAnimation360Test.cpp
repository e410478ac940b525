/*
 * Checks an animation that holds one set of frames per angle and shows the set nearest to the
 * angle it is given. The tests build it from XML with build360, turn or clone it, and tell from
 * the grid cell or texture name of the current frame which set was chosen. The sets come either
 * from ANGLE elements, which name a texture in the shared library, or from LOAD_PARAMS, which
 * makes them from numbered image files. SetUp has to fill the library before an animation with
 * ANGLE elements is built. Refusals are checked by the sets that result and by the global log.
 */
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimationTestSupport.h"
#include <graphics/Texture2DAnimation360.h>
#include <graphics/Texture2DAnimationManager.h>

namespace {

using animation_test::build;
using animation_test::cellOf;
using animation_test::Held;
using texture_test::parse;
using Zelvo::Texture2DAnimation360;

// Supplies the XML pieces from which the tests put together their animations, along with the image
// files and the log they need.
class Texture2DAnimation360Test : public texture_test::DeviceFixture {
 protected:
  // The base class sets up first, since loading a texture needs its device. "AngleSheet" must be
  // in the library before build360 runs, or the sets made by angleSet() would find no texture.
  void SetUp() override {
    DeviceFixture::SetUp();
    // Angle sets find their textures in the library (or the device
    // interface's), never among the animation's own.
    Zelvo::Texture2DAnimationManager::getInstance()->textures.load(
        parse(L"<T><TEXTUR2D NAME=\"AngleSheet\">"
              L"<FILE FILENAME=\"data\\textures\\grid.png\"/></TEXTUR2D></T>"),
        Zelvo::TextureSizeLimits(0, 0xFFFFFFFF, true, true));
  }

  // A set at `angle` with one frame showing grid cell `cell`.
  static std::wstring angleSet(const wchar_t* angle, int cell) {
    // Cells are 16 x 16 pixels, numbered row by row with four to a row. Cell 6 has left 16 × 2 =
    // 32 and top 16 × 1 = 16, so its rectangle is "32 16 48 32".
    const int left = 16 * (cell % 4);
    const int top = 16 * (cell / 4);
    return L"<ANGLE ANGLE=\"" + std::wstring(angle) +
           L"\"><FRAMES TEXTUR=\"AngleSheet\"><FRAME_PARAMS RECT_START=\"" + std::to_wstring(left) +
           L" " + std::to_wstring(top) + L" " + std::to_wstring(left + 16) + L" " +
           std::to_wstring(top + 16) + L"\"/></FRAMES></ANGLE>";
  }

  // `attributes` lands inside the opening tag and `inside` between the tags. Without an ANGLE
  // attribute no set is chosen at loading. The name "Car" reappears in the log lines that the
  // tests search for.
  static Held<Texture2DAnimation360> build360(const std::wstring& inside,
                                              const std::wstring& attributes = L"") {
    return build<Texture2DAnimation360>(L"<ANIMATION_2D NAME=\"Car\" TYPE=\"360\" " + attributes +
                                        L">" + inside + L"</ANIMATION_2D>");
  }

  // Sets at 0, 90, 180 and 270 degrees showing cells 0 to 3.
  static std::wstring fourSets() {
    return angleSet(L"0", 0) + angleSet(L"90", 1) + angleSet(L"180", 2) + angleSet(L"270", 3);
  }

  // The same image is stored under each name, so a test that uses these files tells them apart by
  // texture name, not by cell.
  void installCarImages(const std::vector<std::string>& names) const {
    for (const std::string& name : names) {
      folder.write("data/car/" + name, testData("grid.png"));
    }
  }

  std::string globalLog() const { return folder.log("logfile.log"); }
};

// Nearness is the plain difference between the angle, brought into 0 to 360, and the set's angle.
// At 350 the set at 0 is only 10 degrees away around the circle, but the plain difference is 350,
// so the set at 270 wins with 80.
TEST_F(Texture2DAnimation360Test, SetAngleChoosesTheNearestSetWithoutWrapping) {
  struct Case {
    float angle;
    float stored;
    int cell;
  };
  const Case cases[] = {
      {90.0f, 90.0f, 1},   {-30.0f, 330.0f, 3},  // 60 from 270, 330 from 0
      {365.0f, 5.0f, 0},   {225.0f, 225.0f, 2},  // as near to 180 as to 270: the first wins
      {350.0f, 350.0f, 3},                       // 340 from 0
      {720.0f, 0.0f, 0},   {-720.5f, 359.5f, 3}, {NAN, 0.0f, 0},  // nonsense angles count as 0
      {INFINITY, 0.0f, 0},
  };
  // One animation goes through all the rows, so each call also has to replace the set chosen by
  // the one before.
  auto car = build360(fourSets());
  for (const Case& c : cases) {
    car->setAngle(c.angle);
    EXPECT_FLOAT_EQ(car->getAngle(), c.stored) << c.angle;
    EXPECT_EQ(cellOf(car->getCurrentFrame()), c.cell) << c.angle;
  }
  // A float this large does not change when 360 is added, so stepping up a turn at a time would
  // never end. The exact remainder does not matter here, only that it lies in the range from 0 up
  // to but not including 360.
  car->setAngle(-1e30f);  // far below: still one step, still in range
  EXPECT_GE(car->getAngle(), 0.0f);
  EXPECT_LT(car->getAngle(), 360.0f);
}

TEST_F(Texture2DAnimation360Test, SetAngleKeepsThePlayState) {
  auto car = build360(fourSets(),
                      L"ANGLE=\"0\" PLAY=\"1\" ANIMSPEED=\"7\" PLAY_TYPE=\"FORWARD_BACKWARD\"");
  // Position and direction are changed after loading, so the checks below prove that setAngle
  // keeps the current state and does not go back to what the XML gave.
  car->setPosition(0.5f);
  car->toggleReverse();
  car->setAngle(180.0f);
  EXPECT_TRUE(car->isPlaying());
  EXPECT_TRUE(car->isReversed());
  EXPECT_EQ(car->getSpeed(), 7.0f);
  EXPECT_EQ(car->getPlayType(), Zelvo::Texture2DAnimation::FORWARD_BACKWARD);
  EXPECT_EQ(car->getPosition(), 0.5f);
  // Asserted because the next line dereferences it: getCurrentSet() is null while no set is
  // chosen.
  ASSERT_NE(car->getCurrentSet(), nullptr);
  EXPECT_EQ(car->getCurrentSet()->angle, 180.0f);
}

TEST_F(Texture2DAnimation360Test, WithoutAnAngleTheTopLevelFramesShowButAClonePicksASet) {
  // The rectangle at (48, 48) is cell 15, which neither angle set uses, so the cell shown tells
  // top-level frames from a set's frames.
  const std::wstring topLevel =
      animation_test::kSheetTextures +
      L"<FRAMES TEXTUR=\"Sheet\"><FRAME_PARAMS RECT_START=\"48 48 64 64\"/></FRAMES>";
  auto car = build360(topLevel + angleSet(L"0", 0) + angleSet(L"90", 1));
  EXPECT_EQ(car->getCurrentSet(), nullptr);
  EXPECT_EQ(cellOf(car->getCurrentFrame()), 15);
  EXPECT_EQ(car->getFrameSets().size(), 2u);

  // Cloning selects a set by the angle, which is 0 here, even though the prototype had none
  // selected. The clone therefore shows cell 0 where its prototype shows cell 15.
  Held<Texture2DAnimation360> clone(car->clone());
  ASSERT_NE(clone->getCurrentSet(), nullptr);
  EXPECT_EQ(clone->getCurrentSet()->angle, 0.0f);
  EXPECT_EQ(cellOf(clone->getCurrentFrame()), 0);
  EXPECT_EQ(clone->getFrameSets().size(), 2u);

  // With an angle the set replaces the top-level frames; the copy follows.
  auto turned = build360(topLevel + angleSet(L"0", 0) + angleSet(L"90", 1), L"ANGLE=\"80\"");
  // 80 is 10 from the set at 90 and 80 from the set at 0. The frame count of 1 on the next line
  // shows that the set's frame took the place of the top-level one; added to it, there would be
  // two.
  EXPECT_EQ(cellOf(turned->getCurrentFrame()), 1);
  EXPECT_EQ(turned->getFrameCount(), 1u);
  Held<Texture2DAnimation360> turnedClone(turned->clone());
  EXPECT_EQ(turnedClone->getAngle(), 80.0f);
  EXPECT_EQ(cellOf(turnedClone->getCurrentFrame()), 1);
}

// With no sets to choose from, cloning must not empty the frame list: the three top-level frames
// stay.
TEST_F(Texture2DAnimation360Test, ACloneWithoutSetsKeepsTheFramesItCopied) {
  auto plain = build360(animation_test::kSheetTextures + animation_test::sheetFrames(3));
  Held<Texture2DAnimation360> clone(plain->clone());
  EXPECT_EQ(clone->getCurrentSet(), nullptr);
  EXPECT_EQ(clone->getFrameCount(), 3u);
}

TEST_F(Texture2DAnimation360Test, SetsAreKeptInOrderEvenWhenEmpty) {
  // Both sets are 5 degrees from 40, so the order in the XML decides.
  auto twins = build360(angleSet(L"45", 5) + angleSet(L"45", 6), L"ANGLE=\"40\"");
  EXPECT_EQ(cellOf(twins->getCurrentFrame()), 5);  // the first of two equally near

  // An "ANGLE" without frames is a set all the same, and can be chosen.
  auto hollow = build360(L"<ANGLE ANGLE=\"10\"/>" + angleSet(L"200", 2), L"ANGLE=\"0\"");
  ASSERT_EQ(hollow->getFrameSets().size(), 2u);
  ASSERT_NE(hollow->getCurrentSet(), nullptr);
  EXPECT_EQ(hollow->getCurrentSet()->angle, 10.0f);
  EXPECT_EQ(hollow->getFrameCount(), 0u);
  // With no frames at all, getCurrentFrame() still returns a frame that can be dereferenced; its
  // texture is null, and a caller has to check for that.
  EXPECT_EQ(hollow->getCurrentFrame()->texture, nullptr);
}

// "OwnSheet" exists only among the animation's own textures, so the lookup for the angle set
// fails. The set is kept with no frames, and the failure is logged.
TEST_F(Texture2DAnimation360Test, AngleSetsDoNotSeeTheAnimationsOwnTextures) {
  auto car = build360(
      L"<TEXTURES><TEXTUR2D NAME=\"OwnSheet\">"
      L"<FILE FILENAME=\"data\\textures\\grid.png\"/></TEXTUR2D></TEXTURES>"
      L"<FRAMES TEXTUR=\"OwnSheet\"/>"
      L"<ANGLE ANGLE=\"0\"><FRAMES TEXTUR=\"OwnSheet\"/></ANGLE>",
      L"ANGLE=\"0\"");
  ASSERT_EQ(car->getFrameSets().size(), 1u);
  EXPECT_TRUE(car->getFrameSets()[0].frames.empty());
  EXPECT_NE(globalLog().find(" Animation: Car no Texture assigned!\n"), std::string::npos);
}

// The texture names in frame order. It dereferences each frame's texture, so it suits sets whose
// frames all have one.
std::vector<std::wstring> textureNames(const Zelvo::AnimationFrameSet& set) {
  std::vector<std::wstring> names;
  for (const Zelvo::AnimationFrame& frame : set.frames) {
    names.push_back(frame.texture->getName());
  }
  return names;
}

TEST_F(Texture2DAnimation360Test, LoadParamsMakeASetPerAngleFromNumberedFiles) {
  // Of the twelve names that six angles with two files each produce, nine exist: both files for 0
  // to 270, the second one for 360 and none for 450.
  installCarImages({"car_0_0.png", "car_0_1.png", "car_90_0.png", "car_90_1.png", "car_180_0.png",
                    "car_180_1.png", "car_270_0.png", "car_270_1.png", "car_360_1.png"});
  // Five angles, but the last has only its second file.
  auto car = build360(
      L"<LOAD_PARAMS FILE=\"data\\car\\car_%d_%d.png\" START_ANGLE=\"0\" INC_ANGLE=\"90\" "
      L"ANZ_ANGLES=\"6\" ANZ_FRAMES=\"2\"/>",
      L"ANGLE=\"100\"");
  const auto& sets = car->getFrameSets();
  // An angle with no file gets no set, so the list can be shorter than ANZ_ANGLES.
  ASSERT_EQ(sets.size(), 5u);  // 450 degrees has no file at all
  for (std::size_t j = 0; j < 4; ++j) {
    const std::wstring angle = std::to_wstring(90 * j);
    EXPECT_EQ(sets[j].angle, 90.0f * static_cast<float>(j));
    EXPECT_EQ(textureNames(sets[j]),
              (std::vector<std::wstring>{L"data\\car\\car_" + angle + L"_0.png",
                                         L"data\\car\\car_" + angle + L"_1.png"}));
  }
  // A missing file is skipped and leaves no gap, so the file numbered 1 becomes frame 0 of this
  // set.
  EXPECT_EQ(textureNames(sets[4]), std::vector<std::wstring>{L"data\\car\\car_360_1.png"});
  // Each texture belongs to its frame alone.
  EXPECT_EQ(sets[0].frames[0].texture->getRefCount(), 1);
  // 100 is nearest to 90, the second set. Comparing addresses shows that the current set is an
  // element of the list itself and not a copy.
  EXPECT_EQ(car->getCurrentSet(), &sets[1]);
  EXPECT_EQ(car->getFrame(1)->texture->getName(), L"data\\car\\car_90_1.png");
}

TEST_F(Texture2DAnimation360Test, LoadParamsCutEachFileAsTheFrameParametersSay) {
  installCarImages({"car_0_0.png"});
  struct Case {
    const char* name;
    const wchar_t* frameParams;
    std::vector<std::string> rects;
  };
  // Without RECT_START a frame is the whole 64 x 64 texture, repeated unchanged when several are
  // asked for. SPALTEN 0 acts as one column: the rectangle moves down by its height of 16 each
  // time. A RECT_START with one number sets the left edge and leaves the rest at 0; nothing is
  // filled in from the texture's size.
  const Case cases[] = {
      {"whole texture", L"", {"0 0 64 64"}},
      {"whole texture, repeated",
       L"<FRAME_PARAMS ANZ_FRAMES=\"2\" SPALTEN=\"2\"/>",
       {"0 0 64 64", "0 0 64 64"}},
      {"grid",
       L"<FRAME_PARAMS ANZ_FRAMES=\"3\" SPALTEN=\"0\" RECT_START=\"0 0 32 16\"/>",
       {"0 0 32 16", "0 16 32 32", "0 32 32 48"}},
      {"start given in part", L"<FRAME_PARAMS RECT_START=\"8\"/>", {"8 0 0 0"}},
  };
  for (const Case& c : cases) {
    // START_ANGLE and INC_ANGLE are left out, and the file for angle 0 is found all the same, so
    // the series starts at 0 by default.
    auto car = build360(
        L"<LOAD_PARAMS FILE=\"data\\car\\car_%d_%d.png\" ANZ_ANGLES=\"1\" "
        L"ANZ_FRAMES=\"1\">" +
            std::wstring(c.frameParams) + L"</LOAD_PARAMS>",
        L"ANGLE=\"0\"");
    EXPECT_EQ(animation_test::frameRects(*car), c.rects) << c.name;
  }
}

TEST_F(Texture2DAnimation360Test, LoadParamsRefuseFaultyPatternsAndNames) {
  // The files with a third number and with a percent sign exist so that a missing file cannot be
  // the reason for the result of those patterns.
  installCarImages({"car_0_0.png", "car_0_0_0.png", "100%_0_0.png"});
  struct Case {
    const wchar_t* pattern;
    bool accepted;
  };
  // A pattern needs exactly two integer conversions, one for the angle and one for the file
  // number; "%%" is a plain percent sign and does not count. `accepted` says whether a set
  // results, so it is also false for a valid pattern whose file is missing.
  const Case cases[] = {
      {L"data\\car\\car_%d_%d.png", true},
      {L"data\\car\\car_%hd_%03lu.png", false},  // accepted, but names "car_0_000.png"
      {L"data\\car\\100%%_%i_%x.png", true},
      {L"data\\car\\car_%s_%d.png", false},
      {L"data\\car\\car_%d.png", false},
      {L"data\\car\\car_%d_%d_%d.png", false},
      {L"data\\car\\car_%f_%d.png", false},
      {L"data\\car\\car_%c_%d.png", false},
      {L"data\\car\\car_%*d_%d.png", false},
      {L"data\\car\\car_%d_%d.png%", false},
      {L"data\\car\\car_%wd_%d.png", false},
      {L"", false},
      // Well formed, but every name is longer than a name may be.
      {L"data\\car\\car_%01100d_%d.png", false},
  };
  for (const Case& c : cases) {
    auto car = build360(L"<LOAD_PARAMS FILE=\"" + std::wstring(c.pattern) +
                        L"\" ANZ_ANGLES=\"1\" ANZ_FRAMES=\"1\"/>");
    // PrintToString makes the wide pattern readable in a failure message, which a narrow stream
    // cannot do by itself.
    EXPECT_EQ(car->getFrameSets().size(), c.accepted ? 1u : 0u)
        << testing::PrintToString(c.pattern);
  }
  // Read once after the loop, because the log gathers the messages of all the patterns.
  const std::string log = globalLog();
  EXPECT_NE(log.find(" Animation: Car LOAD_PARAMS: FILE \"data\\car\\car_%s_%d.png\" refused"),
            std::string::npos);
  EXPECT_NE(log.find(" Animation: Car LOAD_PARAMS: file name of 1024 characters or more refused"),
            std::string::npos);
  // A pattern that fits but names missing files leaves no set.
  EXPECT_NE(log.find("data\\car\\car_0_000.png"), std::string::npos);
}

// Each file of a series is looked for: counts from data that would name
// billions of them refuse the series at once instead of running on.
TEST_F(Texture2DAnimation360Test, LoadParamsRefuseSeriesOfTooManyFiles) {
  installCarImages({"car_0_0.png"});
  // Three series in one animation: the first asks for 1.6 × 10^19 files, far beyond 32 bits, the
  // second for 2 × 2049 = 4098, just over the limit of 4096, the third for one. The single set
  // that results shows that a refusal ends its own series and not the loading of those after it.
  auto car = build360(
      L"<LOAD_PARAMS FILE=\"data\\car\\car_%d_%d.png\" ANZ_ANGLES=\"4000000000\" "
      L"ANZ_FRAMES=\"4000000000\"/>"
      L"<LOAD_PARAMS FILE=\"data\\car\\car_%d_%d.png\" ANZ_ANGLES=\"2\" ANZ_FRAMES=\"2049\"/>"
      L"<LOAD_PARAMS FILE=\"data\\car\\car_%d_%d.png\" ANZ_ANGLES=\"1\" ANZ_FRAMES=\"1\"/>");
  EXPECT_EQ(car->getFrameSets().size(), 1u);
  const std::string log = globalLog();
  EXPECT_NE(log.find(" Animation: Car LOAD_PARAMS: 4000000000 angles of 4000000000 files refused: "
                     "more than 4096 files"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("LOAD_PARAMS: 2 angles of 2049 files refused"), std::string::npos);
}

}  // namespace
