/*
 * Tests the way of cameras through XML: written by a console command, read back by a manager, and
 * checked value by value. The round trip compares getters, view matrices and finally the bytes of
 * two saved files. The other tests feed the reader damaged files or impossible values and expect a
 * log line, a camera with its defaults where one can still be built, and finite matrices.
 */
#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <input/TastaturLayout.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/view/CameraFile.h>
#include <render3d/view/CameraManager.h>
#include <render3d/view/DirectionalCamera.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>

namespace pipeline_test {
namespace {

class CameraFileTest : public PipelineTest {
 protected:
  void TearDown() override {
    // The layout manager is shared by the whole program, while a test's layout is a local object.
    // Clearing it here keeps the next test from working with a layout that is gone.
    Zelvo::TastaturLayoutManager::getInstance()->setActiveLayout(nullptr);
    PipelineTest::TearDown();
  }

  // Goes through the console command, so the saving tests cover its parsing too. The result isn't
  // checked here; a failed save shows when the file is read.
  static void save(Zelvo::CameraManager& manager, const std::wstring& file) {
    Zelvo::TypedConsoleCommand line(L"CAM_saveCamera " + file);
    bool known = false;
    manager.onExecute(line, known);
  }
};

// A layout that names the keys W, S, A, D, E, Q and the arrows.
const wchar_t kCameraFileLayout[] =
    LR"(<TASTATUR_LAYOUT NAME="Test">
  <KEY KEY_NAME="DIK_W" STRING="W"/><KEY KEY_NAME="DIK_S" STRING="S"/>
  <KEY KEY_NAME="DIK_A" STRING="A"/><KEY KEY_NAME="DIK_D" STRING="D"/>
  <KEY KEY_NAME="DIK_E" STRING="E"/><KEY KEY_NAME="DIK_Q" STRING="Q"/>
  <KEY KEY_NAME="DIK_I" STRING="I"/><KEY KEY_NAME="DIK_UP" STRING="Hoch"/>
</TASTATUR_LAYOUT>)";

TEST_F(CameraFileTest, SavedCamerasReadBackWithEveryValue) {
  const Zelvo::XMLNode layoutNode = parse(kCameraFileLayout);
  Zelvo::TastaturLayout layout(&layoutNode);
  // Has to be active before the cameras are saved and stay so until they are read, so that both
  // directions use the same key names.
  Zelvo::TastaturLayoutManager::getInstance()->setActiveLayout(&layout);

  Zelvo::CameraManager written(render3d_test::loneContext());
  auto* look = new Zelvo::LookAtCamera(L"Cam1", render3d_test::loneContext());
  look->setUpVector({0, 0, 1});
  look->setLookAt({1, 2, 3});
  look->setEyePosition({4, 5, 6.5f});
  look->setZNearFar(0.5, 250.0);
  look->setFOV(60.0, 0.0);
  look->setUserString(L"Überblick");
  look->setUserId(42);
  Zelvo::CameraFocus& focus = look->getFocus();
  focus.samples = 6;
  focus.rings = 2;
  focus.angle = 12.5f;
  focus.lengthMax = 0.75f;
  focus.calcDist = true;
  focus.calcType = Zelvo::CameraFocus::ZBUFFER;
  look->getKeys().scanCodes[Zelvo::CameraKeys::FORWARD] = 0x17;  // I
  look->getKeys().speeds[Zelvo::CameraKeys::LEFT] = 2.5f;
  look->getKeys().disabled = true;
  auto* sun = new Zelvo::DirectionalCamera(L"Sun", render3d_test::loneContext());
  sun->setDist(30.0);
  sun->setZoom(0.2);
  sun->setDirection({0, 1, 1});
  sun->setEyePosition({1, 2, 3});
  for (Zelvo::Camera* camera :
       {static_cast<Zelvo::Camera*>(look), static_cast<Zelvo::Camera*>(sun)}) {
    written.addCamera(camera);
    // The manager keeps its own reference, so the test gives up the one from new. Both pointers
    // stay usable below because the manager that wrote the file lives to the end of the test.
    camera->release();
  }
  save(written, L"round.xml");

  Zelvo::CameraManager read(render3d_test::loneContext());
  ASSERT_TRUE(read.loadFile(L"round.xml"));
  ASSERT_EQ(read.getCameras().size(), 2u);
  // The cast also checks the kind: a camera read back as the wrong class gives null here.
  auto* lookAgain = dynamic_cast<Zelvo::LookAtCamera*>(read.findCamera(L"Cam1"));
  auto* sunAgain = dynamic_cast<Zelvo::DirectionalCamera*>(read.findCamera(L"Sun"));
  ASSERT_NE(lookAgain, nullptr);
  ASSERT_NE(sunAgain, nullptr);
  D3DXVECTOR3 v;
  lookAgain->getEyePosition(v);
  expectNearVector(v, {4, 5, 6.5f});
  lookAgain->getLookAt(v);
  expectNearVector(v, {1, 2, 3});
  lookAgain->getUpVector(v);
  expectNearVector(v, {0, 0, 1});
  double zNear = 0, zFar = 0;
  lookAgain->getZNearFar(zNear, zFar);
  EXPECT_DOUBLE_EQ(zNear, 0.5);
  EXPECT_DOUBLE_EQ(zFar, 250.0);
  EXPECT_NEAR(lookAgain->getFieldOfView(), 60.0, 1e-5);  // on this 4:3 screen
  EXPECT_EQ(lookAgain->getUserString(), L"Überblick");
  EXPECT_EQ(lookAgain->getUserId(), 42u);
  const Zelvo::CameraFocus& focusAgain = lookAgain->getFocus();
  EXPECT_EQ(focusAgain.samples, 6u);
  EXPECT_EQ(focusAgain.rings, 2u);
  EXPECT_FLOAT_EQ(focusAgain.angle, 12.5f);
  EXPECT_FLOAT_EQ(focusAgain.lengthMax, 0.75f);
  EXPECT_TRUE(focusAgain.calcDist);
  // Not set above, so it must come back false and not be switched on along with calcDist.
  EXPECT_FALSE(focusAgain.calcLength);
  EXPECT_EQ(focusAgain.calcType, Zelvo::CameraFocus::ZBUFFER);
  EXPECT_EQ(lookAgain->getKeys().scanCodes[Zelvo::CameraKeys::FORWARD], 0x17);
  // This key was left at its default, the up arrow; unchanged keys have to survive the trip as
  // well as changed ones.
  EXPECT_EQ(lookAgain->getKeys().scanCodes[Zelvo::CameraKeys::ROT_X_M], 0xC8);
  EXPECT_FLOAT_EQ(lookAgain->getKeys().speeds[Zelvo::CameraKeys::LEFT], 2.5f);
  EXPECT_TRUE(lookAgain->getKeys().disabled);
  EXPECT_DOUBLE_EQ(sunAgain->getDist(), 30.0);
  EXPECT_DOUBLE_EQ(sunAgain->getZoom(), 0.2);
  sunAgain->getEyePosition(v);
  expectNearVector(v, {1, 2, 3});
  // The same view, so the same matrices.
  for (int i = 0; i < 16; ++i) {
    // Walks the 16 elements by row i / 4 and column i % 4.
    EXPECT_NEAR(sunAgain->getViewMatrix().m[i / 4][i % 4], sun->getViewMatrix().m[i / 4][i % 4],
                1e-5f);
    EXPECT_NEAR(lookAgain->getViewMatrix().m[i / 4][i % 4], look->getViewMatrix().m[i / 4][i % 4],
                1e-5f);
  }

  // Saved again, the file is the same to the byte.
  save(read, L"again.xml");
  // Catches fields the checks above don't name, and shows that turning the numbers into text and
  // back doesn't drift.
  EXPECT_EQ(testing_support::WorkFolder::read("again.xml"),
            testing_support::WorkFolder::read("round.xml"));
}

TEST_F(CameraFileTest, CameraReadUnderAListedNameReplacesIt) {
  Zelvo::CameraManager manager(render3d_test::loneContext());
  auto* old = new Zelvo::LookAtCamera(L"Cam1", render3d_test::loneContext());
  manager.addCamera(old);
  old->release();
  auto* other = new Zelvo::LookAtCamera(L"Cam2", render3d_test::loneContext());
  manager.addCamera(other);
  other->release();
  // Makes the camera that is about to be replaced the active one, so that the manager holds it in
  // two places when the load takes it away.
  Zelvo::TypedConsoleCommand line(L"CAM_setActiveCamera Cam1");
  bool known = false;
  manager.onExecute(line, known);
  ASSERT_TRUE(manager.load(
      parse(LR"(<CAMERAS><CAMERA NAME="Cam1" TYPE="LOOKAT" ZFAR="7"/></CAMERAS>)"), L"test"));
  ASSERT_EQ(manager.getCameras().size(), 2u);
  // The new camera isn't put in the old one's place: the old entry goes, Cam2 moves up to index 0
  // and the new Cam1 follows it.
  EXPECT_EQ(manager.getCameras()[0]->getName(), L"Cam2");
  double zNear = 0, zFar = 0;
  manager.findCamera(L"Cam1")->getZNearFar(zNear, zFar);
  EXPECT_DOUBLE_EQ(zFar, 7.0);
  EXPECT_EQ(manager.getActiveCamera(), nullptr);  // the active one went
}

// Each file is logged; the cameras it still gives keep safe values.
TEST_F(CameraFileTest, BadFilesAreLoggedWithASafeResult) {
  const std::string good =
      R"(<CAMERAS><CAMERA NAME="A" FOV="60" ZNEAR="1" ZFAR="50" TYPE="LOOKAT">)"
      R"(<POSITION_EYE X="0" Y="0" Z="-5"/><POSITION_LOOKAT X="0" Y="0" Z="0"/><UP X="0" Y="1" Z="0"/>)"
      R"(</CAMERA></CAMERAS>)";
  struct Case {
    const char* what;
    const char* file;  // null: no file at all
    std::string text;
    // Tells whether a camera list was found at all, not whether each entry was good: a list with
    // one skipped camera still reads as true.
    bool reads;
    std::size_t cameras;
    const char* logged;
  };
  const Case cases[] = {
      {"missing", nullptr, "", false, 0, "Camera file missing.xml: cannot be read"},
      {"empty", "empty.xml", "", false, 0, "Camera file empty.xml: cannot be read"},
      // The node reader keeps what it read: the camera, checked as ever.
      {"truncated", "cut.xml", good.substr(0, good.size() / 2), true, 1,
       "Zelvo::XMLNode::loadNode: CAMERAS not closed"},
      {"another root", "root.xml", "<RENDERPASSES/>", false, 0,
       "Camera file root.xml: the root is \"RENDERPASSES\", not \"CAMERAS\""},
      {"unknown kind", "kind.xml",
       R"(<CAMERAS><CAMERA NAME="X" TYPE="FISHEYE"/><CAMERA NAME="Y" TYPE="DIRECT"/></CAMERAS>)",
       true, 1, "camera \"X\" has the unknown TYPE \"FISHEYE\" and is skipped"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = c.file ? c.file : "missing.xml";
    if (c.file) {
      // The stream is a temporary and closes at the end of this statement, so the file is complete
      // before it is loaded. Binary mode writes the text without changing line ends.
      std::ofstream(c.file, std::ios::binary) << c.text;
    }
    Zelvo::CameraManager manager(render3d_test::loneContext());
    EXPECT_EQ(manager.loadFile(std::filesystem::path(name).wstring()), c.reads);
    EXPECT_EQ(manager.getCameras().size(), c.cameras);
    EXPECT_NE(log().find(c.logged), std::string::npos) << log();
  }
}

TEST_F(CameraFileTest, AbsurdValuesKeepTheDefaults) {
  struct Case {
    const wchar_t* camera;  // attributes and children of one "CAMERA"
    const char* logged;
  };
  // A pair of planes is judged together: near 5 and far 5 are each possible but have no depth
  // between them, and 1e999 overflows to infinity. Counts are read as unsigned, so -1 turns into
  // 4294967295 and fails the upper limit. A view needs an eye apart from its target and an up
  // vector not parallel to the line of sight; otherwise the cross product is zero and the matrix
  // can't be normalised.
  const Case cases[] = {
      {LR"(TYPE="LOOKAT" ZNEAR="-1" ZFAR="0")", "ZNEAR -1 and ZFAR 0 are no near and far plane"},
      {LR"(TYPE="LOOKAT" ZNEAR="5" ZFAR="5")", "ZNEAR 5 and ZFAR 5 are no near and far plane"},
      {LR"(TYPE="LOOKAT" ZFAR="1e999")", "ZNEAR 0.1 and ZFAR inf are no near and far plane"},
      {LR"(TYPE="LOOKAT" FOV="500")", "FOV 500 is outside 0 to 180 degrees"},
      {LR"(TYPE="LOOKAT" FOV="0")", "FOV 0 is outside 0 to 180 degrees"},
      {LR"(TYPE="LOOKAT" FOV_EXTREMA="30")", "FOV_EXTREMA \"30\" is not two angles"},
      {LR"(TYPE="LOOKAT"><FOCAL_PARAMS FOCAL_SAMPLES="4000000000" FOCAL_RINGS="-1"/>)",
       "FOCAL_SAMPLES 4000000000 is more than 64"},
      {LR"(TYPE="LOOKAT"><FOCAL_PARAMS FOCAL_RINGS="-1"/>)",
       "FOCAL_RINGS 4294967295 is more than 16"},
      {LR"(TYPE="LOOKAT"><POSITION_EYE X="0" Y="0" Z="0"/>)",
       "POSITION_EYE, POSITION_LOOKAT and UP make no view"},
      {LR"(TYPE="LOOKAT"><UP X="0" Y="0" Z="3"/>)",
       "POSITION_EYE, POSITION_LOOKAT and UP make no view"},
      {LR"(TYPE="LOOKAT"><POSITION_EYE X="1e999"/>)", "POSITION_EYE is not three finite numbers"},
      {LR"(TYPE="DIRECT" DIST="-5" ZOOM="0")", "DIST -5 is no distance"},
      {LR"(TYPE="DIRECT" ZOOM="0")", "ZOOM 0 is no zoom"},
      {LR"(TYPE="DIRECT"><LOOKDIR X="0" Y="2" Z="0"/>)", "LOOKDIR and UP make no view"},
  };
  for (const Case& c : cases) {
    // A case that ends in ">" has opened the camera and added a child, so the camera needs a
    // closing tag. The others hold attributes only, and "/>" ends the element.
    const std::wstring text = std::wstring(L"<CAMERAS><CAMERA NAME=\"Bad\" ") + c.camera +
                              (std::wstring(c.camera).back() == L'>' ? L"</CAMERA>" : L"/>") +
                              L"</CAMERAS>";
    SCOPED_TRACE(std::filesystem::path(text).string());
    Zelvo::CameraManager manager(render3d_test::loneContext());
    // An impossible value doesn't fail the load; the camera is still listed, with the value
    // replaced.
    ASSERT_TRUE(manager.load(parse(text), L"bad.xml"));
    Zelvo::Camera* camera = manager.findCamera(L"Bad");
    ASSERT_NE(camera, nullptr);
    EXPECT_NE(log().find(std::string("Camera Bad: ") + c.logged), std::string::npos) << log();
    // Defaults, and matrices without a NaN.
    double zNear = 0, zFar = 0;
    camera->getZNearFar(zNear, zFar);
    // Holds for each row, also where only one plane was bad: ZFAR="0" or infinity puts both planes
    // back to 0.1 and 100.
    EXPECT_DOUBLE_EQ(zNear, 0.1);
    EXPECT_DOUBLE_EQ(zFar, 100.0);
    EXPECT_LE(camera->getFocus().samples, Zelvo::CameraFocus::kMaxSamples);
    EXPECT_LE(camera->getFocus().rings, Zelvo::CameraFocus::kMaxRings);
    for (int i = 0; i < 16; ++i) {
      // The product of view and projection shows trouble from either side: a NaN from a bad eye,
      // up vector, field of view or plane would end up in it.
      EXPECT_TRUE(std::isfinite(camera->getViewProjectionMatrix().m[i / 4][i % 4])) << i;
    }
  }
}

}  // namespace
}  // namespace pipeline_test
