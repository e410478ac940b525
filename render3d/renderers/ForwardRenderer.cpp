/*
 * Keeps two lists of render passes and one render target, and keeps both in step with the current
 * mode and the device. Pass changes go through a selector that resolves to one of the lists;
 * passes are activated or deactivated only when that list is in use. Device signals, size changes
 * and settings all end in the same pair, releaseBuffers and createBuffers. Both check
 * buffersCreated, so repeated calls do nothing, and a setting must be stored before the pair runs
 * because createBuffers reads it.
 */
#include "render3d/renderers/ForwardRenderer.h"

#include <algorithm>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <render3d/base/PassTargets.h>
#include <render3d/passes/RenderPass.h>

namespace Zelvo {

ForwardRenderer::ForwardRenderer(const RenderContext& context)
    : context(context), device(&context.device) {
  // The target lives in D3DPOOL_DEFAULT, and Direct3D 9 can't reset a device while such resources
  // exist, so it must go on loss and be made again after the reset.
  device->deviceLost.connect(this, &ForwardRenderer::releaseBuffers);
  device->deviceReset.connect(this, &ForwardRenderer::createBuffers);
  context.services->renderSizeChanged.connect(this, &ForwardRenderer::onRenderSizeChanged);
  if (device->isDeviceCreated()) {
    createBuffers();
  } else {
    device->deviceCreated.connect(this, &ForwardRenderer::createBuffers);
  }
}

ForwardRenderer::~ForwardRenderer() {
  releaseBuffers();
}

void ForwardRenderer::configure(const XMLNode& node) {
  // D3DXCOLOR splits the packed value into floats from 0 to 1: 0xFF808080 gives 128/255 for red,
  // green and blue and alpha 1, the same as the default.
  if (XMLAttribute* color = node.getAttribute(L"CLEAR_COLOR")) {
    clearColor = D3DXCOLOR(static_cast<D3DCOLOR>(color->getHex()));
  }
  bool value = useAlpha;
  if (readAttribute(node, L"USE_ALPHA", value) && value != useAlpha) {
    useAlpha = value;
    // Passing true while disabled still makes no buffer, since createBuffers checks enabled
    // itself.
    rebuild(true);
  }
  value = enabled;
  if (readAttribute(node, L"ENABLE", value) && value != enabled) {
    enabled = value;
    rebuild(enabled);
  }
}

void ForwardRenderer::rebuild(bool create) {
  releaseBuffers();
  if (create && device->isDeviceCreated()) {
    createBuffers();
  }
}

std::vector<RenderPass*>& ForwardRenderer::list(int which) {
  if (which < 0) {
    return deferredMode ? deferredPasses : forwardPasses;
  }
  return which == 0 ? forwardPasses : deferredPasses;
}

const std::vector<RenderPass*>& ForwardRenderer::getPasses(int which) const {
  return const_cast<ForwardRenderer*>(this)->list(which);
}

void ForwardRenderer::addPass(RenderPass* pass, int which) {
  if (!pass) {
    return;
  }
  std::vector<RenderPass*>& passes = list(which);
  if (std::find(passes.begin(), passes.end(), pass) != passes.end()) {
    return;
  }
  if (isInUse(which)) {
    pass->activate();
  }
  passes.push_back(pass);
}

void ForwardRenderer::addPassByName(const std::wstring& name, int which) {
  addPass(context.services->getRenderPass(name), which);
}

void ForwardRenderer::removePass(RenderPass* pass, int which) {
  if (!pass) {
    return;
  }
  std::vector<RenderPass*>& passes = list(which);
  passes.erase(std::remove(passes.begin(), passes.end(), pass), passes.end());
  if (isInUse(which)) {
    pass->deactivate();
  }
}

void ForwardRenderer::clearPasses(int which) {
  std::vector<RenderPass*>& passes = list(which);
  // Ends because removePass erases each entry equal to the front one, and addPass lets no null
  // into a list.
  while (!passes.empty()) {
    removePass(passes.front(), which);
  }
}

void ForwardRenderer::setDeferredMode(const bool& deferred) {
  if (deferred == deferredMode) {
    return;
  }
  // Must change before list(-1) is called, which then yields the newly used list.
  deferredMode = deferred;
  for (RenderPass* pass : list(-1)) {
    pass->activate();
  }
  for (RenderPass* pass : deferredMode ? forwardPasses : deferredPasses) {
    pass->deactivate();
  }
}

void ForwardRenderer::setHDRMode(const std::uint32_t& mode) {
  // Only bit 0 affects the format: going from 2 to 3 rebuilds the buffer, going from 1 to 5
  // doesn't.
  const bool forwardBitChanged = ((hdrMode ^ mode) & 1u) != 0;
  hdrMode = mode;
  if (forwardBitChanged && buffersCreated) {
    releaseBuffers();
    createBuffers();
  }
}

void ForwardRenderer::onRenderSizeChanged(RenderServices& /*services*/) {
  // Doesn't ask for an existing buffer, so a creation that failed earlier is tried again here.
  if (device->isDeviceCreated()) {
    releaseBuffers();
    createBuffers();
  }
}

void ForwardRenderer::createBuffers() {
  IDirect3DDevice9* d3dDevice = device->getDevice();
  if (buffersCreated || !enabled || !d3dDevice) {
    return;
  }
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  context.services->getRenderSize(width, height);
  // The HDR bit wins over useAlpha.
  const D3DFORMAT format = (hdrMode & 1u) != 0 ? D3DFMT_A16B16G16R16F
                           : useAlpha          ? D3DFMT_A8R8G8B8
                                               : D3DFMT_X8R8G8B8;
  if (FAILED(d3dDevice->CreateTexture(width, height, 1, D3DUSAGE_RENDERTARGET, format,
                                      D3DPOOL_DEFAULT, forwardTexture.out(), nullptr))) {
    forwardTexture = nullptr;
    return;
  }
  if (FAILED(forwardTexture->GetSurfaceLevel(0, forwardSurface.out()))) {
    forwardSurface = nullptr;
    forwardTexture.reset();
    return;
  }
  // Set only once texture and surface both exist; releaseBuffers skips everything while it is
  // false, so the failure paths above clear their own pointers.
  buffersCreated = true;
  logLine(globalLog(), LogLevel::Important, LogType::Information, {L"Forward Buffer erstellt!"});
}

void ForwardRenderer::releaseBuffers() {
  if (!buffersCreated) {
    return;
  }
  forwardSurface.reset();
  forwardTexture.reset();
  buffersCreated = false;
  logLine(globalLog(), LogLevel::Important, LogType::Information,
          {L"Forward Rendering Buffer gelöscht!"});
}

}  // namespace Zelvo
