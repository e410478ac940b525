/*
 * Turns cameras into a node tree and back. build and write lead outwards; the path form of read
 * loads a tree and passes it to the root form, which has makeCamera choose a class for each CAMERA
 * node. Nothing is kept between calls, and new cameras leave through the caller's vector.
 */
#include "render3d/view/CameraFile.h"

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <render3d/view/DirectionalCamera.h>
#include <render3d/view/LookAtCamera.h>

namespace Zelvo {

namespace {

void failCameraFile(const std::wstring& source, const std::wstring& what) {
  logLine(globalLog(), LogLevel::Important, LogType::Error, {L"Camera file ", source, L": ", what});
}

}  // namespace

XMLNode CameraFile::build(const std::vector<Camera*>& cameras) {
  XMLNode root(L"CAMERAS");
  // No entry may be null, since each pointer is used at once to save its camera.
  for (Camera* camera : cameras) {
    auto* node = new XMLNode(L"CAMERA");
    camera->save(node);
    root.addChild(node);
  }
  return root;
}

bool CameraFile::write(XMLNode& root, const std::wstring& path) {
  if (!root.save(path, true)) {
    failCameraFile(path, L"cannot be written");
    return false;
  }
  return true;
}

bool CameraFile::read(const std::wstring& path, const RenderContext& context,
                      std::vector<Camera*>& out) {
  XMLNode root;
  if (!root.load(path, 0)) {
    failCameraFile(path, L"cannot be read; no cameras taken from it");
    return false;
  }
  return read(root, path, context, out);
}

bool CameraFile::read(const XMLNode& root, const std::wstring& source, const RenderContext& context,
                      std::vector<Camera*>& out) {
  if (root.name != L"CAMERAS") {
    failCameraFile(source, L"the root is \"" + root.name + L"\", not \"CAMERAS\"");
    return false;
  }
  // New cameras are appended; out is not cleared first. A skipped kind does not fail the read: one
  // LOOKAT node and one of unknown TYPE give one camera and true.
  for (const XMLNode& node : childrenNamed(root, L"CAMERA")) {
    if (Camera* camera = makeCamera(node, source, context)) {
      out.push_back(camera);
    }
  }
  return true;
}

Camera* CameraFile::makeCamera(const XMLNode& node, const std::wstring& source,
                               const RenderContext& context) {
  std::wstring name;
  std::wstring type;
  readAttribute(node, L"NAME", name);
  readAttribute(node, L"TYPE", type);
  Camera* camera = nullptr;
  // The comparison is exact, so "lookat" counts as an unknown kind.
  if (type == L"LOOKAT") {
    camera = new LookAtCamera(name, context);
  } else if (type == L"DIRECT") {
    camera = new DirectionalCamera(name, context);
  } else {
    failCameraFile(
        source, L"camera \"" + name + L"\" has the unknown TYPE \"" + type + L"\" and is skipped");
    return nullptr;
  }
  camera->loadSettings(node);
  return camera;
}

}  // namespace Zelvo
