#pragma once
// The post-effect renderer's switches as the render manager forwards them:
// the HDR mode bits (float images with "POST", 4) and deferred rendering.
// Its images, quad and extra-pass targets are not built yet.

#include <cstdint>

namespace Zelvo {

class PostEffectRenderer {
 public:
  PostEffectRenderer() = default;
  PostEffectRenderer(const PostEffectRenderer&) = delete;
  PostEffectRenderer& operator=(const PostEffectRenderer&) = delete;

  void setHDRMode(const std::uint32_t& bits) { hdrMode = bits; }
  void setDeferred(const bool& on) { deferred = on; }
  std::uint32_t getHDRMode() const { return hdrMode; }
  bool isDeferred() const { return deferred; }

 private:
  std::uint32_t hdrMode = 0;
  bool deferred = false;
};

}  // namespace Zelvo
