/*
 * Keeps one pending failure in an atomic, which tests arm or clear and takeBufferSizeRefusal hands
 * out.
 */
#include <atomic>

#include <platform/dinput8/DInputTestHooks.h>
#include <platform/dinput8/TestHookState.h>

namespace platform::dinput8 {

namespace {

std::atomic<HRESULT> bufferSizeRefusal{S_OK};

}  // namespace

void failNextBufferSize(HRESULT result) {
  bufferSizeRefusal = FAILED(result) ? result : DIERR_UNSUPPORTED;
}

void resetTestHooks() {
  bufferSizeRefusal = S_OK;
}

HRESULT takeBufferSizeRefusal() {
  // Reading and disarming are one step, so two callers cannot take the same failure.
  return bufferSizeRefusal.exchange(S_OK);
}

}  // namespace platform::dinput8
