#pragma once
// The HDR renderer's work textures, all render targets of one level in the
// default pool (so they go with the device and come back on its reset). For
// a render size w x h, with cw x ch that size rounded down to multiples of 8:
//
//   scene            w x h             display-mode format  the tone-mapped picture
//   scaled           w/4 x h/4         A16B16G16R16F        the scene, a quarter
//   brightPass       cw/4+2 x ch/4+2   A8R8G8B8             what blooms
//   starSource       cw/4+2 x ch/4+2   A8R8G8B8             the bright pass, blurred
//   bloomSource      cw/8+2 x ch/8+2   A8R8G8B8             that, a half again
//   adaptedLumCur,
//   adaptedLumLast   1 x 1             G16R16F              the luminance adapted to
//   toneMap[0..3]    1, 4, 16, 64      G16R16F              the mean luminance, stepwise
//   bloom[0]         cw/8 x ch/8       A8R8G8B8             the bloom
//   bloom[1], [2]    cw/8+2 x ch/8+2   A8R8G8B8             its steps
//   star[0..11]      cw/4 x ch/4       A16B16G16R16F        the star ([0]) and its streaks
//                                                         ([1]-[8]); [9], [10] work, then
//                                                         [10] the ghosts; [11] the
//                                                         after-image, kept from picture
//                                                         to picture
//
// Textures two texels larger than their content keep a black border, so that
// blurs reading past the content read black. The after-image starts black.

#include <array>
#include <cstdint>
#include <string>

#include <core/Retained.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {

// A render-target texture with its level-0 surface.
struct HDRTarget {
  Retained<IDirect3DTexture9> texture;
  Retained<IDirect3DSurface9> surface;

  void freeImages();
};

class HDRBuffers {
 public:
  static constexpr std::size_t kToneMapCount = 4;
  static constexpr std::size_t kBloomCount = 3;
  static constexpr std::size_t kStarCount = 12;
  static constexpr std::size_t kStarWorkA = 9;
  static constexpr std::size_t kStarWorkB = 10;
  static constexpr std::size_t kGhostStar = 10;
  static constexpr std::size_t kAfterImageStar = 11;

  HDRBuffers() = default;
  HDRBuffers(const HDRBuffers&) = delete;
  HDRBuffers& operator=(const HDRBuffers&) = delete;
  ~HDRBuffers() { freeImages(); }

  // Makes every texture for a render size of width x height, the scene in
  // `sceneFormat`, and fills the bordered and adapted ones with black. On
  // the first refusal of the device: logs it, lets go of what was made and
  // answers false.
  bool create(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
              D3DFORMAT sceneFormat);
  // Lets go of every texture there is, also of a part made before a
  // refusal.
  void freeImages();
  bool exist() const { return created; }

  // The adapted luminance of the last picture becomes the previous one.
  void swapAdaptedLuminance();
  // The after-image just drawn into star[kStarWorkA] becomes the kept one.
  void swapAfterImage();
  // Writes the six dumped textures into `prefix` + their names; files that
  // cannot be written are logged and left out.
  void save(const std::wstring& prefix) const;

  std::uint32_t croppedWidth = 0;
  std::uint32_t croppedHeight = 0;
  HDRTarget scene;
  HDRTarget scaled;
  HDRTarget brightPass;
  HDRTarget starSource;
  HDRTarget bloomSource;
  HDRTarget adaptedLumCur;
  HDRTarget adaptedLumLast;
  std::array<HDRTarget, kToneMapCount> toneMap;
  std::array<HDRTarget, kBloomCount> bloom;
  std::array<HDRTarget, kStarCount> star;

 private:
  bool created = false;
};

}  // namespace Zelvo
