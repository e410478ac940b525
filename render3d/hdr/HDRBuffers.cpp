/*
 * Creates, clears, swaps and releases the HDR renderer's work textures. A set is either complete
 * or empty: create() frees the previous one, stops at the first refusal and then frees the part
 * already made. Two pairs of textures carry results from one picture to the next, and they are
 * exchanged by swapping their handles, without copying pixels. Sizes are derived from the render
 * size cropped to multiples of 8, so that quarters and eighths come out whole.
 */
#include "render3d/hdr/HDRBuffers.h"

#include <utility>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <render3d/base/FailedCallLog.h>
#include <render3d/base/PassTargets.h>

namespace Zelvo {
namespace {

constexpr const wchar_t* kHDRCreateMethod = L"Zelvo::HDRRenderer::createBuffers";

// One level, a render target in the default pool; logs a refusal.
bool createHDRTarget(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                     D3DFORMAT format, HDRTarget& target) {
  if (FAILED(device->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format, D3DPOOL_DEFAULT,
                                   target.texture.out(), nullptr))) {
    target.texture = nullptr;
    logFailedCall(kHDRCreateMethod, __LINE__, L"m_pd3dDevice->CreateTexture");
    return false;
  }
  if (FAILED(target.texture->GetSurfaceLevel(0, target.surface.out()))) {
    target.surface = nullptr;
    target.freeImages();
    logFailedCall(kHDRCreateMethod, __LINE__, L"GetSurfaceLevel");
    return false;
  }
  return true;
}

// Joins the three parts with no separator, so a prefix naming a folder must end in one: "shot_"
// gives "shot_m_hdr_scaled_tex.dds".
void saveHDRTarget(const std::wstring& prefix, const wchar_t* name, const wchar_t* extension,
                   D3DXIMAGE_FILEFORMAT format, const HDRTarget& target) {
  const std::wstring path = prefix + name + extension;
  if (FAILED(D3DXSaveTextureToFileW(path.c_str(), format, target.texture.get(), nullptr))) {
    logLine(globalLog(), LogLevel::Important, LogType::Error,
            {L" Zelvo::HDRRenderer::saveAll: ", path, L" nicht geschrieben"});
  }
}

}  // namespace

// Direct3D 9 refuses to reset a device while default-pool resources are still held, so both
// references have to go before a reset.
void HDRTarget::freeImages() {
  surface.reset();
  texture.reset();
}

bool HDRBuffers::create(IDirect3DDevice9* device, std::uint32_t width, std::uint32_t height,
                        D3DFORMAT sceneFormat) {
  freeImages();
  // For 1366 x 768 the cropped size is 1360 x 768, the quarter 340 x 192 and the eighth 170 x 96.
  // The bright pass then gets 342 x 194 and the bloom source 172 x 98, one border texel on each
  // side.
  croppedWidth = width - width % 8;
  croppedHeight = height - height % 8;
  const std::uint32_t quarterW = croppedWidth / 4;
  const std::uint32_t quarterH = croppedHeight / 4;
  const std::uint32_t eighthW = croppedWidth / 8;
  const std::uint32_t eighthH = croppedHeight / 8;
  const auto make = [&](std::uint32_t w, std::uint32_t h, D3DFORMAT format, HDRTarget& target) {
    return createHDRTarget(device, w, h, format, target);
  };
  // The && chain ends at the first refusal, and made carries it on, so that nothing further is
  // asked of the device.
  bool made = make(width, height, sceneFormat, scene) &&
              make(width / 4, height / 4, D3DFMT_A16B16G16R16F, scaled) &&
              make(quarterW + 2, quarterH + 2, D3DFMT_A8R8G8B8, brightPass) &&
              make(quarterW + 2, quarterH + 2, D3DFMT_A8R8G8B8, starSource) &&
              make(eighthW + 2, eighthH + 2, D3DFMT_A8R8G8B8, bloomSource) &&
              make(1, 1, D3DFMT_G16R16F, adaptedLumCur) &&
              make(1, 1, D3DFMT_G16R16F, adaptedLumLast);
  for (std::size_t i = 0; made && i < kToneMapCount; ++i) {
    // Each step has four times the side of the one before: 1, 4, 16, 64.
    const std::uint32_t side = 1u << (2 * i);
    made = make(side, side, D3DFMT_G16R16F, toneMap[i]);
  }
  made = made && make(eighthW + 2, eighthH + 2, D3DFMT_A8R8G8B8, bloom[1]) &&
         make(eighthW + 2, eighthH + 2, D3DFMT_A8R8G8B8, bloom[2]) &&
         make(eighthW, eighthH, D3DFMT_A8R8G8B8, bloom[0]);
  for (std::size_t i = 0; made && i < kStarCount; ++i) {
    made = make(quarterW, quarterH, D3DFMT_A16B16G16R16F, star[i]);
  }
  if (!made) {
    freeImages();
    return false;
  }
  created = true;
  // New render targets have undefined content. The bordered ones need black because passes into
  // them leave the outer ring untouched, so one fill lasts for their lifetime; the luminance pair
  // and the after-image are read before anything was drawn into them.
  for (const HDRTarget* black :
       {&adaptedLumCur, &adaptedLumLast, &bloomSource, &brightPass, &starSource, &bloom[0],
        &bloom[1], &bloom[2], &star[kAfterImageStar]}) {
    device->ColorFill(black->surface.get(), nullptr, 0);
  }
  return true;
}

void HDRBuffers::freeImages() {
  for (HDRTarget* target :
       {&scene, &scaled, &brightPass, &starSource, &bloomSource, &adaptedLumCur, &adaptedLumLast}) {
    target->freeImages();
  }
  for (HDRTarget& target : toneMap) {
    target.freeImages();
  }
  for (HDRTarget& target : bloom) {
    target.freeImages();
  }
  for (HDRTarget& target : star) {
    target.freeImages();
  }
  created = false;
}

// Afterwards adaptedLumCur holds the older value and is free to be drawn over, while
// adaptedLumLast holds the newest.
void HDRBuffers::swapAdaptedLuminance() {
  std::swap(adaptedLumCur, adaptedLumLast);
}

// The former after-image becomes work texture A, whose content the next streaks may overwrite.
void HDRBuffers::swapAfterImage() {
  std::swap(star[kStarWorkA], star[kAfterImageStar]);
}

// The floating-point targets go to DDS, which can hold their formats; the 8-bit ones go to PNG.
void HDRBuffers::save(const std::wstring& prefix) const {
  saveHDRTarget(prefix, L"m_hdr_scaled_tex", L".dds", D3DXIFF_DDS, scaled);
  saveHDRTarget(prefix, L"m_hdr_brightpass_tex", L".png", D3DXIFF_PNG, brightPass);
  saveHDRTarget(prefix, L"m_hdr_AdaptedLum_Cur_tex", L".dds", D3DXIFF_DDS, adaptedLumCur);
  saveHDRTarget(prefix, L"m_hdr_AdaptedLum_Last_tex", L".dds", D3DXIFF_DDS, adaptedLumLast);
  saveHDRTarget(prefix, L"m_hdr_bloom_tex[0]", L".png", D3DXIFF_PNG, bloom[0]);
  saveHDRTarget(prefix, L"m_hdr_star_tex[0]", L".dds", D3DXIFF_DDS, star[0]);
}

}  // namespace Zelvo
