#pragma once
// A camera's focal distance for depth of field: how it is found (not at
// all, the far plane, the mean depth sampled from the picking depth image,
// or another rule the camera kind knows), the target it last found and the
// distance that moves toward that target over time.
//
// The depth search samples rings of points around the screen centre: ring
// k of rings + 1 has the radius angle / field of view * 0.5 * (k + 1) /
// rings, each ring `samples` points at even angles. Every point of the
// first ring and the first point of each later ring render the depth image
// anew (mode 0); the others read the image already there (mode -1).

#include <cstdint>
#include <functional>
#include <string>

#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class XMLNode;

class CameraFocus {
 public:
  enum CalcType : std::int32_t { NONE = 0, FAR_PLANE = 1, ZBUFFER = 2, OTHER = 3 };

  // The world position under a screen point (0..1 each way), rendering the
  // depth image first for mode 0; false where nothing is hit.
  using DepthProbe = std::function<bool(D3DXVECTOR3& out, const D3DXVECTOR2& screen, int mode)>;

  // The mean distance from `eye` of the points the probe hits becomes the
  // target (the far plane when none is hit).
  void searchDepth(const DepthProbe& probe, double fieldOfView, const D3DXVECTOR3& eye,
                   double zFar);
  // No depth to go by: the target is the far plane.
  void targetFarPlane(double zFar);
  // Moves the distance toward the target by changeSpeed * seconds of the way
  // (at most all of it); nothing while the type is NONE.
  void moveTowardTarget(double seconds);
  // The focal length for the current distance between the near and far plane.
  float focalLength(double zNear, double zFar) const;

  // The attributes of "FOCAL_PARAMS".
  void save(XMLNode& node) const;
  // The reverse of save; counts beyond the limits below and numbers that
  // are not finite are logged and keep their values.
  void load(const XMLNode& node, const std::wstring& cameraName);

  // A depth search renders the depth image once per ring: the file may ask
  // for no more than this.
  static constexpr std::uint32_t kMaxSamples = 64;
  static constexpr std::uint32_t kMaxRings = 16;

  float distance = 0.0f;
  float target = 0.0f;
  std::uint32_t samples = 4;
  std::uint32_t rings = 1;
  float angle = 10.0f;  // degrees
  float changeSpeed = 4.0f;
  std::uint32_t hits = 0;
  float lengthMin = 0.0f;
  float lengthMax = 1.0f;
  bool calcLength = false;
  bool calcDist = false;
  std::int32_t calcType = NONE;

 private:
  void settleTarget(double zFar);
};

}  // namespace Zelvo
