/*
 * Drives the camera list through its console commands and checks the answers, the files it writes,
 * the names it completes and the references it holds. Each test starts with a fresh list of three
 * cameras; run and complete turn a typed line into a console command and pass it to the manager,
 * and savedNames reads a written file back. Answer and file are compared separately because a save
 * reports its count even when nothing could be written.
 */
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <platform/win32/FileRoots.h>
#include <render3d/view/CameraManager.h>
#include <render3d/view/DirectionalCamera.h>
#include <render3d/view/LookAtCamera.h>
#include <tests/render3d/view/CameraTestSupport.h>

namespace pipeline_test {
namespace {

// A camera list of its own with Cam1, Cam2 (look-at) and Other (directional).
class CameraManagerTest : public PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    // The base class is set up before the context is asked for, and TearDown goes the other way
    // round: the manager and its cameras are gone before the base takes its own state down.
    manager = std::make_unique<Zelvo::CameraManager>(render3d_test::loneContext());
    for (Zelvo::Camera* camera : {static_cast<Zelvo::Camera*>(new Zelvo::LookAtCamera(
                                      L"Cam1", render3d_test::loneContext())),
                                  static_cast<Zelvo::Camera*>(new Zelvo::LookAtCamera(
                                      L"Cam2", render3d_test::loneContext())),
                                  static_cast<Zelvo::Camera*>(new Zelvo::DirectionalCamera(
                                      L"Other", render3d_test::loneContext()))}) {
      manager->addCamera(camera);
      // addCamera takes a reference of its own, so the one from new is given back here. The
      // manager is then the sole owner, with a count of 1 per camera.
      camera->release();
    }
  }
  void TearDown() override {
    manager.reset();
    PipelineTest::TearDown();
  }

  // The console's execution of a typed line: the usage text when too few
  // arguments were typed, else the manager's answer.
  std::wstring run(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    // The marker shows up in the result when a command sets no answer, as "CAM_turnPhysXOn 1"
    // does; an empty answer stays distinguishable from it.
    line.setAnswer(L"<unchanged>");
    bool known = false;
    manager->onExecute(line, known);
    EXPECT_TRUE(known) << "not a command of the camera list";
    return line.getAnswer();
  }

  // The argument completions the manager offers for a line naming its
  // command whole, without the name and blank the console shows before each.
  std::vector<std::wstring> complete(const std::wstring& text) {
    const Zelvo::TypedConsoleCommand line(text);
    std::vector<std::wstring> completions;
    manager->onComplete(line, completions);
    for (std::wstring& completion : completions) {
      // "CAM_setActiveCamera Cam1" loses 19 characters of name and one blank, which leaves "Cam1".
      completion.erase(0, line.getName().size() + 1);
    }
    return completions;
  }

  // The "CAMERA" names of a camera file, or "<unreadable>".
  static std::vector<std::wstring> savedNames(const std::wstring& path) {
    Zelvo::XMLNode root;
    // The marker keeps a file that fails to load, or has another root, apart from a valid file
    // without cameras, which gives an empty list.
    if (!root.load(path, 0) || root.name != L"CAMERAS") {
      return {L"<unreadable>"};
    }
    std::vector<std::wstring> names;
    for (unsigned int i = 0; i < root.countChildren(L"CAMERA"); ++i) {
      names.push_back(attributeText(*root.getChild(L"CAMERA", static_cast<int>(i)), L"NAME"));
    }
    return names;
  }

  std::unique_ptr<Zelvo::CameraManager> manager;
};

