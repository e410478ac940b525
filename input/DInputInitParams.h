#pragma once
// The input start settings, the "DINPUTINITPARAMS" section of the
// configuration file. Until the input devices read their settings from it,
// the record keeps the section as it was read, so nothing a user configured
// is lost when the file is written again.

#include <core/KeptConfigSection.h>

namespace Zelvo {

class Window;

class DInputInitParams : public KeptConfigSection {
 public:
  // The main window, whose messages deliver mouse input.
  explicit DInputInitParams(Window* window) : window_(window) {}

  Window* getWindow() const { return window_; }

 private:
  Window* window_;
};

}  // namespace Zelvo
