/*
 * Decides whether deferred rendering is on and keeps the list of active lights. Switching on
 * depends on the request flag and the device's capabilities; switching off always succeeds. The
 * list holds one reference for each entry, taken on adding and given back on removal or in the
 * destructor.
 */
#include "render3d/DeferredRenderer.h"

#include <algorithm>

#include <graphics/D3DInterface.h>
#include <render3d/DeferredLight.h>

namespace Zelvo {

bool DeferredRenderer::deferredRequested = false;

DeferredRenderer::DeferredRenderer() : d3d(D3DInterface::getInstance()) {}

DeferredRenderer::~DeferredRenderer() {
  for (DeferredLight* light : activeLights) {
    light->release();
  }
}

bool DeferredRenderer::canSwitchOn() const {
  IDirect3DDevice9* device = d3d->getDevice();
  D3DCAPS9 caps{};
  return deferredRequested && device && SUCCEEDED(device->GetDeviceCaps(&caps)) &&
         caps.NumSimultaneousRTs >= 4;
}

bool DeferredRenderer::setEnabled(const bool& on) {
  const bool old = enabled;
  // The conditions are tested on every call, so setEnabled(true) after the request was withdrawn
  // switches off. The new state is stored before the signal, and listeners that ask isEnabled see
  // it.
  enabled = on && canSwitchOn();
  if (enabled != old) {
    enabledChanged.emit(enabled);
  }
  return enabled;
}

bool DeferredRenderer::addActiveLight(DeferredLight* light) {
  if (!light || std::find(activeLights.begin(), activeLights.end(), light) != activeLights.end()) {
    return false;
  }
  light->retain();
  activeLights.push_back(light);
  return true;
}

bool DeferredRenderer::removeActiveLight(DeferredLight* light) {
  // std::remove leaves unspecified pointers behind the new end, so the references are dropped
  // through the parameter, counted before erase invalidates the iterator.
  const auto first = std::remove(activeLights.begin(), activeLights.end(), light);
  const auto removed = std::distance(first, activeLights.end());
  activeLights.erase(first, activeLights.end());
  for (std::ptrdiff_t i = 0; i < removed; ++i) {
    light->release();
  }
  return removed > 0;
}

DeferredLight* DeferredRenderer::findActiveLight(const std::wstring& name) const {
  for (DeferredLight* light : activeLights) {
    if (light->getName() == name) {
      return light;
    }
  }
  return nullptr;
}

}  // namespace Zelvo
