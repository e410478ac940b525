/*
 * Types the editor's console commands as text and checks the answer, the editor's state and what
 * became of the scene. A test places its objects first, because the commands look them up by name,
 * then executes lines and reads the results back through editor(), edited() and the manager.
 * Commands that act on the edited object need OBJ_SetEditObject before them. The last test leaves
 * the commands aside and emits the device's signals instead.
 */
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <scene/manager/SceneKinds.h>
#include <scene/objects/CoordsObjekt.h>
#include <tests/scene/editor/EditorTestSupport.h>

namespace objekt_test {
namespace {

class EditCommandsTest : public EditorTest {
 protected:
  // The x positions of the copies of `source`, by running id.
  std::vector<float> copiesX(const std::wstring& source) {
    std::vector<Zelvo::SceneObjekt*> found;
    manager->findObjects(source + L"_INSTANZ_", found);
    // Sorting by id keeps the expected lists independent of the order in which findObjects returns
    // the copies.
    std::sort(found.begin(), found.end(), [](auto* a, auto* b) { return a->getID() < b->getID(); });
    std::vector<float> xs;
    for (Zelvo::SceneObjekt* copy : found) {
      // A copy's name ends in its own id, so id 12 gives Laterne_INSTANZ_12. A mismatch here
      // doesn't stop the loop, so the positions are still collected and compared.
      EXPECT_EQ(copy->getName(), source + L"_INSTANZ_" + std::to_wstring(copy->getID()));
      EXPECT_TRUE(inGraph(copy->getName()));
      xs.push_back(copy->getPosition().x);
    }
    return xs;
  }
};

TEST_F(EditCommandsTest, ModesAxesAndTheEditedObjectAreSet) {
  place(L"Haus", {0, 0, 0});
  EXPECT_EQ(execute(L"OBJ_SetEditObject Nichts"), L"Objekt nicht gefunden!");
  EXPECT_EQ(edited(), nullptr);
  EXPECT_EQ(execute(L"OBJ_SetEditObject Haus"), L"Objekt wird bearbeitet!");
  EXPECT_EQ(edited(), manager->findObject(L"Haus"));

  // Mode and operation are separate numbers: the three move modes 1, 2 and 3 share operation 1,
  // while scale, rotate and velocity have one each. The mixed spelling of the keywords shows that
  // case doesn't matter.
  const struct {
    const wchar_t* keyword;
    std::int32_t mode;
    std::int32_t op;
    const wchar_t* answer;
  } modes[] = {{L"none", 0, 0, L"Editormode aus"},
               {L"MOUSE_LOCAL_SPACE", 3, 1, L"Editormode Move in Local Space"},
               {L"Move", 1, 1, L"Editormode: Move"},
               {L"move_cam_space", 2, 1, L"Editormode: Move in Cam Space"},
               {L"scale", 4, 2, L"Editormode: Scale"},
               {L"rotate", 5, 3, L"Editormode: Rotate"},
               {L"velo", 6, 4, L"Editormode: Velocity"}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.keyword);
    EXPECT_EQ(execute(std::wstring(L"OBJ_SetEditMode ") + m.keyword), m.answer);
    EXPECT_EQ(editor().editMode, m.mode);
    EXPECT_EQ(editor().editOp, m.op);
  }
  EXPECT_EQ(execute(L"OBJ_SetEditMode fliegen"), L"Befehl nicht gefunden!") << "no answer";
  // The unknown keyword leaves the mode set by the table's last row, velo.
  EXPECT_EQ(editor().editMode, 6);

