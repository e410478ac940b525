/*
 * Loads small XML scenes in which a TREE placement puts copies of source objects onto the trees of
 * a tree object, then compares each copy with the trees that object reports. place() composes and
 * loads a scene and returns just the copies; trees() reads the tree list of the loaded Wald, so it
 * has to follow place(). One manager serves all rounds of a test, so clear() must run between two
 * scenes.
 */
#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include <tests/terrain/placement/PlacementTestSupport.h>
#include <tests/terrain/trees/TreeTestSupport.h>

namespace {

// A tree object "Wald" of `treeData` with the three kinds of trees on the
// test terrain "Tal", and copyable sources Laterne (scale 2), Briefkasten
// and Bank, with the placement after them.
class TreePlacement : public tree_test::TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    // Must be in place before place() loads anything, as the factory is asked for a kind during
    // loading.
    manager->getFactory().registerKind(
        L"MESH", [](const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context) {
          return new placement_test::Stein(node, context);
        });
  }

  // The copies the placement made.
  std::vector<Zelvo::SceneObjekt*> place(const std::wstring& treeData,
                                         const std::wstring& placement) {
    // Laterne alone gets a scale, so a copy shows whether its source's own scale was carried over.
    const Zelvo::XMLNode node =
        parse(L"<OBJEKTE><OBJEKT NAME=\"Wald\" TYPE=\"TREE\"><TREE_DATA TERRAINNAME=\"Tal\" " +
              treeData + L">" + tree_test::threeKinds(L"1", L"1", L"1") +
              LR"(</TREE_DATA></OBJEKT>
        <OBJEKT NAME="Laterne"><BASE_DATA><SCALE X="2" Y="2" Z="2"/></BASE_DATA>
        </OBJEKT>
        <OBJEKT NAME="Briefkasten"/><OBJEKT NAME="Bank"/>
        <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Laterne"/><SRC_OBJECT NAME="Briefkasten"/>
          <SRC_OBJECT NAME="Bank"/>)" +
              placement + L"</OBJEKT_ANORDNUNG></OBJEKTE>");
    std::vector<Zelvo::SceneObjekt*> loaded = manager->loadObjects(node);
    EXPECT_GE(loaded.size(), 4u);
    // The four objects written in the scene come first and are cut off, leaving the copies. The
    // min keeps the erase inside the vector when fewer were loaded, since EXPECT_GE reports that
    // but runs on.
    loaded.erase(loaded.begin(), loaded.begin() + std::min<std::size_t>(4, loaded.size()));
    return loaded;
  }

  // Empties the registry but for the terrain.
  void clear() {
    // The terrain goes as well, so one of the same name is added again for TERRAINNAME to refer
    // to.
    manager->clear();
    manager->addObject(new tree_test::SlopeTerrain(L"Tal", 100.0f, 10.0f), true);
  }

  std::vector<Zelvo::BaumInstanz> trees() {
    // Wald must be loaded. The cast to a reference throws std::bad_cast if it is of another class.
    return dynamic_cast<Zelvo::BaumObjekt&>(*manager->findObject(L"Wald")).getAllTrees();
  }
};

// In the order of the SRC_OBJECT entries in place(), because typeIndex is used as the index here.
const std::wstring kSources[] = {L"Laterne", L"Briefkasten", L"Bank"};

std::wstring sourceOf(const Zelvo::SceneObjekt& copy) {
  // "Laterne_INSTANZ_" and whatever follows gives "Laterne"; a name without the mark comes back
  // whole.
  return copy.getName().substr(0, copy.getName().find(L"_INSTANZ_"));
}

// A tuple has the ordering std::set needs, which D3DXVECTOR3 lacks, and compares the floats
// exactly.
std::tuple<float, float, float> placeOf(const D3DXVECTOR3& p) {
  return {p.x, p.y, p.z};
}

