// Placing trees: the grid and random places on the terrain, the shares of
// the tree types, the cells, the node's switches, and input that must
// place nothing (or a bounded number) with a line in the log.

#include <array>
#include <iomanip>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <utility>

#include <tests/terrain/trees/TreeTestSupport.h>

namespace tree_test {
namespace {

using Zelvo::BaumInstanz;
using Zelvo::BaumObjekt;
using Zelvo::BaumZelle;

// Cell by cell: its number of trees and how many of each type, as a table.
std::string cellTable(const BaumObjekt& object) {
  // The text serves both as the printed report and as the value by which two placements are
  // compared; it holds counts only, so trees that move within their cell do not show.
  std::ostringstream table;
  table << "cell  trees  birch  pine  oak\n";
  for (std::size_t c = 0; c < object.getZellen().size(); ++c) {
    const BaumZelle& cell = *object.getZellen()[c];
    std::array<int, 3> types{};
    for (const BaumInstanz& tree : cell.trees) {
      // The type index is stored as a float, hence the cast; at() throws for an index of 3 or more
      // instead of counting outside the array.
      ++types.at(static_cast<std::size_t>(tree.typeIndex));
    }
    table << std::setw(4) << c << std::setw(7) << cell.trees.size() << std::setw(7) << types[0]
          << std::setw(6) << types[1] << std::setw(5) << types[2] << "\n";
  }
  return table.str();
}

TEST_F(TreeTest, AGridStandsOnTheTerrainAtEveryKthPlaceShortOfTheFarEdges) {
  // Ten is not a square number, so the grid takes the next smaller one: 3 by 3, nine trees.
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="10")", threeKinds());
  std::set<std::pair<float, float>> places;
  for (const BaumInstanz& tree : object->getAllTrees()) {
    places.emplace(tree.position.x, tree.position.z);
    EXPECT_FLOAT_EQ(tree.position.y, 10.0f * tree.position.z / 100.0f) << "on the slope";
    EXPECT_TRUE(tree.typeIndex == 0.0f || tree.typeIndex == 1.0f) << "the oak has no share";
  }
  std::set<std::pair<float, float>> expected;
  for (int a = 0; a < 3; ++a) {
    for (int b = 0; b < 3; ++b) {
      // The sets compare floats exactly, so this expression has to round just as the placement
      // does. It gives 0, 33.3 and 66.7 along each side and leaves out the edge at 100.
      expected.emplace(100.0f * (static_cast<float>(a) / 3.0f),
                       100.0f * (static_cast<float>(b) / 3.0f));
    }
  }
  EXPECT_EQ(places, expected);
  EXPECT_TRUE(object->isBuilt());
  // The set above would hide two trees on one spot; the number of records would not.
  EXPECT_EQ(object->getPositionen().size(), 9u) << "one record per tree";
}

// Seeded random placements: the same seed gives the same cells; every tree
// lies in its cell's box, which lies in the object's; the shares hold.
TEST_F(TreeTest, SeededRandomPlacementsFillTheCellsByTheShares) {
  for (std::uint32_t seed : {1u, 7u, 2024u}) {
    platform::crt::srand(seed);
    auto first = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="2000" RANDOM="1")", threeKinds());
    // Building the first object has used up numbers of the generator, so it is seeded again to
    // start the second from the same state.
    platform::crt::srand(seed);
    auto second = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="2000" RANDOM="1")", threeKinds());
    const std::string table = cellTable(*first);
    EXPECT_EQ(table, cellTable(*second)) << "seed " << seed;
    std::cout << "seed " << seed << ", " << first->getZellen().size() << " cells\n" << table;

    std::size_t total = 0;
    std::size_t birches = 0;
    for (const auto& cell : first->getZellen()) {
      // Without a camera the box is that of the whole object, not just of the visible cells.
      EXPECT_TRUE(first->getBoundingBox(nullptr)->containsBox(cell->box));
      for (const BaumInstanz& tree : cell->trees) {
        EXPECT_TRUE(cell->box.containsPoint(tree.position));
        birches += tree.typeIndex == 0.0f ? 1 : 0;
      }
      total += cell->trees.size();
    }
    EXPECT_EQ(total, 2000u);
    // The box is divided into 16 by 16 cells, which gives at most 256.
    EXPECT_LE(first->getZellen().size(), 256u);
    // The birch share is 1 / (1 + 3) = 0.25. For 2000 independent draws the standard deviation is
    // about 0.0097, so 0.04 allows roughly four of them.
    EXPECT_NEAR(static_cast<double>(birches) / 2000.0, 0.25, 0.04) << "PROP 1 against 3";
  }
}

