#pragma once
// The backend's events as they are, for code beside the window messages that
// needs them unchanged (DirectInput's devices read keys by scan code, pointer
// motion and focus). Each event first becomes its window messages, so a
// listener sees the focus that the event set; then every listener gets it, in
// the order they were added.

#include <platform/backend/Backend.h>

namespace platform::win32 {

// Adding one twice or removing an unknown one does nothing. A listener may be
// removed while events are handed out; it gets no further events.
void addEventListener(backend::EventSink* listener);
void removeEventListener(backend::EventSink* listener);

// Collects what the backend has to report now: window messages are posted
// and the listeners called.
void pumpBackendEvents();

}  // namespace platform::win32
