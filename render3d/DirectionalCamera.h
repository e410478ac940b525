#pragma once
// An orthographic camera that looks along a direction from a distance; the
// shadow pass keeps one for its settings.

#include <render3d/Camera.h>

namespace Zelvo {

class DirectionalCamera : public Camera {
 public:
  explicit DirectionalCamera(const std::wstring& name);

  Camera* clone() const override;
  void updateProjection() override;
  void updateView() override;
  void setEyePosition(const D3DXVECTOR3& position) override;

  // The far plane is this distance from then on (not twice it).
  void setDist(const double& distance);
  void setZoom(const double& value) { zoom = value; }
  double getDist() const { return dist; }
  double getZoom() const { return zoom; }

 protected:
  DirectionalCamera(const DirectionalCamera& other) = default;

 private:
  D3DXVECTOR3 direction{0.0f, 0.0f, 1.0f};  // from the scene toward the camera
  D3DXVECTOR3 eye{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
  double dist = 50.0;
  double zoom = 0.1;
  bool farIsTwiceDist = true;
};

}  // namespace Zelvo