TEST_F(TreeTest, TypesWithoutTextureAreNotCountedAndSharesAddUpOverTheKeptOnes) {
  auto object = trees(LR"(TERRAINNAME="Tal")",
                      L"<BAUM_TYP TEXTUR=\"Unbekannt\" PROP=\"5\"/>"
                      L"<BAUM_TYP TEXTUR=\"Birke\" PROP=\"1\"/><BAUM_TYP TEXTUR=\"Eiche\" "
                      L"PROP=\"3\"/>");
  const auto& types = object->getBaumTypen();
  ASSERT_EQ(types.size(), 2u);
  EXPECT_EQ(types[0].index, 0);
  EXPECT_EQ(types[1].index, 1);
  // The shares are stored as running sums over the kept types: 1 / 4 = 0.25, then (1 + 3) / 4 = 1.
  // Counting the dropped type's 5 would make the total 9.
  EXPECT_FLOAT_EQ(types[0].prop, 0.25f);
  EXPECT_FLOAT_EQ(types[1].prop, 1.0f);
  EXPECT_TRUE(object->getZellen().empty()) << "MAXANZAHL defaults to 0";
}

TEST_F(TreeTest, FadingShadowAndSlicesAreReadAsTheNodeSays) {
  struct Case {
    const wchar_t* attributes;
    bool blend;
    bool scale;
    float shadow;
    std::uint32_t slices;
  };
  // The first number of FADING switches blending and the second scaling; without the attribute
  // only blending is on. SHADOW_RECEIVE is turned round, 1 - 0.25 = 0.75. The last row names a
  // terrain that is not found, so its SLICES stays at 2.
  const Case cases[] = {
      {LR"(TERRAINNAME="Tal")", true, false, 0.0f, 2},
      {LR"(TERRAINNAME="Tal" FADING="0" SHADOW_RECEIVE="0.25")", false, false, 0.75f, 2},
      {LR"(TERRAINNAME="Tal" FADING="1 1" SLICES="3")", true, true, 0.0f, 3},
      {LR"(TERRAINNAME="Tal" FADING="0 1")", false, true, 0.0f, 2},
      {LR"(SLICES="3" TERRAINNAME="Keins")", true, false, 0.0f, 2},
  };
  for (const Case& c : cases) {
    auto object = trees(c.attributes, threeKinds());
    SCOPED_TRACE(testing::Message()
                 << std::string(c.attributes, c.attributes + wcslen(c.attributes)));
    EXPECT_EQ(object->isFadeBlend(), c.blend);
    EXPECT_EQ(object->isFadeScale(), c.scale);
    EXPECT_FLOAT_EQ(object->getShadow(), c.shadow);
    EXPECT_EQ(object->getAnzSlices(), c.slices) << "SLICES is read only with a terrain";
  }
}

TEST_F(TreeTest, ATreeOnACellBorderGoesToTheCellWithTheSmallerIndices) {
  // Box 0..16 in x and z: the borders lie on whole numbers.
  const Zelvo::AABB box(D3DXVECTOR3(0, 0, 0), D3DXVECTOR3(16, 1, 16));
  std::vector<BaumInstanz> list(3);
  list[0].position = D3DXVECTOR3(1.0f, 0.5f, 1.0f);    // on the corner of four cells
  list[1].position = D3DXVECTOR3(0.5f, 0.5f, 0.5f);    // inside cell (0, 0)
  list[2].position = D3DXVECTOR3(16.0f, 0.5f, 16.0f);  // the far corner: cell (15, 15)
  // The call takes the trees out of the list it is given, which the last check relies on.
  const auto cells = BaumZelle::sortIntoCells(list, box);
  // Only cells that hold a tree are returned, here 2 of the 256.
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(cells[0]->trees.size(), 2u);
  EXPECT_EQ(cells[0]->trees[0].position.x, 0.5f) << "taken from the last to the first";
  EXPECT_EQ(cells[0]->trees[1].position.x, 1.0f);
  // Dividing 16 by the cell width of 1 gives 16, one past the last index; the border rule puts the
  // tree into cell 15.
  EXPECT_EQ(cells[1]->trees[0].position.x, 16.0f);
  EXPECT_TRUE(list.empty());
}