// Each copy stands on a tree of its own, turned and scaled by it; without
// a count every tree gets one copy in the tree object's order.
TEST_F(TreePlacement, CopiesStandAtDifferentTreesTurnedAndScaledByThem) {
  struct Case {
    const wchar_t* placement;
    std::size_t copies;  // 0: one per tree
    bool inOrder;
  };
  // No ANZAHL and -1 both mean one copy per tree. Five copies with RANDOM_INSTANCE 0 take the
  // first five trees in order, while seven without it may stand at any. 40 exceeds the 16 trees
  // and ends at 16.
  const Case cases[] = {
      {LR"(<TREE BAUMOBJEKT="Wald"/>)", 0, true},
      {LR"(<TREE BAUMOBJEKT="Wald" ANZAHL="-1" RANDOM_INSTANCE="1"/>)", 0, true},
      {LR"(<TREE BAUMOBJEKT="Wald" ANZAHL="5" RANDOM_INSTANCE="0" SCALE_FAKTOR="2"/>)", 5, true},
      {LR"(<TREE BAUMOBJEKT="Wald" ANZAHL="7" SCALE_FAKTOR="0.5"/>)", 7, false},
      {LR"(<TREE BAUMOBJEKT="Wald" ANZAHL="40"/>)", 0, false},
  };
  for (const Case& c : cases) {
    clear();
    const std::vector<Zelvo::SceneObjekt*> copies =
        place(L"MAXANZAHL=\"16\" RANDOM=\"1\"", c.placement);
    const std::vector<Zelvo::BaumInstanz> all = trees();
    ASSERT_EQ(all.size(), 16u);
    ASSERT_EQ(copies.size(), c.copies ? c.copies : all.size()) << c.placement;
    Zelvo::XMLNode node = parse(c.placement);
    // Stays 1 for the placements without SCALE_FAKTOR.
    float faktor = 1.0f;
    Zelvo::readAttribute(node, L"SCALE_FAKTOR", faktor);
    std::set<std::tuple<float, float, float>> used;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      const Zelvo::SceneObjekt& copy = *copies[i];
      const auto tree = std::find_if(all.begin(), all.end(), [&](const Zelvo::BaumInstanz& t) {
        return placeOf(t.position) == placeOf(copy.getPosition());
      });
      ASSERT_NE(tree, all.end()) << c.placement << copy.getName();
      if (c.inOrder) {
        EXPECT_EQ(tree - all.begin(), static_cast<std::ptrdiff_t>(i)) << c.placement;
      }
      EXPECT_TRUE(used.insert(placeOf(tree->position)).second) << "a tree is used once";
      // On a tree of size 1.5 a Laterne with factor 2 is expected at 1.5 * 2 * 2 = 6, a Bank at
      // 1.5 * 1 * 2 = 3.
      const float source = sourceOf(copy) == L"Laterne" ? 2.0f : 1.0f;
      placement_test::expectNear(copy.getScale(), tree->size * source * faktor, copy.getName());
      D3DXQUATERNION turn;
      // The tree's rotation is in degrees and the function takes radians, hence pi/180; the tree
      // turns a copy about the y axis only.
      D3DXQuaternionRotationYawPitchRoll(&turn, tree->rotation * 0.017453292f, 0.0f, 0.0f);
      // q and -q are the same rotation, so the dot product may be 1 or -1.
      EXPECT_NEAR(std::abs(D3DXQuaternionDot(&copy.getRotation(), &turn)), 1.0f, 1e-4f)
          << copy.getName();
      EXPECT_TRUE(copy.isPlaced()) << copy.getName();
      EXPECT_EQ(copy.getPlacedBy(), L"Wald") << copy.getName();
      EXPECT_EQ(copy.getSceneGraph(), graph.get()) << copy.getName();
    }
  }
}

// With RANDOM_TREE 0 a tree of kind k gets the k-th source; by weight
// every source gets some.
TEST_F(TreePlacement, SourcesFollowTheTreesKindsOrTheirWeights) {
  for (const bool byKind : {true, false}) {
    clear();
    const std::vector<Zelvo::SceneObjekt*> copies =
        place(L"MAXANZAHL=\"100\"", byKind ? LR"(<TREE BAUMOBJEKT="Wald" RANDOM_TREE="0"/>)"
                                           : LR"(<TREE BAUMOBJEKT="Wald"/>)");
    const std::vector<Zelvo::BaumInstanz> all = trees();
    ASSERT_EQ(copies.size(), all.size());
    std::set<std::wstring> sources;
    for (std::size_t i = 0; i < copies.size(); ++i) {
      sources.insert(sourceOf(*copies[i]));
      if (byKind) {
        EXPECT_EQ(sourceOf(*copies[i]), kSources[static_cast<int>(all[i].typeIndex)])
            << copies[i]->getName();
      }
    }
    EXPECT_EQ(sources.size(), 3u) << "every kind and every source shows among 100 trees";
  }
}

// Three copies are asked for but there is no tree to stand on. In the second round there are 16
// trees, and the negative count alone prevents copies; unlike -1, the value -2 does not mean one
// per tree.
TEST_F(TreePlacement, ATreeObjectWithoutTreesPlacesNothing) {
  EXPECT_TRUE(place(L"MAXANZAHL=\"0\"", LR"(<TREE BAUMOBJEKT="Wald" ANZAHL="3"/>)").empty());
  clear();
  EXPECT_TRUE(place(L"MAXANZAHL=\"16\"", LR"(<TREE BAUMOBJEKT="Wald" ANZAHL="-2"/>)").empty());
  EXPECT_NE(log().find("TREE: ANZAHL -2 is negative; no copies"), std::string::npos);
}

}  // namespace
