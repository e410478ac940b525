#pragma once
// A perspective camera given by its eye, the point it looks at and an up
// vector. The light cameras of the shadow passes and the faces of the
// cube-map pass are look-at cameras.
//
// update flies it with its fly keys (CameraKeys): forward, back, left and
// right move along the camera's heading, up and down straight up and down,
// by speed * seconds. Without a modifier the eye moves and the camera keeps
// looking at the same point; with left Shift only the look-at point moves
// (the camera turns); with left Control both move (the camera slides).
// Hanging on an attach point, it keeps looking at that point.

#include <render3d/view/Camera.h>

namespace Zelvo {

class LookAtCamera : public Camera {
 public:
  // Eye (0, 0, -1) looking at the origin, y up; matrices made at once.
  LookAtCamera(const std::wstring& name, const RenderContext& context);

  Camera* clone() const override;
  void update(const double& seconds) override;
  void updateView() override;
  void setEyePosition(const D3DXVECTOR3& eye) override;
  void getEyePosition(D3DXVECTOR3& out) const override { out = eye; }
  void getLookAt(D3DXVECTOR3& out) const override { out = lookAt; }
  void getUpVector(D3DXVECTOR3& out) const override { out = up; }

  void setPosition(const D3DXVECTOR3& position) { setEyePosition(position); }
  void setLookAt(const D3DXVECTOR3& point);
  void setUpVector(const D3DXVECTOR3& vector);

  // Fits view and projection around the scene camera's frustum (grown by a
  // tenth about its centre) as seen from this camera's eye; the camera's
  // own near and far distances stay as they are.
  void fitToCameraFrustum(const Camera& sceneCamera);

  // The base settings, then "TYPE" "LOOKAT" and the children
  // "POSITION_EYE", "POSITION_LOOKAT" and "UP".
  void save(XMLNode* node) override;
  void loadSettings(const XMLNode& node) override;

 protected:
  LookAtCamera(const LookAtCamera& other) = default;

  // The distance to the look-at point for the focal rule "OTHER".
  float calcFocalDistance() override;

 private:
  void fly(const double& seconds);

  D3DXVECTOR3 lookAt{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 eye{0.0f, 0.0f, -1.0f};
  D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
};

}  // namespace Zelvo