// Input that must not hang, place too many or place trees without a usable
// type: each row places a bounded number and says why in the log.
TEST_F(TreeTest, DegenerateInputPlacesABoundedNumberAndSaysSo) {
  // Added to a row's children, this weight lets no place be accepted.
  const std::wstring nothing = L"<PARAMETER TYPE=\"STATIC\" VALUE=\"0.5\"/>";
  struct Case {
    const char* what;
    std::wstring attributes;
    std::wstring children;
    std::size_t trees;
    const char* logged;  // empty: nothing is logged
  };
  // The row with the huge MAXANZAHL carries the weight as well, so it tests the limit without
  // really placing a million trees. SLICES of 0 is the one logged row that still places its trees,
  // a grid of 2 by 2.
  const Case cases[] = {
      {"negative MAXANZAHL", LR"(MAXANZAHL="-5")", threeKinds(), 0, "is negative"},
      {"a weight of 0.5 everywhere", LR"(MAXANZAHL="100" RANDOM="1")", threeKinds() + nothing, 0,
       "accepted 0 of 100 trees in 100001 draws"},
      {"fewer than four wanted, none accepted", LR"(MAXANZAHL="2" RANDOM="1")",
       threeKinds() + nothing, 0, "accepted 0 of 2 trees"},
      {"no BAUM_TYP", LR"(MAXANZAHL="9")", L"", 0, "no BAUM_TYP with a texture"},
      {"shares adding up to 0", LR"(MAXANZAHL="9")", threeKinds(L"0", L"0", L"0"), 0,
       "no BAUM_TYP with a texture"},
      {"shares cancelling out", LR"(MAXANZAHL="9")", threeKinds(L"1", L"-1", L"0"), 0,
       "no BAUM_TYP with a texture"},
      {"a huge MAXANZAHL", LR"(MAXANZAHL="2000000000")", threeKinds() + nothing, 0,
       "is more than 1048576"},
      {"SLICES of 0", LR"(MAXANZAHL="4" SLICES="0")", threeKinds(), 4, "SLICES 0 is outside"},
      {"MAXANZAHL 0", LR"(MAXANZAHL="0")", threeKinds(), 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The log keeps growing from row to row, so only the part written after this position belongs
    // to the current one.
    const std::size_t logBefore = log().size();
    auto object = trees(L"TERRAINNAME=\"Tal\" " + c.attributes, c.children);
    const std::string written = log().substr(logBefore);
    EXPECT_EQ(object->getAllTrees().size(), c.trees);
    EXPECT_EQ(object->getZellen().empty(), c.trees == 0);
    if (*c.logged) {
      EXPECT_NE(written.find(c.logged), std::string::npos) << written;
    } else {
      // A row without an expected message must not log any line that mentions BaumObjekt.
      EXPECT_EQ(written.find("BaumObjekt"), std::string::npos) << written;
    }
    std::cout << std::left << std::setw(40) << c.what << " trees " << object->getAllTrees().size()
              << "  log: " << (*c.logged ? c.logged : "-") << "\n";
  }
}

TEST_F(TreeTest, WithoutATerrainTheTypesAreReadButNothingIsPlaced) {
  // With a terrain, a MAXANZAHL of 9 would give a full grid of 3 by 3, so the empty cells come
  // from the terrain alone.
  for (const wchar_t* terrain : {L"", LR"(TERRAINNAME="Nirgends")", LR"(TERRAINNAME="Wald")"}) {
    auto object = trees(std::wstring(terrain) + LR"( MAXANZAHL="9")", threeKinds());
    EXPECT_EQ(object->getBaumTypen().size(), 3u);
    EXPECT_TRUE(object->getZellen().empty());
  }
}

TEST_F(TreeTest, EveryRebuildPlacesTheTreesAnewAndTheKeptNodeStays) {
  auto object = trees(LR"(TERRAINNAME="Tal" MAXANZAHL="50" RANDOM="1")", threeKinds());
  // This is a copy, so the rebuilds below cannot change the trees that are compared later.
  const std::vector<BaumInstanz> first = object->getAllTrees();
  object->rebuild(1);
  EXPECT_EQ(object->getAllTrees().size(), first.size()) << "level 1 does nothing";
  // Level 0 places the trees again and draws on from where the generator stopped, so the count
  // stays at 50 while the places differ.
  object->rebuild(0);
  const std::vector<BaumInstanz> second = object->getAllTrees();
  ASSERT_EQ(second.size(), 50u);
  EXPECT_NE(second[0].position, first[0].position) << "the generator was not reseeded";
  EXPECT_EQ(object->clone(), nullptr);
}

}  // namespace
}  // namespace tree_test
