// Crafted objects files that repeat their costliest nodes, typed into the
// console as "OBJ_LoadFile" into a world of the program's kinds (no
// device): the file's budget (LoadBudget.h) ends what they ask for, says
// so in the log, and the rest of the file loads as far as it allows.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleSignals.h>
#include <core/TypedConsoleCommand.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <scene/manager/ObjektManager.h>
#include <scene/manager/SceneKinds.h>
#include <terrain/TerrainKinds.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/heightmap/TerrainContext.h>
#include <terrain/splines/SplineManager.h>
#include <tests/scene/objects/ObjektContextSupport.h>
#include <tests/support/WorkFolder.h>

namespace {

class FileBudget : public testing::Test {
 protected:
  void SetUp() override {
    objects.connectSceneGraph(&graph);
    Zelvo::registerSceneKinds(objects.getFactory());
    Zelvo::registerTerrainKinds(objects.getFactory(), {splines, terrains, std::nullopt});
  }

  // The answer to the typed line.
  static std::wstring execute(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    line.setAnswer(L"Befehl nicht gefunden!");
    Zelvo::getConsoleSignals().execute(line);
    return line.getAnswer();
  }

  std::size_t copiesOf(const std::wstring& source) const {
    std::size_t count = 0;
    for (const Zelvo::SceneObjekt* object : objects.getLastLoadedObjects()) {
      count += object->getName().rfind(source + L"_INSTANZ_", 0) == 0 ? 1 : 0;
    }
    return count;
  }

  // How often `text` stands in the program-wide log.
  std::size_t logged(const std::string& text) const {
    const std::string log = folder.log("logfile.log");
    std::size_t count = 0;
    for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1)) {
      ++count;
    }
    return count;
  }

  testing_support::WorkFolder folder;
  Zelvo::SceneGraph graph;
  Zelvo::ObjektManager objects{objekt_test::programServices()};
  Zelvo::SplineManager splines;
  Zelvo::ObjektTerrains terrains{objects};
};

// Five placements of the largest count asked for 500,000 copies (1.5 GB,
// most of a minute); the file's 10,000 copies end them. The two copies
// placed first are made, the first large node makes the rest, the later
// ones none, and the log says so once.
TEST_F(FileBudget, FivePlacementsOfTheLargestCountStopAtTheFilesCopies) {
  std::string file = R"(<OBJEKTE>
  <OBJEKT NAME="Stein" TYPE="MESH"/>
  <OBJEKT NAME="Fels" TYPE="MESH"/>
  <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Fels"/>
    <INSTANZEN><INSTANZ><POSITION X="1"/></INSTANZ><INSTANZ><POSITION X="2"/></INSTANZ></INSTANZEN>
  </OBJEKT_ANORDNUNG>
)";
  for (int i = 0; i < 5; ++i) {
    file += R"(  <OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Stein"/><RANDOM ANZAHL="2147483647"/>
  </OBJEKT_ANORDNUNG>
)";
  }
  folder.write("funf.obj", file + "</OBJEKTE>\n");

  EXPECT_EQ(execute(L"OBJ_LoadFile funf.obj"), L"10002 Objekte geladen");
  EXPECT_EQ(copiesOf(L"Fels"), 2u);
  EXPECT_EQ(copiesOf(L"Stein"), 9998u);
  EXPECT_EQ(logged("Objects file: its budget of 10000 copies is spent (0 left, "
                   "OBJEKT_ANORDNUNG \"Stein\" asks for 1)"),
            1u);

  // The next file has a budget of its own.
  folder.write("drei.obj", R"(<OBJEKTE><OBJEKT_ANORDNUNG><SRC_OBJECT NAME="Fels"/>
      <RANDOM ANZAHL="3"/></OBJEKT_ANORDNUNG></OBJEKTE>)");
  EXPECT_EQ(execute(L"OBJ_LoadFile drei.obj"), L"3 Objekte geladen");
}

// The largest grid with the largest smoothing and noise took a minute of
// one console line; the file's budget makes the grid 1025 vertices on a
// side with eight octaves of noise, smooths it once, and leaves no grid for
// the terrain after it, while the objects of the file still load.
TEST_F(FileBudget, TheLargestGridWithTheLargestSmoothingIsMadeWithinTheFilesBudget) {
  folder.write("berg.obj", R"(<OBJEKTE>
  <OBJEKT NAME="Berg" TYPE="HEIGHTMAP">
    <BASE_DATA><SCALE X="1000" Y="50" Z="1000"/></BASE_DATA>
    <HEIGHTMAP_DATA SIZE="2147483647">
      <PERLIN_NOISE ENABLE="1" ANZAHL="2147483647" SCALE="64" FAKTOR="1"/>
      <SMOOTH_TERRAIN_PARAMETER RADIUS="2147483647" FAKTOR="1" ANZAHL="2147483647">
        <PARAMETER VALUE="1"/>
      </SMOOTH_TERRAIN_PARAMETER>
    </HEIGHTMAP_DATA>
  </OBJEKT>
  <OBJEKT NAME="Huegel" TYPE="HEIGHTMAP"><HEIGHTMAP_DATA SIZE="257"/></OBJEKT>
  <OBJEKT NAME="Stein" TYPE="MESH"/>
</OBJEKTE>
)");
  EXPECT_EQ(execute(L"OBJ_LoadFile berg.obj"), L"3 Objekte geladen");
  auto* berg = dynamic_cast<Zelvo::HeightMapObjekt*>(objects.findObject(L"Berg"));
  auto* huegel = dynamic_cast<Zelvo::HeightMapObjekt*>(objects.findObject(L"Huegel"));
  ASSERT_TRUE(berg && huegel);
  EXPECT_EQ(berg->getGridSize(), 1025u);
  EXPECT_EQ(huegel->getGridSize(), 0u);
  EXPECT_NE(objects.findObject(L"Stein"), nullptr);
  for (const char* line : {
           "HeightMapObjekt Berg: SIZE 2147483647 is cut to 1025 by the file's budget of grid "
           "vertices",
           "HeightMapObjekt Berg: PERLIN_NOISE ANZAHL 2147483647 is cut to 8 by the file's budget "
           "of noise samples",
           "HeightMapObjekt Berg: SMOOTH_TERRAIN_PARAMETER ANZAHL 16 is cut to 1 by the file's "
           "budget of smoothing steps",
           "HeightMapObjekt Huegel: SIZE 257 makes no grid: the file's budget of grid vertices is "
           "spent",
           "Objects file: its budget of 1050625 grid vertices is spent",
           "Objects file: its budget of 8405000 noise samples is spent",
           "Objects file: its budget of 151290000 smoothing steps is spent",
       }) {
    EXPECT_EQ(logged(line), 1u) << line;
  }
}

}  // namespace
