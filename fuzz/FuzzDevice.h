#pragma once
// The device the fuzz targets of texture, font and GUI files draw with: the
// program's device interface started once on the null backend, and a 16x16
// image where their seeds look for one ("data\textures\grid.png", in the
// working folder). The scene objects of the 3D world's targets reach that
// interface, started or not, its registries and the engine's game clock
// (fuzzObjektServices), with no lights and no sound.

#include <filesystem>
#include <memory>

#include <core/EngineServices.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/d3dx9/D3DXTextureFile.h>
#include <scene/objects/ObjektContext.h>

namespace fuzz {

class FuzzDeviceServices : public Zelvo::EngineServices {
 public:
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    return std::make_unique<Zelvo::D3DInitParams>(&window);
  }
};

inline bool saveGridImage(Zelvo::D3DInterface& d3d) {
  IDirect3DTexture9* image = nullptr;
  d3d.getDevice()->CreateTexture(16, 16, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &image, nullptr);
  std::filesystem::create_directories("data/textures");
  const bool saved = image && SUCCEEDED(D3DXSaveTextureToFileW(L"data/textures/grid.png",
                                                               D3DXIFF_PNG, image, nullptr));
  if (image) {
    image->Release();
  }
  return saved;
}

// True once the device runs and the image is saved; the work is done on
// the first call only, with the engine's services of that call (a target
// starts the device with one kind of services only).
template <class Services = FuzzDeviceServices>
bool startFuzzDevice() {
  static const bool started = [] {
    platform::backend::installNullBackend();
    Zelvo::EngineServices::install(std::make_unique<Services>());
    Zelvo::ZelvoEngine::getInstance();
    static Zelvo::Window window;
    static Zelvo::D3DInitParams params(&window);
    Zelvo::D3DInterface& d3d = *Zelvo::D3DInterface::getInstance();
    return d3d.init(params) && saveGridImage(d3d);
  }();
  return started;
}

inline Zelvo::ObjektServices fuzzObjektServices() {
  Zelvo::D3DInterface& device = *Zelvo::D3DInterface::getInstance();
  return {device, *device.getEffectManager(), *device.getTextureManager(), *device.getMeshManager(),
          Zelvo::ZelvoEngine::getInstance()->getPerfTimer()};
}

}  // namespace fuzz
