#pragma once
// A perspective camera given by its eye, the point it looks at and an up
// vector. The light cameras of the shadow passes and the faces of the
// cube-map pass are look-at cameras.

#include <render3d/Camera.h>

namespace Zelvo {

class LookAtCamera : public Camera {
 public:
  // Eye (0, 0, -1) looking at the origin, y up; matrices made at once.
  explicit LookAtCamera(const std::wstring& name);

  Camera* clone() const override;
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

 protected:
  LookAtCamera(const LookAtCamera& other) = default;

 private:
  D3DXVECTOR3 lookAt{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 eye{0.0f, 0.0f, -1.0f};
  D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
};

}  // namespace Zelvo
