#include "render3d/view/CameraManager.h"

#include <algorithm>
#include <sstream>

#include <core/ConsoleCommand.h>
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

namespace {

constexpr wchar_t kCameraNotFound[] = L"Camera nicht gefunden!";
constexpr wchar_t kCameraPosition[] = L"Camera auf Position ";

}  // namespace

CameraManager* CameraManager::getInstance() {
  static CameraManager instance(
      RenderContext{*D3DInterface::getInstance(), DirectInputInterface::getInstance()->inputState(),
                    *TastaturLayoutManager::getInstance(), *EffectManager::getInstance(), nullptr});
  return &instance;
}

CameraManager::CameraManager(const RenderContext& context) : context(context) {
  addCommand(new ConsoleCommand(L"CAM_setActiveCamera", 1,
                                L"CAM_setActiveCamera Cameraname; macht Camera aktiv!"));
  addCommand(
      new ConsoleCommand(L"CAM_getAllCameraNames", 0,
                         L"CAM_getAllCameraNames; gibt eine List der erstellten Cameras zurück!"));
  addCommand(new ConsoleCommand(
      L"CAM_setEyePosition", 4,
      L"CAM_setEyePosition Cameraname x y z; setzt die Camera auf die angegebene Position"));
  addCommand(new ConsoleCommand(L"CAM_getEyePosition", 1,
                                L"CAM_getEyePosition Cameraname; gibt die Cameraposition zurück"));
  addCommand(new ConsoleCommand(
      L"CAM_turnPhysXOn", 1,
      L"CAM_turnPhysXOn 0/1; soll aktuelle Camera PhysX zu Kollisionsberechnung nutzen"));
  addCommand(new ConsoleCommand(L"CAM_saveCamera", 1,
                                L"CAM_saveCamera filename [name] ; Cameras speichern"));
}

CameraManager::~CameraManager() {
  releaseAll(cameras);
}

void CameraManager::setRenderServices(RenderServices* services) {
  context.services = services;
  for (Camera* camera : cameras) {
    camera->setRenderServices(services);
  }
}

void CameraManager::addCamera(Camera* camera) {
  if (!camera) {
    return;
  }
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
  for (Camera* camera : loaded) {
    const auto kept = std::stable_partition(cameras.begin(), cameras.end(), [&](Camera* listed) {
      return listed->getName() != camera->getName();
    });
    for (auto replaced = kept; replaced != cameras.end(); ++replaced) {
      if (*replaced == activeCamera) {
        activeCamera = nullptr;
      }
    }
    std::vector<Camera*> replaced(kept, cameras.end());
    cameras.erase(kept, cameras.end());
    releaseAll(replaced);
    cameras.push_back(camera);
  }
}

Camera* CameraManager::findCamera(const std::wstring& name) const {
  const auto found = std::find_if(cameras.begin(), cameras.end(),
                                  [&](const Camera* camera) { return camera->getName() == name; });
  return found != cameras.end() ? *found : nullptr;
}

void CameraManager::onCommand(ConsoleCommand& command, TypedConsoleCommand& line) {
  if (command.is(L"CAM_setActiveCamera")) {
    setActiveCamera(line);
  } else if (command.is(L"CAM_getAllCameraNames")) {
    listCameras(line);
  } else if (command.is(L"CAM_setEyePosition")) {
    setEyePosition(line);
  } else if (command.is(L"CAM_getEyePosition")) {
    tellEyePosition(line);
  } else if (command.is(L"CAM_saveCamera")) {
    saveCameras(line);
  }
}

void CameraManager::setActiveCamera(TypedConsoleCommand& line) {
  Camera* camera = findCamera(line.getArg(0));
  if (!camera) {
    line.setAnswer(kCameraNotFound);
    return;
  }
  activeCamera = camera;
  line.setAnswer(L"Camera ist Aktiv!");
}

void CameraManager::listCameras(TypedConsoleCommand& line) const {
  std::wstring names;
  for (const Camera* camera : cameras) {
    names += camera->getName() + L"\n";
  }
  line.setAnswer(names);
}

void CameraManager::setEyePosition(TypedConsoleCommand& line) {
  Camera* camera = findCamera(line.getArg(0));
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

void CameraManager::tellEyePosition(TypedConsoleCommand& line) const {
  const Camera* camera = findCamera(line.getArg(0));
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
void CameraManager::saveCameras(TypedConsoleCommand& line) {
  const std::vector<std::wstring>& args = line.getArgs();
  std::vector<Camera*> selected;
  for (Camera* camera : cameras) {
    if (args.size() == 1 || std::find(args.begin(), args.end(), camera->getName()) != args.end()) {
      selected.push_back(camera);
    }
  }
  XMLNode root = CameraFile::build(selected);
  line.setAnswer(std::to_wstring(selected.size()) + L" Cameras saved!");
  CameraFile::write(root, line.getArg(0));
}

void CameraManager::completeArguments(const TypedConsoleCommand& line,
                                      std::vector<std::wstring>& completions) {
  const std::vector<std::wstring>& args = line.getArgs();
  if (line.is(L"CAM_setActiveCamera") || line.is(L"CAM_getEyePosition") ||
      line.is(L"CAM_setEyePosition")) {
    if (args.size() <= 1) {
      offerCameras(L"", line.getArg(0), completions);
    }
  } else if (line.is(L"CAM_saveCamera") && !args.empty()) {
    if (args.size() == 1) {
      offerCameras(args[0] + L" ", L"", completions);
      return;
    }
    std::wstring lead;
    for (std::size_t i = 0; i + 1 < args.size(); ++i) {
      lead += args[i] + L" ";
    }
    offerCameras(lead, args.back(), completions);
  }
}

void CameraManager::offerCameras(const std::wstring& lead, const std::wstring& prefix,
                                 std::vector<std::wstring>& completions) const {
  for (const Camera* camera : cameras) {
    if (camera->getName().starts_with(prefix)) {
      completions.push_back(lead + camera->getName());
    }
  }
}

}  // namespace Zelvo
