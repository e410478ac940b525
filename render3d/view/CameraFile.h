#pragma once
// The camera file: a node file (UTF-16LE with a byte-order mark) whose root
// "CAMERAS" holds one "CAMERA" per camera, written by each camera's save.
// Its "TYPE" says the kind: "LOOKAT" or "DIRECT".
//
// Reading makes a camera of that kind under the node's "NAME" and hands it
// the node (Camera::loadSettings). A file that cannot be read, a root of
// another name and a camera of unknown kind are logged; values out of range
// keep the new camera's defaults (each logged by the camera).

#include <string>
#include <vector>

namespace Zelvo {

class Camera;
class XMLNode;
struct RenderContext;

class CameraFile {
 public:
  // A "CAMERAS" root with one "CAMERA" child per camera, in order.
  static XMLNode build(const std::vector<Camera*>& cameras);
  // Writes the root to `path`; false, with an error line, when it cannot.
  static bool write(XMLNode& root, const std::wstring& path);

  // The cameras of the file at `path`, each new with one reference the
  // caller owns and made with `context`; false, with an error line, when the
  // file does not read as a camera file.
  static bool read(const std::wstring& path, const RenderContext& context,
                   std::vector<Camera*>& out);
  // The same for a root already read.
  static bool read(const XMLNode& root, const std::wstring& source, const RenderContext& context,
                   std::vector<Camera*>& out);
  // A camera of the node's kind with its settings; null, with an error line,
  // for an unknown kind.
  static Camera* makeCamera(const XMLNode& node, const std::wstring& source,
                            const RenderContext& context);
};

}  // namespace Zelvo
