#pragma once
// The SDL2 backend: real windows, keyboard and mouse, frames shown through an
// SDL renderer. This header stays free of SDL types; only the sources of this
// folder see SDL.

#include <memory>

#include <platform/backend/Backend.h>

namespace platform::backend {

// An SDL2 backend, or null when SDL's video cannot start. With
// `requireDisplay` a driver without a display (dummy, offscreen) counts as
// failure too: that is the test for "a display can be opened".
std::unique_ptr<Backend> createSdl2Backend(bool requireDisplay);

}  // namespace platform::backend
