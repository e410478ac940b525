#pragma once
// The object context of the tests, built as the service set builds the
// program's: the program's device interface (started or not, as the fixture
// left it) with its effect, texture and mesh registries, and a game clock —
// the shared test engine's, which no test advances, unless the test brings
// one. A deferred renderer and a sound interface only where the test sets
// them (`services.lights`, `services.sound`). Managers of the tests are made
// with these services; objects the tests make themselves have a host that
// draws no boxes, edits nothing and makes no objects (loneContext).

#include <core/PerfTimer.h>
#include <graphics/D3DInterface.h>
#include <scene/objects/ObjektContext.h>
#include <scene/objects/ObjektHost.h>
#include <tests/graphics/TestEngine.h>

namespace objekt_test {

inline Zelvo::ObjektServices programServices(const Zelvo::PerfTimer& clock) {
  graphics_test::engine();
  Zelvo::D3DInterface& device = *Zelvo::D3DInterface::getInstance();
  return {device, *device.getEffectManager(), *device.getTextureManager(), *device.getMeshManager(),
          clock};
}

inline Zelvo::ObjektServices programServices() {
  return programServices(graphics_test::engine().getPerfTimer());
}

// The host of objects made outside a manager.
class LoneHost : public Zelvo::ObjektHost {
 public:
  void drawBoundingBox(const Zelvo::AABB& /*box*/, D3DCOLOR /*colour*/, bool /*solid*/) override {}
  std::int32_t getEditOperation() const override { return Zelvo::kEditNone; }
  std::int32_t getEditMode() const override { return 0; }
  Zelvo::SceneObjekt* createObject(const Zelvo::XMLNode& /*node*/) override { return nullptr; }
};

inline Zelvo::ObjektContext loneContext(const Zelvo::ObjektServices& services = programServices()) {
  static LoneHost host;
  return {services, host};
}

}  // namespace objekt_test
