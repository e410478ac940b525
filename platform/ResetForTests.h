#pragma once
// One call that puts every process-wide hook of the platform folders back
// to where a test starts: a fresh null backend, no windows, messages or
// input state, the system clock, no message boxes recorded, the built-in
// version block, and no device or DirectInput test hooks. Tests call it on
// entering and on leaving (tests/support/HeadlessPlatform.h does both).

namespace platform::backend {
class NullBackend;
}  // namespace platform::backend

namespace platform {

// Returns the fresh null backend, now the backend of this process.
backend::NullBackend& resetForTests();

}  // namespace platform
