/*
 * Tests how a Spline is built from an XML node: from its control points with defaults and
 * parameter groups, by averaging two source splines, or from the knots of an ASE shape file.
 * fromText() parses a node and builds the spline with the default file order. The ASE tests write
 * their shape files into a work folder first, and the reload tests change such a file and expect
 * the spline to read both its kept node and the file again.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/GOBManager.h>
#include <core/GOBOrder.h>
#include <terrain/splines/Spline.h>
#include <terrain/splines/SplineInterpolators.h>
#include <tests/support/WorkFolder.h>
#include <tests/terrain/splines/SplineTestSupport.h>

namespace {

using spline_test::expectVector;
using spline_test::parseNode;
using Zelvo::Spline;

// Shape files are found in the working folder, as the program finds them.
const Zelvo::GOBOrder* defaultFiles() {
  return Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT");
}

Spline fromText(const std::wstring& text) {
  return Spline(parseNode(text), defaultFiles());
}

TEST(SplineNode, ControlPointsReadDefaultsThenTheirOwnNode) {
  // DEFAULT is applied to each point first, then the point's own children overwrite just what they
  // name. INTERPOL_TYPE entries fill the slots in order, so the second point's first entry lands
  // on the slot the defaults have already filled.
  const Spline spline = fromText(
      LR"(<SPLINE NAME="Weg" LOOP="1" AVERAGE="0">
      <DEFAULT><INTERPOL_TYPE TYPE="CATMULL" PARAM="0.5"> "|POS|" </INTERPOL_TYPE>
               <USERDATA X="4"/></DEFAULT>
      <CONTROLPOINT><POSITION X="1" Y="2" Z="3"/></CONTROLPOINT>
      <CONTROLPOINT><POSITION X="5"/><USERDATA Y="6"/>
        <FLAG><SET> "|3|" </SET></FLAG>
        <INTERPOL_TYPE> "|DIR|" "|USERDATA_Z|" "|WORT|" </INTERPOL_TYPE>
        <INTERPOL_TYPE TYPE="linear"/>
        <INTERPOL_TYPE TYPE="NONE" PARAM="2"> "|NORM_Y|" </INTERPOL_TYPE></CONTROLPOINT>
    </SPLINE>)");
  EXPECT_EQ(spline.getName(), L"Weg");
  EXPECT_TRUE(spline.isLoop());
  EXPECT_FALSE(spline.isAveragingDirections());
  EXPECT_TRUE(spline.isReloadable());
  ASSERT_EQ(spline.getControlPoints().size(), 2u);
  const Zelvo::SplineControlPoint& first = spline.getControlPoints()[0];
  const Zelvo::SplineControlPoint& second = spline.getControlPoints()[1];
  expectVector(first.position, {1, 2, 3}, "first position");
  // X comes from DEFAULT; Y and Z keep the built-in 1.
  expectVector(first.userData, {4, 1, 1}, "user data from the defaults");
  EXPECT_EQ(first.interpolators[0], &Zelvo::interpolateCatmull);
  // POS covers the three lowest channel bits, x, y and z.
  EXPECT_EQ(first.channelMasks[0], 0x7u);
  EXPECT_EQ(first.interpolTypes[0], 3);
  EXPECT_FLOAT_EQ(first.interpolParams[0], 0.5f);

  expectVector(second.position, {5, 0, 0}, "second position");
  expectVector(second.userData, {4, 6, 1}, "user data, own over defaults");
  // Bit 3 is 0x8.
  EXPECT_EQ(second.flags.getWord(), 0x8u);
  // No TYPE: linear with its code; the PARAM of the defaults stays.
  EXPECT_EQ(second.interpolators[0], &Zelvo::interpolateLinear);
  EXPECT_EQ(second.interpolTypes[0], 1);
  // DIR is bits 3 to 5 (0x38) and USERDATA_Z is bit 14 (0x4000); the unknown WORT adds nothing.
  // The POS of the defaults is replaced, not added to.
  EXPECT_EQ(second.channelMasks[0], 0x4038u);
  EXPECT_FLOAT_EQ(second.interpolParams[0], 0.5f);
  // An unknown word: linear, keeping the slot's code; no keywords, mask 0.
  EXPECT_EQ(second.interpolators[1], &Zelvo::interpolateLinear);
  // Type words match by exact case, so the small linear counts as unknown and the untouched slot's
  // code 0 remains.
  EXPECT_EQ(second.interpolTypes[1], 0);
  EXPECT_EQ(second.channelMasks[1], 0u);
  EXPECT_EQ(second.interpolators[2], &Zelvo::interpolateNone);
  EXPECT_EQ(second.channelMasks[2], 0x80u);
  EXPECT_FLOAT_EQ(second.interpolParams[2], 2.0f);
  EXPECT_EQ(second.interpolators[3], nullptr);
}

TEST(SplineNode, OnlyTheFirstFifteenInterpolatorsAreRead) {
  std::wstring text = L"<SPLINE><CONTROLPOINT>";
  // Two entries more than a point has slots; the surplus must be dropped, not written past the
  // array.
  for (int i = 0; i < 17; ++i) {
    text += LR"(<INTERPOL_TYPE TYPE="NONE"> "|POS|" </INTERPOL_TYPE>)";
  }
  text += L"</CONTROLPOINT></SPLINE>";
  const Spline spline = fromText(text);
  ASSERT_EQ(spline.getControlPoints().size(), 1u);
  for (const auto interpolator : spline.getControlPoints()[0].interpolators) {
    EXPECT_EQ(interpolator, &Zelvo::interpolateNone);
  }
}

TEST(SplineNode, ParamGroupsApplyToListedPointsInRange) {
  // Indices 9 and -1 lie outside the three points and are skipped, and point 1, which is not
  // listed, keeps the default 1.
  const Spline spline = fromText(
      LR"(<SPLINE>
      <CONTROLPOINT/><CONTROLPOINT/><CONTROLPOINT/>
      <PARAM_GROUP CONTROL_POINTS="0 2 9 -1"><USERDATA X="7"/></PARAM_GROUP></SPLINE>)");
  ASSERT_EQ(spline.getControlPoints().size(), 3u);
  EXPECT_FLOAT_EQ(spline.getControlPoints()[0].userData.x, 7.0f);
  EXPECT_FLOAT_EQ(spline.getControlPoints()[1].userData.x, 1.0f);
  EXPECT_FLOAT_EQ(spline.getControlPoints()[2].userData.x, 7.0f);
}

// The sources differ in point count, three against two, and only the first is a loop, so a result
// shows which of them it follows.
const wchar_t kSplineNodeSources[] =
    LR"(
    <SPLINE1 LOOP="1"><CONTROLPOINT/><CONTROLPOINT><POSITION X="10"/></CONTROLPOINT>
      <CONTROLPOINT><POSITION X="20"/></CONTROLPOINT></SPLINE1>
    <SPLINE2><CONTROLPOINT><POSITION Z="4"/></CONTROLPOINT>
      <CONTROLPOINT><POSITION X="10" Z="4"/></CONTROLPOINT></SPLINE2>)";

TEST(SplineNode, AveragedPointCountsFollowNumpts) {
  struct Case {
    const wchar_t* numpts;
    std::size_t count;
  };
  // After a first number of 0 the second is the count. 1 gives the three points of SPLINE1 and -1
  // the two of SPLINE2. 25 alone names no count, and like an empty text it yields no points.
  const Case cases[] = {
      {L"0 25", 25}, {L"1", 3}, {L"-1", 2}, {L"25", 0}, {L"", 0},
  };
  for (const Case& c : cases) {
    const Spline spline = fromText(std::wstring(LR"(<SPLINE><AVERAGE NUMPTS=")") + c.numpts +
                                   L"\">" + kSplineNodeSources + L"</AVERAGE></SPLINE>");
    EXPECT_EQ(spline.getControlPoints().size(), c.count) << c.numpts;
    EXPECT_TRUE(spline.isLoop()) << "LOOP of the first source";
  }
  // A count typed far too large is cut, not allocated.
  const Spline huge = fromText(std::wstring(LR"(<SPLINE><AVERAGE NUMPTS="0 4000000000">)") +
                               kSplineNodeSources + L"</AVERAGE></SPLINE>");
  // The cut is at 100000 points.
  EXPECT_EQ(huge.getControlPoints().size(), 100000u);
}

TEST(SplineNode, AveragedPointsLieBetweenTheSources) {
  // The sources run parallel, 4 apart in z, so the averaged points lie at z = 2. SPLINE1 has
  // neither a flag nor LOOP, which makes anything of that kind in the result traceable to SPLINE2.
  const Spline spline = fromText(
      LR"(<SPLINE><AVERAGE NUMPTS="0 2" SAVE_DIST="1" DIST_SCALE="3"
        TAKE_FIRST_AS_DEFAULT="0">
      <SPLINE1><CONTROLPOINT/><CONTROLPOINT><POSITION X="10"/></CONTROLPOINT></SPLINE1>
      <SPLINE2 LOOP="1"><CONTROLPOINT><POSITION Z="4"/><FLAG><SET> "|1|" </SET></FLAG>
        </CONTROLPOINT><CONTROLPOINT><POSITION X="10" Z="4"/></CONTROLPOINT></SPLINE2>
    </AVERAGE><CONTROLPOINT/></SPLINE>)");
  // The node's own CONTROLPOINT is not added to the averaged ones.
  ASSERT_EQ(spline.getControlPoints().size(), 2u);
  expectVector(spline.getControlPoints()[0].position, {0, 0, 2}, "first");
  expectVector(spline.getControlPoints()[1].position, {10, 0, 2}, "second");
  // Half the distance apart, times DIST_SCALE.
  EXPECT_FLOAT_EQ(spline.getControlPoints()[0].userData.x, 6.0f);
  // Bit 1 and the loop both come from SPLINE2, here with TAKE_FIRST_AS_DEFAULT at 0.
  EXPECT_EQ(spline.getControlPoints()[0].flags.getWord(), 0x2u);
  EXPECT_TRUE(spline.isLoop());
}

TEST(SplineNode, AveragingWithOneSourceReadsTheNodesOwnPoints) {
  // Averaging needs two sources. With one, NUMPTS has no effect and the point at x = 3 is read
  // instead, yet LOOP is still taken from the source.
  const Spline spline = fromText(
      LR"(<SPLINE AVERAGE="1"><AVERAGE NUMPTS="1">
      <SPLINE1 LOOP="1" AVERAGE="0"><CONTROLPOINT/><CONTROLPOINT/></SPLINE1></AVERAGE>
      <CONTROLPOINT><POSITION X="3"/></CONTROLPOINT></SPLINE>)");
  ASSERT_EQ(spline.getControlPoints().size(), 1u);
  expectVector(spline.getControlPoints()[0].position, {3, 0, 0}, "own point");
  EXPECT_TRUE(spline.isLoop());
  EXPECT_TRUE(spline.isAveragingDirections()) << "the node's own attribute";
}

class SplineAseTest : public ::testing::Test {
 protected:
  // A member outlives the splines local to a test, so the files are there for as long as a spline
  // may reload.
  testing_support::WorkFolder folder;
};

TEST_F(SplineAseTest, KnotsMakeOrMovePoints) {
  // A knot line holds a number and then x, y and z. The three lines vary the separators, the line
  // ends and the count of trailing tokens, and the numbers are out of order on purpose for the two
  // uses below.
  folder.write("knots.ase",
               "*SHAPEOBJECT {\n"
               "  *SHAPE_VERTEX_KNOT\t3\t1.5\t2.25\t7.75\n"
               "  *SHAPE_VERTEX_KNOT 1 1n2n3\r\n"
               "  *SHAPE_VERTEX_KNOT 2 9 9 9 9 9");
  // Scale comes first, then displacement, both in the file's axes, and a missing third
  // displacement is 0. For knot 3, y is 2.25 * 2 + 0.5 = 5 and becomes the spline's z, while z is
  // 7.75 * 2 = 15.5 and becomes its y.
  const Spline made = fromText(
      LR"(<SPLINE CREATE_FROM_ASE="knots.ase" ASE_FAKTOR="2 2 2"
      ASE_DISPLACE="0 0.5"/>)");
  // Without control points in the node each knot makes one, in file order: knot 3 becomes point 0.
  ASSERT_EQ(made.getControlPoints().size(), 3u);
  // The file's Z is the spline's y.
  expectVector(made.getControlPoints()[0].position, {3.0f, 15.5f, 5.0f}, "tab separated");
  expectVector(made.getControlPoints()[1].position, {2.0f, 6.0f, 4.5f}, "n separated, CR LF");
  expectVector(made.getControlPoints()[2].position, {18.0f, 18.0f, 18.5f}, "extra tokens");

  // With control points in the node the knot number selects the point to move. Knots 2 and 3 find
  // no point and add none.
  const Spline moved = fromText(
      LR"(<SPLINE CREATE_FROM_ASE="knots.ase">
      <CONTROLPOINT><POSITION X="-1"/></CONTROLPOINT><CONTROLPOINT/></SPLINE>)");
  ASSERT_EQ(moved.getControlPoints().size(), 2u);
  expectVector(moved.getControlPoints()[0].position, {-1, 0, 0}, "no knot 0");
  expectVector(moved.getControlPoints()[1].position, {1, 3, 2}, "moved by knot 1");

  // A shape file that cannot be found leaves the node's own points in place.
  const Spline missing = fromText(
      LR"(<SPLINE CREATE_FROM_ASE="fehlt.ase"><CONTROLPOINT/>
      </SPLINE>)");
  EXPECT_EQ(missing.getControlPoints().size(), 1u);
}

TEST_F(SplineAseTest, ReloadReadsTheKeptNodeAndTheFileAgain) {
  folder.write("weg.ase", "*SHAPE_VERTEX_KNOT 0 1 2 3\n");
  Spline spline(parseNode(LR"(<SPLINE NAME="Weg" CREATE_FROM_ASE="weg.ase">
      <CONTROLPOINT/></SPLINE>)"),
                defaultFiles());
  // Both edits, the moved point and the added one, have to vanish on reload.
  spline.getControlPoints()[0].position = {7, 7, 7};
  spline.getControlPoints().emplace_back();
  spline.rebuild();
  folder.write("weg.ase", "*SHAPE_VERTEX_KNOT 0 4 5 6\n");
  spline.reload();
  ASSERT_EQ(spline.getControlPoints().size(), 1u);
  // 4 5 6 in the file, with y and z swapped.
  expectVector(spline.getControlPoints()[0].position, {4, 6, 5}, "from the changed file");
  EXPECT_EQ(spline.getName(), L"Weg");

  // Without a kept node, reload() has nothing to read and must not empty the spline.
  Spline unsourced;
  spline_test::fillSpline(unsourced, {{1, 1, 1}, {2, 2, 2}});
  unsourced.reload();
  EXPECT_EQ(unsourced.getControlPoints().size(), 2u);
}

TEST_F(SplineAseTest, NodeAloneFindsItsShapeFileAsAnyDataFileIs) {
  folder.write("weg.ase", "*SHAPE_VERTEX_KNOT 0 1 2 3\n*SHAPE_VERTEX_KNOT 1 4 5 6\n");
  const Zelvo::XMLNode node = parseNode(LR"(<SPLINE CREATE_FROM_ASE="weg.ase"/>)");
  // No file order is given here, so the default one has to serve both now and at the later reload.
  Spline spline(node);
  ASSERT_EQ(spline.getControlPoints().size(), 2u);
  expectVector(spline.getControlPoints()[1].position, {4, 6, 5}, "from the default order");
  folder.write("weg.ase", "*SHAPE_VERTEX_KNOT 0 7 8 9\n");
  spline.reload();
  // The changed file has one knot, so the second point must go rather than linger from the first
  // reading.
  ASSERT_EQ(spline.getControlPoints().size(), 1u);
  expectVector(spline.getControlPoints()[0].position, {7, 9, 8}, "read again on reload");

  // The caller's order is the one read: without the disk, nothing is found.
  Zelvo::GOBOrder archivesOnly;
  archivesOnly.setSlots({});
  // The same node found two points through the default order above.
  EXPECT_TRUE(Spline(node, &archivesOnly).getControlPoints().empty());
}

}  // namespace