TEST_F(CameraManagerTest, CommandsAnswerWithTheirTexts) {
  // The lines show that command names ignore case while camera names do not, that a coordinate
  // which is no number reads as 0, that 1e3 reads as 1000, and that surplus arguments are ignored.
  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
  };
  // In order: later lines see what earlier ones did.
  const Case cases[] = {
      {L"CAM_setActiveCamera Cam2", L"Camera ist Aktiv!"},
      {L"cam_SETACTIVECAMERA Cam1", L"Camera ist Aktiv!"},
      {L"CAM_setActiveCamera cam1", L"Camera nicht gefunden!"},
      {L"CAM_setActiveCamera", L"CAM_setActiveCamera Cameraname; macht Camera aktiv!"},
      {L"CAM_getAllCameraNames", L"Cam1\nCam2\nOther\n"},
      {L"CAM_setEyePosition Cam2 1 2.5 -3", L"Camera auf Position 1 2.5 -3 gesetzt!"},
      {L"CAM_getEyePosition Cam2", L"Camera auf Position 1 2.5 -3"},
      {L"CAM_setEyePosition Cam2 x 2 1e3", L"Camera auf Position 0 2 1000 gesetzt!"},
      {L"CAM_setEyePosition Cam2 1 2",
       L"CAM_setEyePosition Cameraname x y z; setzt die Camera auf die angegebene Position"},
      {L"CAM_setEyePosition Nobody 1 2 3", L"Camera nicht gefunden!"},
      {L"CAM_setEyePosition Other 4 -5 6", L"Camera auf Position 4 -5 6 gesetzt!"},
      // The directional camera's eye comes back out of its view.
      {L"CAM_getEyePosition Other", L"Camera auf Position 4 -5 6"},
      {L"CAM_getEyePosition Nobody", L"Camera nicht gefunden!"},
      {L"CAM_getEyePosition", L"CAM_getEyePosition Cameraname; gibt die Cameraposition zurück"},
      {L"CAM_turnPhysXOn 1", L"<unchanged>"},
      {L"CAM_turnPhysXOn",
       L"CAM_turnPhysXOn 0/1; soll aktuelle Camera PhysX zu "
       L"Kollisionsberechnung nutzen"},
      {L"CAM_getAllCameraNames extra", L"Cam1\nCam2\nOther\n"},
      {L"CAM_saveCamera", L"CAM_saveCamera filename [name] ; Cameras speichern"},
      {L"CAM_saveCamera cams.xml", L"3 Cameras saved!"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), c.answer) << std::filesystem::path(c.line).string();
  }
  // The second line made Cam1 active; the third asked for "cam1", found nothing and left the
  // active camera as it was.
  ASSERT_NE(manager->getActiveCamera(), nullptr);
  EXPECT_EQ(manager->getActiveCamera()->getName(), L"Cam1");
  D3DXVECTOR3 eye;
  manager->findCamera(L"Cam2")->getEyePosition(eye);
  // This is the position from "x 2 1e3". The later line with too few coordinates got the usage
  // text and moved nothing.
  expectNearVector(eye, {0, 2, 1000});
}

TEST_F(CameraManagerTest, SaveWritesTheCamerasNamedOrAll) {
  // Cameras are written in list order, not in the order typed: "Other Cam1 cam2" saves Cam1, then
  // Other, and drops cam2 for its case. Without names the whole list is saved, but a name that
  // matches nothing saves none.
  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
    const wchar_t* file;
    std::vector<std::wstring> saved;
  };
  const Case cases[] = {
      {L"CAM_saveCamera all.xml", L"3 Cameras saved!", L"all.xml", {L"Cam1", L"Cam2", L"Other"}},
      {L"CAM_saveCamera one.xml Cam1", L"1 Cameras saved!", L"one.xml", {L"Cam1"}},
      {L"CAM_saveCamera two.xml Other Cam1 cam2",
       L"2 Cameras saved!",
       L"two.xml",
       {L"Cam1", L"Other"}},
      // The file name counts among the names.
      {L"CAM_saveCamera Cam2 Cam1", L"2 Cameras saved!", L"Cam2", {L"Cam1", L"Cam2"}},
      {L"CAM_saveCamera none.xml Nobody", L"0 Cameras saved!", L"none.xml", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), c.answer);
    EXPECT_EQ(savedNames(c.file), c.saved) << std::filesystem::path(c.line).string();
  }
  // UTF-16LE with its byte-order mark.
  const std::string bytes = testing_support::WorkFolder::read("one.xml");
  ASSERT_GE(bytes.size(), 4u);
  // The length is given because the expected text holds a zero byte, the high half of the UTF-16
  // "<"; without it the string would end after three bytes.
  EXPECT_EQ(bytes.substr(0, 4), std::string("\xFF\xFE<\0", 4));
}

TEST_F(CameraManagerTest, EmptyListSavesAnEmptyFile) {
  Zelvo::CameraManager empty(render3d_test::loneContext());
  Zelvo::TypedConsoleCommand line(L"CAM_saveCamera leer.xml");
  bool known = false;
  empty.onExecute(line, known);
  EXPECT_EQ(line.getAnswer(), L"0 Cameras saved!");
  // An empty list here, rather than the marker, proves that the file exists and has its CAMERAS
  // root.
  EXPECT_EQ(savedNames(L"leer.xml"), std::vector<std::wstring>{});
  EXPECT_EQ(empty.getActiveCamera(), nullptr);
  Zelvo::TypedConsoleCommand names(L"CAM_getAllCameraNames");
  empty.onExecute(names, known);
  EXPECT_EQ(names.getAnswer(), L"");
}

