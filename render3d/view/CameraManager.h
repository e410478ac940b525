#pragma once
// The named cameras of the program, one of them active, and the "CAM_"
// console commands: choose the active camera, list the cameras, set and
// ask a camera's eye position, save cameras to a camera file (CameraFile).
//
// Cameras come into the list through addCamera, or from a camera file
// through loadFile; a camera read under a name already listed replaces the
// earlier ones of that name at the end of the list. The engine reads the
// program's camera file, "data\cameras.cam", when it has started the
// device, if there is one. The list holds one
// reference per camera; the active camera is one of them and holds none of
// its own.
//
// The cameras of a camera file are made with the list's render context;
// the engine's list takes the device, input state and keyboard layouts of
// the program and, while the render manager exists, its services
// (setRenderServices, which the listed cameras follow too).

#include <string>
#include <vector>

#include <core/ConsoleCommandReceiver.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class Camera;
class XMLNode;

class CameraManager : public ConsoleCommandReceiver {
 public:
  // The one camera list, built on the first call.
  static CameraManager* getInstance();

  explicit CameraManager(const RenderContext& context);
  ~CameraManager() override;

  const RenderContext& getRenderContext() const { return context; }
  // Whom the cameras made from now on, and those listed, ask for their
  // focal depth; null when the render manager goes.
  void setRenderServices(RenderServices* services);

  // Appends the camera and takes one reference on it.
  void addCamera(Camera* camera);
  // Appends the cameras of the camera file, replacing listed ones of the
  // same names; false, with an error line, when the file does not read.
  bool loadFile(const std::wstring& path);
  // The same for a file's root already read.
  bool load(const XMLNode& root, const std::wstring& source);
  // loadFile when some slot of the default search order has the file; a
  // missing file is normal: true, nothing read and nothing logged.
  bool loadFileIfPresent(const std::wstring& path);

  // None until "CAM_setActiveCamera" names a camera.
  Camera* getActiveCamera() const { return activeCamera; }
  // The first camera of exactly this name (letter case counts), or null.
  Camera* findCamera(const std::wstring& name) const;
  const std::vector<Camera*>& getCameras() const { return cameras; }

 private:
  // The "CAM_" commands.
  static const ConsoleCommandRow<CameraManager> kCommands[];

  void adoptCameras(const std::vector<Camera*>& loaded);

  RenderContext context;
  std::vector<Camera*> cameras;  // one reference each
  Camera* activeCamera = nullptr;
};

}  // namespace Zelvo
