#pragma once
// Starting the program's own device interface (the one textures and
// sprites reach through D3DInterface::getInstance) in a test.
//
// The interface keeps pointing at the start parameters it was started with
// after the test has ended, so they live as long as the process; each start
// gives them fresh defaults. The window belongs to the test: detach() takes
// it out of the parameters before it goes.

#include <core/Window.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>

namespace graphics_test {

class ProgramDevice {
 public:
  static Zelvo::D3DInterface& d3d() { return *Zelvo::D3DInterface::getInstance(); }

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
};

}  // namespace graphics_test
