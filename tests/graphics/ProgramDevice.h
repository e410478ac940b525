#pragma once
// Starting the program's own device interface (the one textures and
// sprites reach through D3DInterface::getInstance) in a test.
//
// The interface keeps pointing at the start parameters it was started with
// after the test has ended, so they live as long as the process; each start
// gives them fresh defaults. The window belongs to the test: detach() takes
// it out of the parameters before it goes.

#include <gtest/gtest.h>

#include <core/Window.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <platform/d3d9/DeviceTestHooks.h>

namespace graphics_test {

class ProgramDevice {
 public:
  static Zelvo::D3DInterface& d3d() { return *Zelvo::D3DInterface::getInstance(); }
  static Zelvo::TextureContext textureContext() { return d3d().getTextureContext(); }

  static Zelvo::D3DInitParams& params() {
    static auto* const kept = new Zelvo::D3DInitParams(nullptr);
    return *kept;
  }

  // Starting again releases the device of an earlier start.
  static bool start(Zelvo::Window& window) {
    params() = Zelvo::D3DInitParams(&window);
    return d3d().init(params());
  }

  static void detach() { params().window = nullptr; }

  // The device is lost, becomes resettable, and the next pass resets it.
  // True when the device is usable afterwards: the reset succeeded, which
  // it cannot while anything still holds a default-pool resource.
  static bool loseAndReset() {
    platform::d3d9::loseDevice(d3d().getDevice());
    EXPECT_FALSE(d3d().TestCooperative());
    platform::d3d9::endDeviceLoss(d3d().getDevice());
    EXPECT_FALSE(d3d().TestCooperative());  // the pass that resets
    return d3d().TestCooperative();
  }
};

}  // namespace graphics_test
