#pragma once
// The engine that every test of this program shares.
//
// The engine is one per process and takes its services when it is first
// built, so it is built once, here, before anything else asks for it. Its
// services make the device start parameters the graphics layer's own record;
// the rest stays at the defaults (no other services, every start succeeds).

#include <memory>

#include <core/EngineServices.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInitParams.h>

namespace graphics_test {

class GraphicsServices : public Zelvo::EngineServices {
 public:
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    return std::make_unique<Zelvo::D3DInitParams>(&window);
  }
};

inline Zelvo::ZelvoEngine& engine() {
  static Zelvo::ZelvoEngine* const shared = [] {
    Zelvo::EngineServices::install(std::make_unique<GraphicsServices>());
    return Zelvo::ZelvoEngine::getInstance();
  }();
  return *shared;
}

}  // namespace graphics_test
