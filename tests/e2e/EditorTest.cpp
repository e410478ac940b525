// The object editor in the running program, driven as a user drives it: the
// program reads a camera looking at the post van from its camera file; the
// console loads the test world, makes that camera the active one and
// switches the editor's mouse mode on; then a click picks the van, a drag
// moves it along x, a drag turns it about y and Ctrl+V clones it. After
// each step the console saves the van's transform to a file of the save
// folder (the only folder the program writes to), and at the end the van
// with its copy.

#include <initializer_list>
#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include <tests/e2e/GameRun.h>
#include <tests/e2e/Launch.h>
#include <tests/e2e/TypingScript.h>

namespace {

using namespace e2e_test;

// The camera looks at the van (3 0 -1.5) from behind and above, so that the
// screen's middle shows the van, right of the main menu's buttons; the
// screen's x runs along the world's x.
constexpr const char* kEditorCameraFile =
    "<CAMERAS><CAMERA NAME=\"Editor\" TYPE=\"LOOKAT\">"
    "<POSITION_EYE X=\"3\" Y=\"10\" Z=\"-16\"/><POSITION_LOOKAT X=\"3\" Y=\"0.8\" Z=\"-1.5\"/>"
    "</CAMERA></CAMERAS>";
constexpr int kVanX = 512;
constexpr int kVanY = 384;
// The save folder as the console names it, relative to the working folder.
constexpr const char* kSaved = "data-home\\Brevlund\\";

struct Transform {
  float position[3] = {};
  float rotation[4] = {};  // x y z w
  float scale[3] = {};
};

// The numbers of the named attributes of the first `tag` node from `from` on.
bool readNumbers(const std::string& text, std::size_t from, const std::string& tag,
                 std::initializer_list<const char*> names, float* out) {
  const std::size_t at = text.find("<" + tag + " ", from);
  if (at == std::string::npos) {
    return false;
  }
  const std::string node = text.substr(at, text.find('>', at) - at);
  for (const char* name : names) {
    std::smatch value;
    if (!std::regex_search(node, value, std::regex(std::string(" ") + name + "=\"([^\"]*)\""))) {
      return false;
    }
    *out++ = std::stof(value[1]);
  }
  return true;
}

// The transform saved under NAME="name", in a transform file or an objects
// file alike.
std::optional<Transform> savedTransform(const std::string& text, const std::string& name) {
  const std::size_t at = text.find("NAME=\"" + name + "\"");
  Transform t;
  if (at == std::string::npos || !readNumbers(text, at, "POSITION", {"X", "Y", "Z"}, t.position) ||
      !readNumbers(text, at, "ROTATION_QUAT", {"X", "Y", "Z", "W"}, t.rotation) ||
      !readNumbers(text, at, "SCALE", {"X", "Y", "Z"}, t.scale)) {
    return std::nullopt;
  }
  return t;
}

void expectSameTransform(const Transform& a, const Transform& b) {
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(a.position[i], b.position[i]) << i;
    EXPECT_EQ(a.scale[i], b.scale[i]) << i;
  }
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(a.rotation[i], b.rotation[i]) << i;
  }
}

class Editor : public GameRunTest {
 protected:
  void SetUp() override {
    GameRunTest::SetUp();
    writeNodeFile(saveFolder() / "profile.prf", kOneProfile);
    writeNodeFile(scratch_ / "data" / "cameras.cam", kEditorCameraFile);
  }

  // Opens the console, executes the lines and closes it again.
  static void atConsole(TypingScript& script, std::initializer_list<std::string> lines) {
    script.key(DIK_GRAVE);
    for (const std::string& line : lines) {
      script.command(line);
    }
    script.key(DIK_GRAVE);
  }

  // The console line that saves the van's transform to `file`.
  static std::string saveVan(const std::string& file) {
    return "OBJ_SaveObjectTransform " + std::string(kSaved) + file + " Postauto";
  }

  std::string saved(const std::string& file) const { return readNodeFile(saveFolder() / file); }
};

