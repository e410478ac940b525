#pragma once
// The camera the level views hand to every level object they draw. It holds
// three values, each 1.0 until something moves them; the game class owns one
// and shares it between its three views.

#include <core/Interpolation.h>
#include <core/NamedObject.h>

namespace TimeManagement {

class TimeCamera : public Zelvo::NamedObject {
 public:
  // Named by its running id.
  TimeCamera();
  ~TimeCamera() override;
  TimeCamera(const TimeCamera&) = delete;
  TimeCamera& operator=(const TimeCamera&) = delete;

  Zelvo::Interpolation<float, float> first{1.0f};
  Zelvo::Interpolation<float, float> second{1.0f};
  Zelvo::Interpolation<float, float> third{1.0f};
};

}  // namespace TimeManagement
