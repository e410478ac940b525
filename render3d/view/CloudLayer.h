#pragma once
// What the sun-light system asks of a sky object beyond BaseObjekt: the
// cloud values it hands over through the day. The scene's sky kind is an
// object of the scene and a cloud layer at once.

namespace Zelvo {

class CloudLayer {
 public:
  CloudLayer() = default;
  CloudLayer(const CloudLayer&) = default;
  CloudLayer& operator=(const CloudLayer&) = default;
  virtual ~CloudLayer() = default;

  virtual void setCloudColor(float red, float green, float blue, float alpha) = 0;
  virtual void setCloudDensityOffset(float first, float second) = 0;
  virtual void setCloudSpeed(float speed) = 0;
};

}  // namespace Zelvo
