/*
 * Holds the program's cameras by name and lets console commands and camera files work on them.
 * Files are read through CameraFile, and adoptCameras then merges the new cameras into the list,
 * whereas addCamera appends without looking at names. The list owns a reference for each entry
 * while activeCamera merely points at one, so activeCamera has to let go of an entry before the
 * list releases it.
 */
#include "render3d/view/CameraManager.h"

#include <algorithm>
#include <sstream>

#include <core/GOBManager.h>
#include <core/GOBOrder.h>
#include <core/Retained.h>
#include <core/TypedConsoleCommand.h>
#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <graphics/EffectManager.h>
#include <input/DirectInputInterface.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/view/Camera.h>
#include <render3d/view/CameraFile.h>

namespace Zelvo {

namespace camera_manager_commands {
namespace {

constexpr wchar_t kCameraNotFound[] = L"Camera nicht gefunden!";
constexpr wchar_t kCameraPosition[] = L"Camera auf Position ";

void listCameras(CameraManager& manager, TypedConsoleCommand& line) {
  std::wstring names;
  for (const Camera* camera : manager.getCameras()) {
    names += camera->getName() + L"\n";
  }
  line.setAnswer(names);
}

void setEyePosition(CameraManager& manager, TypedConsoleCommand& line) {
  Camera* camera = manager.findCamera(line.getArg(0));
  if (!camera) {
    line.setAnswer(kCameraNotFound);
    return;
  }
  camera->setEyePosition(D3DXVECTOR3(static_cast<float>(line.getArgDouble(1)),
                                     static_cast<float>(line.getArgDouble(2)),
                                     static_cast<float>(line.getArgDouble(3))));
  std::wostringstream answer;
  answer << kCameraPosition << line.getArgDouble(1) << L" " << line.getArgDouble(2) << L" "
         << line.getArgDouble(3) << L" gesetzt!";
  line.setAnswer(answer.str());
}

void tellEyePosition(CameraManager& manager, TypedConsoleCommand& line) {
  const Camera* camera = manager.findCamera(line.getArg(0));
  if (!camera) {
    line.setAnswer(kCameraNotFound);
    return;
  }
  D3DXVECTOR3 eye;
  camera->getEyePosition(eye);
  std::wostringstream answer;
  answer << kCameraPosition << eye.x << L" " << eye.y << L" " << eye.z;
  line.setAnswer(answer.str());
}

// With the file name alone every camera is saved; otherwise those named
// among the arguments (the file name counts as one).
void saveCameras(CameraManager& manager, TypedConsoleCommand& line) {
  const std::vector<std::wstring>& args = line.getArgs();
  std::vector<Camera*> selected;
  for (Camera* camera : manager.getCameras()) {
    // The cameras come out in list order, not argument order. "a.cam Top Side" picks the cameras
    // Top and Side; a name that matches no camera is passed over silently and shows only in the
    // count of the answer.
    if (args.size() == 1 || std::find(args.begin(), args.end(), camera->getName()) != args.end()) {
      selected.push_back(camera);
    }
  }
  XMLNode root = CameraFile::build(selected);
  line.setAnswer(std::to_wstring(selected.size()) + L" Cameras saved!");
  CameraFile::write(root, line.getArg(0));
}

// The cameras whose names begin with `prefix`, each as `lead` + name.
void offerCameras(const CameraManager& manager, const std::wstring& lead,
                  const std::wstring& prefix, std::vector<std::wstring>& completions) {
  for (const Camera* camera : manager.getCameras()) {
    if (camera->getName().starts_with(prefix)) {
      completions.push_back(lead + camera->getName());
    }
  }
}

// The cameras for the first argument while it is the only one.
void offerCameraArgument(CameraManager& manager, const TypedConsoleCommand& line,
                         std::vector<std::wstring>& completions) {
  if (line.getArgCount() <= 1) {
    offerCameras(manager, L"", line.getArg(0), completions);
  }
}

// After the file name, the cameras for the last argument behind the ones
// before it.
void offerSavedCameras(CameraManager& manager, const TypedConsoleCommand& line,
                       std::vector<std::wstring>& completions) {
  const std::vector<std::wstring>& args = line.getArgs();
  if (args.empty()) {
    return;
  }
  if (args.size() == 1) {
    offerCameras(manager, args[0] + L" ", L"", completions);
    return;
  }
  std::wstring lead;
  // All arguments but the last are finished and go in front unchanged: for a.cam, Top and Si the
  // lead is "a.cam Top ", and a camera Side is offered as "a.cam Top Side".
  for (std::size_t i = 0; i + 1 < args.size(); ++i) {
    lead += args[i] + L" ";
  }
  offerCameras(manager, lead, args.back(), completions);
}

}  // namespace
}  // namespace camera_manager_commands

const ConsoleCommandRow<CameraManager> CameraManager::kCommands[] = {
    {L"CAM_setActiveCamera", 1, L"CAM_setActiveCamera Cameraname; macht Camera aktiv!",
     [](CameraManager& manager, TypedConsoleCommand& line) {
       // This handler sits inside the table because activeCamera is private and has no setter: the
       // initialiser of a static member may reach it, the free functions above may not.
       Camera* camera = manager.findCamera(line.getArg(0));
       if (!camera) {
         line.setAnswer(camera_manager_commands::kCameraNotFound);
         return;
       }
       // Reached only with a listed camera, so an unknown name leaves the earlier choice active.
       manager.activeCamera = camera;
       line.setAnswer(L"Camera ist Aktiv!");
     },
     &camera_manager_commands::offerCameraArgument},
    {L"CAM_getAllCameraNames", 0,
     L"CAM_getAllCameraNames; gibt eine List der erstellten Cameras zurück!",
     &camera_manager_commands::listCameras},
    {L"CAM_setEyePosition", 4,
     L"CAM_setEyePosition Cameraname x y z; setzt die Camera auf die angegebene Position",
     &camera_manager_commands::setEyePosition, &camera_manager_commands::offerCameraArgument},
    {L"CAM_getEyePosition", 1, L"CAM_getEyePosition Cameraname; gibt die Cameraposition zurück",
     &camera_manager_commands::tellEyePosition, &camera_manager_commands::offerCameraArgument},
    // Does nothing and leaves the answer as it was.
    {L"CAM_turnPhysXOn", 1,
     L"CAM_turnPhysXOn 0/1; soll aktuelle Camera PhysX zu Kollisionsberechnung nutzen",
     [](CameraManager& /*manager*/, TypedConsoleCommand& /*line*/) {}},
    {L"CAM_saveCamera", 1, L"CAM_saveCamera filename [name] ; Cameras speichern",
     &camera_manager_commands::saveCameras, &camera_manager_commands::offerSavedCameras},
};

CameraManager* CameraManager::getInstance() {
  // The device, input, layout and effect singletons are fetched on the first call and
  // dereferenced, so they must be available by then. The services start as null and come later
  // through setRenderServices.
  static CameraManager instance(
      RenderContext{*D3DInterface::getInstance(), DirectInputInterface::getInstance()->inputState(),
                    *TastaturLayoutManager::getInstance(), *EffectManager::getInstance(), nullptr});
  return &instance;
}

CameraManager::CameraManager(const RenderContext& context) : context(context) {
  addCommands(kCommands);
}

CameraManager::~CameraManager() {
  releaseAll(cameras);
}

void CameraManager::setRenderServices(RenderServices* services) {
  // Both steps are needed: the context reaches cameras made later by loadFile or load, the loop
  // those already listed.
  context.services = services;
  for (Camera* camera : cameras) {
    camera->setRenderServices(services);
  }
}

void CameraManager::addCamera(Camera* camera) {
  if (!camera) {
    return;
  }
  // The caller keeps its own reference. Adding the same camera twice lists it twice, with one
  // reference for each entry.
  camera->retain();
  cameras.push_back(camera);
}

bool CameraManager::loadFile(const std::wstring& path) {
  std::vector<Camera*> loaded;
  const bool read = CameraFile::read(path, context, loaded);
  adoptCameras(loaded);
  return read;
}

bool CameraManager::loadFileIfPresent(const std::wstring& path) {
  const GOBOrder* order = GOBManager::getInstance().getOrder(L"DEFAULT");
  // The file is loaded only when it is found, as || stops at the first true. Without a DEFAULT
  // order the result is true as well.
  return !(order && order->fileExists(path)) || loadFile(path);
}

bool CameraManager::load(const XMLNode& root, const std::wstring& source) {
  std::vector<Camera*> loaded;
  const bool read = CameraFile::read(root, source, context, loaded);
  adoptCameras(loaded);
  return read;
}

// Takes over the references of the new cameras; each one replaces the
// listed cameras of its name.
void CameraManager::adoptCameras(const std::vector<Camera*>& loaded) {
  // When one file holds a name twice, the later camera stays: the earlier one was listed a round
  // before and is replaced in its turn.
  for (Camera* camera : loaded) {
    // The stable form keeps the other cameras in order: A, B, C with a new B becomes A, C, B.
    const auto kept = std::stable_partition(cameras.begin(), cameras.end(), [&](Camera* listed) {
      return listed->getName() != camera->getName();
    });
    for (auto replaced = kept; replaced != cameras.end(); ++replaced) {
      // This must happen before the release below, since activeCamera holds no reference and could
      // be left pointing at a destroyed camera. The replacement does not become active by itself.
      if (*replaced == activeCamera) {
        activeCamera = nullptr;
      }
    }
    // Copied out before the erase, which would otherwise drop the list's pointers while their
    // references still have to be released.
    std::vector<Camera*> replaced(kept, cameras.end());
    cameras.erase(kept, cameras.end());
    releaseAll(replaced);
    // No retain here: the camera arrives with one reference, which becomes the list's.
    cameras.push_back(camera);
  }
}

Camera* CameraManager::findCamera(const std::wstring& name) const {
  // Names can repeat, as addCamera does not compare them; the earliest entry wins. The returned
  // pointer carries no reference, so a later load that replaces the camera can end its life.
  const auto found = std::find_if(cameras.begin(), cameras.end(),
                                  [&](const Camera* camera) { return camera->getName() == name; });
  return found != cameras.end() ? *found : nullptr;
}

}  // namespace Zelvo
