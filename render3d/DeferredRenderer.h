#pragma once
// Deferred rendering: whether it is on, and its lights. It switches on only
// when it was requested (the console's "RP_DEF") and the device draws into
// four targets at once; each switch is announced once by enabledChanged,
// on which the render manager swaps the forward renderer's pass lists.
//
// The G-buffers, the "DEFERRED_RENDERING" keys and the light templates are
// not built yet.

#include <string>
#include <vector>

#include <core/sigslot.h>

namespace Zelvo {

class D3DInterface;
class DeferredLight;

class DeferredRenderer : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  DeferredRenderer();
  ~DeferredRenderer() override;
  DeferredRenderer(const DeferredRenderer&) = delete;
  DeferredRenderer& operator=(const DeferredRenderer&) = delete;

  // The process-wide request; only the console's "RP_DEF" writes it.
  static bool deferredRequested;

  // Answers whether deferred rendering is on afterwards.
  bool setEnabled(const bool& on);
  bool isEnabled() const { return enabled; }
  void setHDRMode(const std::uint32_t& bits) { hdrMode = bits; }
  void setLightPostEffectsEnabled(const bool& on) { lightPostEffectsEnabled = on; }
  bool areLightPostEffectsEnabled() const { return lightPostEffectsEnabled; }

  // False for null or a light already active; otherwise takes a reference.
  bool addActiveLight(DeferredLight* light);
  // Drops every entry of the light and its reference; true when one was.
  bool removeActiveLight(DeferredLight* light);
  // The first active light of exactly that name, else null.
  DeferredLight* findActiveLight(const std::wstring& name) const;
  const std::vector<DeferredLight*>& getActiveLights() const { return activeLights; }

  sigslot::signal1<const bool&> enabledChanged;

 private:
  bool canSwitchOn() const;

  D3DInterface* d3d;
  bool enabled = false;
  std::uint32_t hdrMode = 0;
  bool lightPostEffectsEnabled = false;
  std::vector<DeferredLight*> activeLights;
};

}  // namespace Zelvo
