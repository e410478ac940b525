#pragma once
// An orthographic camera that looks along a direction from a distance; the
// shadow pass keeps one for its settings. The direction points from the
// scene toward the camera. The view box is 2 * zoom * far wide and high and
// reaches twice the distance, or the distance itself once setDist was
// called. A new camera still carries the perspective projection of its
// construction until its first projection update.
//
// Hanging on an attach point, its view follows the attach point's
// transform. It has no fly mode.

#include <render3d/view/Camera.h>

namespace Zelvo {

class DirectionalCamera : public Camera {
 public:
  DirectionalCamera(const std::wstring& name, const RenderContext& context);

  Camera* clone() const override;
  void update(const double& /*seconds*/) override {}
  void updateProjection() override;
  void updateView() override;
  void setEyePosition(const D3DXVECTOR3& position) override;

  // The far plane is this distance from the next projection update on (not
  // twice it).
  void setDist(const double& distance);
  void setZoom(const double& value) { zoom = value; }
  double getDist() const { return dist; }
  double getZoom() const { return zoom; }
  void setDirection(const D3DXVECTOR3& towardCamera);

  // The base settings, then "TYPE" "DIRECT", "DIST", "ZOOM" and the
  // children "POSITION_EYE", "LOOKDIR" and "UP".
  void save(XMLNode* node) override;
  void loadSettings(const XMLNode& node) override;

 protected:
  DirectionalCamera(const DirectionalCamera& other) = default;

 private:
  D3DXVECTOR3 direction{0.0f, 0.0f, 1.0f};
  D3DXVECTOR3 eye{0.0f, 0.0f, 0.0f};
  D3DXVECTOR3 up{0.0f, 1.0f, 0.0f};
  double dist = 50.0;
  double zoom = 0.1;
  bool farIsTwiceDist = true;
};

}  // namespace Zelvo
