// The program's set has the engine read the camera file, when there is
// one, once the device has started.

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ZelvoEngine.h>
#include <render3d/view/Camera.h>
#include <render3d/view/CameraManager.h>
#include <services/ServiceSet.h>
#include <tests/support/ChildProcess.h>
#include <tests/support/HeadlessPlatform.h>

namespace {

// The bytes of an ASCII text as UTF-16LE after a byte-order mark, the form
// "CAM_saveCamera" writes.
std::string utf16CameraFile(const std::string& text) {
  // FF FE is the byte-order mark of little-endian UTF-16. The low byte of each unit comes first,
  // so "<" (3C) is written as 3C 00; a zero high byte is right for ASCII only.
  std::string bytes = "\xFF\xFE";
  for (char c : text) {
    bytes += c;
    bytes += '\0';
  }
  return bytes;
}

// "Sun" leaves out the planes and positions that "Overview" gives, so the file also shows that a
// camera may do without them.
const char kStartCameraFile[] = R"(<CAMERAS>
  <CAMERA NAME="Overview" TYPE="LOOKAT" ZNEAR="0.5" ZFAR="300">
    <POSITION_EYE X="1" Y="2" Z="3"/><POSITION_LOOKAT X="0" Y="0" Z="0"/>
  </CAMERA>
  <CAMERA NAME="Sun" TYPE="DIRECT" DIST="80"/>
</CAMERAS>)";

struct CameraStartCase {
  const char* what;
  std::optional<std::string> file;  // none: no camera file
  // The names in the order of the file, since the whole vector is compared.
  std::vector<std::wstring> cameras;
  const char* logged;  // expected in the log; null: no camera line at all
};

// No case makes the start fail. A missing file passes in silence, an unreadable one or one with
// another root is logged and gives no cameras, and a bad near plane is logged while its camera is
// kept.
TEST(ServiceSetCameras, EngineStartReadsTheCameraFileWhenThereIsOne) {
  const CameraStartCase cases[] = {
      {"no file", std::nullopt, {}, nullptr},
      {"two cameras", utf16CameraFile(kStartCameraFile), {L"Overview", L"Sun"}, nullptr},
      {"not a node file",
       std::string("\x01\x02 no node here"),
       {},
       "Camera file data\\cameras.cam"},
      {"another root", std::string("<RENDERPASSES/>"), {}, "the root is \"RENDERPASSES\""},
      {"a near plane of 0",
       std::string(R"(<CAMERAS><CAMERA NAME="Flat" TYPE="LOOKAT" ZNEAR="0"/></CAMERAS>)"),
       {L"Flat"},
       "Camera Flat: ZNEAR 0 and ZFAR 100 are no near and far plane; the old value stays"},
  };
  for (const CameraStartCase& c : cases) {
    SCOPED_TRACE(c.what);
    const testing_support::HeadlessPlatform headless;
    // The file must be in place before init(), which is when it is read.
    if (c.file) {
      std::filesystem::create_directories("data");
      std::ofstream("data/cameras.cam", std::ios::binary) << *c.file;
    }
    // The engine and the camera manager are one per process, so each case runs in its own child;
    // otherwise the cameras of one case would still be registered in the next.
    testing_support::expectInChild([&] {
      // The set is installed before the first getInstance(), because the engine takes its services
      // from it while it is being built.
      Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
      Zelvo::ZelvoEngine* engine = Zelvo::ZelvoEngine::getInstance();
      Zelvo::CameraManager* cameras = Zelvo::CameraManager::getInstance();
      // Building the engine reads nothing yet; the cameras come with init().
      EXPECT_TRUE(cameras->getCameras().empty());
      ASSERT_TRUE(engine->init());
      std::vector<std::wstring> names;
      for (const Zelvo::Camera* camera : cameras->getCameras()) {
        names.push_back(camera->getName());
      }
      EXPECT_EQ(names, c.cameras);
      // Read after init(), so that the messages about the camera file are already in it.
      const std::string log = headless.log("logfile.log");
      if (c.logged) {
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
      } else {
        EXPECT_EQ(log.find("Camera"), std::string::npos) << log;
      }
    });
  }
}

TEST(ServiceSetCameras, CamerasReadAtStartKeepTheirSettings) {
  const testing_support::HeadlessPlatform headless;
  std::filesystem::create_directories("data");
  std::ofstream("data/cameras.cam", std::ios::binary) << utf16CameraFile(kStartCameraFile);
  testing_support::expectInChild([] {
    Zelvo::EngineServices::install(std::make_unique<Zelvo::ServiceSet>());
    ASSERT_TRUE(Zelvo::ZelvoEngine::getInstance()->init());
    Zelvo::Camera* overview = Zelvo::CameraManager::getInstance()->findCamera(L"Overview");
    ASSERT_NE(overview, nullptr);
    D3DXVECTOR3 eye;
    overview->getEyePosition(eye);
    // Exact comparison is fine here: 1, 2, 3, 0.5 and 300 all have exact binary values, so reading
    // them from text loses nothing.
    EXPECT_EQ(eye.x, 1.0f);
    EXPECT_EQ(eye.y, 2.0f);
    EXPECT_EQ(eye.z, 3.0f);
    // Both start at 0, which is neither expected value, so the checks below pass only if
    // getZNearFar writes them.
    double zNear = 0;
    double zFar = 0;
    overview->getZNearFar(zNear, zFar);
    EXPECT_EQ(zNear, 0.5);
    EXPECT_EQ(zFar, 300.0);
  });
}

}  // namespace