TEST_F(CameraManagerTest, FileThatCannotBeWrittenIsLoggedButCounted) {
  // A folder already holds the name, so no file of that name can be opened for writing. The answer
  // still counts the three cameras, and the log is the one place that tells of the failure.
  std::filesystem::create_directory("blocked");
  EXPECT_EQ(run(L"CAM_saveCamera blocked"), L"3 Cameras saved!");
  EXPECT_NE(log().find("Camera file blocked: cannot be written"), std::string::npos) << log();
}

// As in the program: the work folder is the run folder, "save" in it the
// one folder the command may write into.
TEST_F(CameraManagerTest, SaveWritesOnlyIntoTheSaveFolder) {
  std::filesystem::create_directory("save");
  platform::win32::FileRoots::set({L"."}, {L"save"});
  struct Case {
    const wchar_t* line;
    const char* file;
    bool written;
  };
  const Case cases[] = {
      {L"CAM_saveCamera save\\cams.xml", "save/cams.xml", true},
      {L"CAM_saveCamera ./SAVE\\mixed.xml", "save/mixed.xml", true},
      {L"CAM_saveCamera cams.xml", "cams.xml", false},
      {L"CAM_saveCamera save\\..\\..\\escaped.xml", "../escaped.xml", false},
      {L"CAM_saveCamera \\tmp\\escaped.xml", "/tmp/escaped.xml", false},
      {L"CAM_saveCamera C:\\escaped.xml", "C:/escaped.xml", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.line), L"3 Cameras saved!");
    // The answer is the same for refused paths, so the file itself decides. The accepted cases
    // show that either slash and any case of the folder name will do.
    EXPECT_EQ(std::filesystem::exists(c.file), c.written) << c.file;
  }
  // The roots are static state that would carry over into later tests. The checks above are
  // EXPECT, which does not leave the test, so this line is reached after a failed case too.
  platform::win32::FileRoots::clear();
  EXPECT_NE(log().find("Camera file save\\..\\..\\escaped.xml: cannot be written"),
            std::string::npos)
      << log();
}

TEST_F(CameraManagerTest, CompletionOffersCameraNames) {
  // Just the last word is completed, by a prefix that respects case, and the arguments before it
  // are kept in the offer. CAM_setEyePosition offers names for its first argument alone,
  // CAM_saveCamera once a file name is there.
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> offered;
  };
  const Case cases[] = {
      {L"CAM_setActiveCamera", {L"Cam1", L"Cam2", L"Other"}},
      {L"CAM_setActiveCamera Ca", {L"Cam1", L"Cam2"}},
      {L"CAM_getEyePosition O", {L"Other"}},
      {L"CAM_setEyePosition ca", {}},
      {L"CAM_setEyePosition Cam1 1", {}},
      {L"CAM_saveCamera", {}},
      {L"CAM_saveCamera cams.xml", {L"cams.xml Cam1", L"cams.xml Cam2", L"cams.xml Other"}},
      {L"CAM_saveCamera cams.xml Ca", {L"cams.xml Cam1", L"cams.xml Cam2"}},
      {L"CAM_saveCamera cams.xml Cam1 O", {L"cams.xml Cam1 Other"}},
      {L"CAM_getAllCameraNames", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(complete(c.line), c.offered) << std::filesystem::path(c.line).string();
  }
}

TEST_F(CameraManagerTest, FindsByExactNameAndHoldsAReferenceEach) {
  Zelvo::Camera* cam1 = manager->findCamera(L"Cam1");
  ASSERT_NE(cam1, nullptr);
  EXPECT_EQ(manager->findCamera(L"cam1"), nullptr);
  EXPECT_EQ(cam1->getRefCount(), 1);
  // The extra reference raises the count to 2 and lets the camera outlive its manager; without it
  // the pointer would dangle after the reset. The last release then frees the camera.
  cam1->retain();
  manager.reset();
  EXPECT_EQ(cam1->getRefCount(), 1);
  cam1->release();
}

}  // namespace
}  // namespace pipeline_test