TEST_F(Editor, PicksMovesTurnsAndClonesTheVanWithMouseAndKeys) {
  TypingScript script;
  script.wait("HAUPTMENU");
  atConsole(script, {"OBJ_LoadFile data\\Objekte\\testwelt.obj 1", "CAM_setActiveCamera Editor",
                     "OBJ_SetEditMode move", "OBJ_SetEditMouseMode 1"});
  script.click(kVanX, kVanY);
  atConsole(script, {saveVan("picked.sav")});
  // On the German layout the keys Z and Y of the US one are Y and Z: the y
  // and z axes go off, the drag moves along x on the horizontal plane.
  script.key(DIK_Z).key(DIK_Y).drag(kVanX, kVanY, 100, 0);
  atConsole(script, {saveVan("moved.sav"), "OBJ_SetEditMode rotate"});
  // The y axis on again: a sideways drag turns the van about y.
  script.key(DIK_Z).drag(kVanX, kVanY, 80, 0);
  atConsole(script, {saveVan("turned.sav")});
  script.chord(DIK_LCONTROL, DIK_V);
  atConsole(script, {"SG_getAllObjectNames",
                     "OBJ_SaveObject_Instances " + std::string(kSaved) + "world.sav Postauto"});
  script.close();
  // Picks log their hits from the level of "Important" on.
  ASSERT_EQ(waitForEnd(start(script.text(), {"-ENABLE_INGAME_CONSOLE", "1", "-LOG_MISC", "50"})),
            0);

  // The click picked the van, nearer than the street behind it.
  const std::string log = read(scratch_ / "logs" / "logfile.log");
  EXPECT_TRUE(std::regex_search(log, std::regex("Hit: Postauto Dist: [0-9.]+\n"))) << log;

  const auto picked = savedTransform(saved("picked.sav"), "Postauto");
  const auto moved = savedTransform(saved("moved.sav"), "Postauto");
  const auto turned = savedTransform(saved("turned.sav"), "Postauto");
  ASSERT_TRUE(picked && moved && turned);
  const Transform asLoaded{{3.0f, 0.0f, -1.5f}, {0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f}};
  expectSameTransform(*picked, asLoaded);

  // Along x only, to the right as the mouse went: y and z and the rest stay.
  EXPECT_GT(moved->position[0], 3.5f);
  EXPECT_LT(moved->position[0], 20.0f);
  Transform alongX = asLoaded;
  alongX.position[0] = moved->position[0];
  expectSameTransform(*moved, alongX);

  // About y only, the way the mouse went; it stays where it was moved.
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(turned->position[i], moved->position[i]) << i;
    EXPECT_EQ(turned->scale[i], 1.0f) << i;
  }
  EXPECT_EQ(turned->rotation[0], 0.0f);
  EXPECT_EQ(turned->rotation[2], 0.0f);
  EXPECT_GT(turned->rotation[1], 0.01f);
  EXPECT_NEAR(turned->rotation[1] * turned->rotation[1] + turned->rotation[3] * turned->rotation[3],
              1.0f, 1e-5f);

  // Ctrl+V made a copy named after the van and its id, where the van is
  // and turned as it is; the scene graph lists it and the save file holds
  // both.
  const std::string world = saved("world.sav");
  std::smatch copy;
  ASSERT_TRUE(std::regex_search(world, copy, std::regex("NAME=\"(Postauto_INSTANZ_[0-9]+)\"")))
      << world;
  const auto van = savedTransform(world, "Postauto");
  const auto copied = savedTransform(world, copy[1]);
  ASSERT_TRUE(van && copied);
  expectSameTransform(*van, *turned);
  expectSameTransform(*copied, *turned);
  const std::string listing = read(scratch_ / "logs" / "ZelvoEngine.log");
  EXPECT_NE(listing.find("\n" + copy[1].str() + " Pos: "), std::string::npos) << listing;
  EXPECT_NE(listing.find("Postauto 2 werden gespeichert!\nObjekte gespeichert!"),
            std::string::npos);
}

}  // namespace
