#include <filesystem>
#include <memory>

#include <core/EngineServices.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <fuzz/TextureFileFuzz.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/d3dx9/D3DXTextureFile.h>

namespace {

class TextureFileServices : public Zelvo::EngineServices {
 public:
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    return std::make_unique<Zelvo::D3DInitParams>(&window);
  }
};

// The program's device interface started on the null backend, and a 16x16
// image where the seeds look for it (in the working folder).
bool startDevice() {
  platform::backend::installNullBackend();
  Zelvo::EngineServices::install(std::make_unique<TextureFileServices>());
  Zelvo::ZelvoEngine::getInstance();
  static Zelvo::Window window;
  static Zelvo::D3DInitParams params(&window);
  Zelvo::D3DInterface& d3d = *Zelvo::D3DInterface::getInstance();
  if (!d3d.init(params)) {
    return false;
  }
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = startDevice();
  if (started) {
    fuzz::textureFile(data, size);
  }
  return 0;
}
