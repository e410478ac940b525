#pragma once
// The registry of splines. So far only its place in the engine, which
// creates and deletes it, exists.

namespace Zelvo {

class SplineManager {
 public:
  SplineManager() = default;
  SplineManager(const SplineManager&) = delete;
  SplineManager& operator=(const SplineManager&) = delete;
};

}  // namespace Zelvo