  // The mask adds 1 for x, 2 for y and 4 for z, so "x z" gives 5. Axes must be separate words:
  // "x/y/z" is one word that matches none and gives 0, yet is still answered as set. The stray w
  // in the last line is ignored, leaving 7.
  const struct {
    const wchar_t* line;
    std::uint32_t mask;
  } axes[] = {{L"OBJ_SetAxisMode x z", 5},
              {L"OBJ_SetAxisMode x/y/z", 0},
              {L"OBJ_SetAxisMode Y", 2},
              {L"OBJ_SetAxisMode x y z w", 7}};
  for (const auto& a : axes) {
    SCOPED_TRACE(a.line);
    EXPECT_EQ(execute(a.line), L"gesetzt!");
    EXPECT_EQ(editor().axisMask, a.mask);
  }
  EXPECT_EQ(
      complete(L"OBJ_SetEditMode mo"),
      (std::vector<std::wstring>{L"OBJ_SetEditMode mouse_local_space", L"OBJ_SetEditMode move",
                                 L"OBJ_SetEditMode move_cam_space"}));
}

TEST_F(EditCommandsTest, TransformsAreCopiedOntoTheEditedObject) {
  // Neither an edited object nor Haus exists yet. The answer names the missing edited object, so
  // that check comes before the lookup of the source.
  EXPECT_EQ(execute(L"OBJ_EditCopyTransforms Haus"), L"kein zu bearbeitendes Objekt!");
  Zelvo::SceneObjekt* haus = place(L"Haus", {0, 0, 0});
  Zelvo::SceneObjekt* vorbild = place(L"Vorbild", {1, 2, 3});
  vorbild->setScale({2, 3, 4});
  vorbild->setRotationYawPitchRoll({30, 0, 0}, true);
  execute(L"OBJ_SetEditObject Haus");
  EXPECT_EQ(execute(L"OBJ_EditCopyTransforms Nichts"), L"Objekt nicht gefunden!");
  EXPECT_EQ(execute(L"OBJ_EditCopyTransforms Vorbild"), L"gesetzt!");
  expectNear(haus->getPosition(), {1, 2, 3});
  expectNear(haus->getScale(), {2, 3, 4});
  EXPECT_EQ(haus->getRotation(), vorbild->getRotation());
}

TEST_F(EditCommandsTest, CloningTheEditedObjectGoesOnWithTheCopy) {
  writeFile("data/welt.obj", "<OBJEKTE/>");
  // The object's name doubles as the path of the file it is saved to, hence the folder in it.
  Zelvo::SceneObjekt* haus = place(L"data\\Haus", {1, 2, 3});
  place(L"Belegt", {0, 0, 0});
  execute(L"OBJ_SetEditObject data\\Haus");
  // Saving comes before copying and isn't undone: the name Belegt is taken, so the copy fails, but
  // the file is written and haus stays the edited object.
  EXPECT_EQ(execute(L"OBJ_EditCloneSaveOld Belegt"), L"gespeichert, kopieren fehlgeschlagen");
  EXPECT_EQ(edited(), haus);
  Zelvo::XMLNode saved;
  ASSERT_TRUE(saved.load(L"data\\Haus", 0)) << "the file is named like the edited object";
  EXPECT_EQ(saved.name.str(), L"TRANSFORM");
  EXPECT_EQ(saved.getChild(L"POSITION")->getAttribute(L"Z")->getValue(), L"3");

  // With a free name the copy is made, enters the scene graph and takes over as the edited object,
  // in mode 1 whatever was set before.
  EXPECT_EQ(execute(L"OBJ_EditCloneOld Neu"), L"kopiert, hinzugefügt Bearbeitungmodus: Move");
  Zelvo::SceneObjekt* copy = manager->findObject(L"Neu");
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(edited(), copy);
  EXPECT_TRUE(inGraph(L"Neu"));
  EXPECT_EQ(editor().editMode, 1);
  EXPECT_EQ(editor().editOp, 1);
}

TEST_F(EditCommandsTest, SeriesPlaceTheirCopiesStepByStep) {
  place(L"Laterne", {0, 0, 0});
  place(L"Zweite", {2, 0, 0});
  // A second object in place of a step sets the step by its distance from the source, and the
  // copies go on after it: 2 - 0 = 2, so they stand at 2 + 2 = 4, then 6 and 8.
  EXPECT_EQ(execute(L"OBJ_EditCloneNTimes Laterne 3 Zweite"), L"erstellt!");
  EXPECT_EQ(copiesX(L"Laterne"), (std::vector<float>{4, 6, 8}));

  place(L"Zaun", {0, 0, 5});
  // With the step given as numbers the copies count from the source itself: 0 + 1, 0 + 2, 0 + 3.
  EXPECT_EQ(execute(L"OBJ_EditCloneNTimes Zaun 3 1 0 0"), L"erstellt!");
  EXPECT_EQ(copiesX(L"Zaun"), (std::vector<float>{1, 2, 3}));

  place(L"Mast", {0, 0, 9});
  // A count of 0 is a valid request that makes nothing, not an error.
  EXPECT_EQ(execute(L"OBJ_EditCloneNTimes Mast 0 1 0 0"), L"erstellt!");
  EXPECT_TRUE(copiesX(L"Mast").empty());
  EXPECT_EQ(execute(L"OBJ_EditCloneNTimes Nichts 2"), L"Objekt nicht gefunden!");
}

// The pickable box is 2 wide; copies go 1, 2 and 3 widths along x.
TEST_F(EditCommandsTest, ArraysStepByTheObjectsExtent) {
  Zelvo::SceneObjekt* bank = place(L"Bank", {1, 0, 0});
  // The turn must not matter in the world frame: from x = 1 the copies go to 1 + 2 = 3, 5 and 7.
  // The pickable box depends on scale alone, so it stays 2 wide when turned.
  bank->setRotationYawPitchRoll({90, 0, 0}, true);
  EXPECT_EQ(execute(L"OBJ_EditCloneArray Bank 3 1 1 x world"), L"erstellt!");
  EXPECT_EQ(copiesX(L"Bank"), (std::vector<float>{3, 5, 7}));

  // In the object's own frame x turns with it: a quarter turn about y
  // points it along -z.
  place(L"Tisch", {0, 0, 0})->setRotationYawPitchRoll({90, 0, 0}, true);
  EXPECT_EQ(execute(L"OBJ_EditCloneArray Tisch 1 1 1 x lokal"), L"erstellt!");
  std::vector<Zelvo::SceneObjekt*> tables;
  manager->findObjects(L"Tisch_INSTANZ_", tables);
  ASSERT_EQ(tables.size(), 1u);
  expectNear(tables[0]->getPosition(), {0, 0, -2});
}

// A count typed far too long makes ten thousand copies and says so; the
// source and the console go on as before.
TEST_F(EditCommandsTest, SeriesOfMoreThanTenThousandCopiesAreCut) {
  // The count is one more than a signed 32-bit integer holds. It is first held at 2147483647, the
  // number the log shows, and then cut to 10000.
  const struct {
    const wchar_t* line;
    const wchar_t* source;
    const char* logged;
  } cases[] = {
      {L"OBJ_EditCloneNTimes Zaun 2147483648 1 0 0", L"Zaun",
       "OBJ_EditCloneNTimes: N 2147483647 is cut to 10000"},
      {L"OBJ_EditCloneArray Bank 2147483648 1 0 x world", L"Bank",
       "OBJ_EditCloneArray: N 2147483647 is cut to 10000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    place(c.source, {0, 0, 0});
    EXPECT_EQ(execute(c.line), L"erstellt!");
    std::vector<Zelvo::SceneObjekt*> copies;
    manager->findObjects(std::wstring(c.source) + L"_INSTANZ_", copies);
    EXPECT_EQ(copies.size(), 10000u);
    EXPECT_NE(log().find(c.logged), std::string::npos);
  }
  EXPECT_EQ(execute(L"OBJ_SetEditObject Zaun"), L"Objekt wird bearbeitet!");
}

// Kinds whose copies come back empty make nothing and say so.
TEST_F(EditCommandsTest, UncopyableKindsMakeNoCopies) {
  place(L"Eiche", {0, 0, 0}, L"TREE");
  // The third command copies the edited object, so Eiche must be edited before the loop; the first
  // two name their source.
  execute(L"OBJ_SetEditObject Eiche");
  const struct {
    const wchar_t* line;
    const wchar_t* answer;
  } cases[] = {
      {L"OBJ_EditCloneNTimes Eiche 3 1 0 0", L"Objekt kann nicht kopiert werden!"},
      {L"OBJ_EditCloneArray Eiche 3 1 1 x world", L"Objekt kann nicht kopiert werden!"},
      {L"OBJ_EditCloneOld Buche", L"Objekt kann nicht kopiert werden!"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(execute(c.line), c.answer);
    std::vector<Zelvo::SceneObjekt*> all;
    manager->findObjects(L"", all);
    // The count stays at 1, the tree itself, so a failed copy leaves nothing behind in the
    // manager.
    EXPECT_EQ(all.size(), 1u);
    EXPECT_EQ(edited(), manager->findObject(L"Eiche"));
  }
}

// The program's kinds make the gizmo, its parts by their own TYPE; the
// mouse mode shows and hides it.
TEST_F(EditCommandsTest, MouseModeShowsTheGizmo) {
  // The kinds must be registered before load, which builds the gizmo through the factory. STREET
  // keeps the fixture's maker, which is why the gizmo's part can be cast to PickableObjekt below.
  Zelvo::registerSceneKinds(manager->getFactory());
  load(
      LR"(<OBJEKTE><OBJEKT NAME="COORDS" TYPE="COORDS">
             <BASE_DATA INSERT_IN_SCENEGRAPH="0"/>
             <COORDS_DATA><WORLD_X NAME="X" TYPE="STREET"/><MOVE NAME="M" TYPE="STREET"/></COORDS_DATA>
           </OBJEKT></OBJEKTE>)");
  auto* gizmo = dynamic_cast<Zelvo::CoordsObjekt*>(manager->findObject(L"COORDS"));
  ASSERT_NE(gizmo, nullptr);
  EXPECT_NE(dynamic_cast<PickableObjekt*>(gizmo->getPart(Zelvo::CoordsObjekt::kWorldX)), nullptr);
  EXPECT_NE(gizmo->getPart(Zelvo::CoordsObjekt::kMove), nullptr);
  EXPECT_EQ(manager->findObject(L"X"), nullptr) << "parts are the gizmo's alone";
  EXPECT_FALSE(inGraph(L"COORDS"));
  EXPECT_EQ(execute(L"OBJ_SetEditMouseMode 1"), L"gesetzt!");
  EXPECT_TRUE(editor().mouseMode);
  EXPECT_TRUE(inGraph(L"COORDS"));
  EXPECT_EQ(execute(L"OBJ_SetEditMouseMode 0"), L"gesetzt!");
  EXPECT_FALSE(inGraph(L"COORDS"));
}

TEST_F(EditCommandsTest, TheBoxDrawerFollowsTheDevicesLossAndReset) {
  // The drawer has to be ready first, or the loss below would prove nothing. The signals then
  // reach it without a further call on the manager.
  manager->onResetDevice();
  EXPECT_TRUE(manager->getBoxDrawer().isReady());
  d3d().deviceLost.emit();
  EXPECT_FALSE(manager->getBoxDrawer().isReady());
  d3d().deviceReset.emit();
  EXPECT_TRUE(manager->getBoxDrawer().isReady());
}

}  // namespace
}  // namespace objekt_test
