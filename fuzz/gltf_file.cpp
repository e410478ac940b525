#include <memory>

#include <core/EngineServices.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <fuzz/GltfFileFuzz.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <platform/backend/null/NullBackend.h>

namespace {

class GltfFileServices : public Zelvo::EngineServices {
 public:
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    return std::make_unique<Zelvo::D3DInitParams>(&window);
  }
};

// The program's device interface started on the null backend.
bool startGltfDevice() {
  platform::backend::installNullBackend();
  Zelvo::EngineServices::install(std::make_unique<GltfFileServices>());
  Zelvo::ZelvoEngine::getInstance();
  static Zelvo::Window window;
  static Zelvo::D3DInitParams params(&window);
  return Zelvo::D3DInterface::getInstance()->init(params);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool started = startGltfDevice();
  if (started) {
    fuzz::gltfFile(data, size);
  }
  return 0;
}
