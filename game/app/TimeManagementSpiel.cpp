#include <game/app/TimeManagementSpiel.h>

#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>

namespace {

// Wherever nothing else is drawn, the player sees white.
constexpr D3DCOLOR kClearColour = 0xFFFFFFFF;

}  // namespace

TimeManagementSpiel::TimeManagementSpiel()
    : engine_(Zelvo::ZelvoEngine::getInstance()), device_(Zelvo::D3DInterface::getInstance()) {
  // Through the virtual members, so that the concrete game's overrides run.
  engine_->update.connect(this, &TimeManagementSpiel::update);
  engine_->render.connect(this, &TimeManagementSpiel::render);
  engine_->setRenderRate(30.0);
  engine_->setUpdateRate(60.0);
  engine_->activation.connect(this, &TimeManagementSpiel::onWindowActivated);
}

void TimeManagementSpiel::update() {
  // Nothing of the game advances in real time yet.
}

void TimeManagementSpiel::render() {
  // A lost device, or one being reset in this very pass, cannot take a frame.
  if (!device_->TestCooperative())
    return;
  IDirect3DDevice9* device = device_->getDevice();
  // The configuration may switch the depth buffer off; asking to clear a
  // missing one would make the device refuse the whole clear.
  DWORD flags = D3DCLEAR_TARGET;
  if (device_->getPresentParams()->EnableAutoDepthStencil)
    flags |= D3DCLEAR_ZBUFFER;
  device->Clear(0, nullptr, flags, kClearColour, 1.0f, 0);
  if (SUCCEEDED(device->BeginScene()))
    device->EndScene();
  device->Present(nullptr, nullptr, nullptr, nullptr);
}

void TimeManagementSpiel::onWindowActivated(const bool& active) {
  active_ = active;
  // Two advances in a row: the time spent inactive does not arrive as one
  // huge step.
  if (active) {
    engine_->getPerfTimer().update();
    engine_->getPerfTimer().update();
  }
}
