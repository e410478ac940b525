#pragma once
// A fresh null backend, an empty window system and a manual clock per test,
// plus a window procedure that writes down what it receives.

#include <chrono>
#include <vector>

#include <gtest/gtest.h>

#include <platform/ResetForTests.h>
#include <platform/backend/null/NullBackend.h>
#include <platform/win32/Clock.h>
#include <platform/win32/Messages.h>
#include <platform/win32/Windows.h>

namespace win32_test {

struct Received {
  HWND hwnd;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// What RecordingProcedure saw, and how it answers.
inline std::vector<Received> received;
inline bool quitOnDestroy = true;
inline LRESULT createAnswer = 0;

// Like the program's own window procedure: quits when its window is
// destroyed and leaves everything else to DefWindowProcW.
inline LRESULT RecordingProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  received.push_back({hwnd, message, wParam, lParam});
  if (message == WM_CREATE) {
    return createAnswer;
  }
  if (message == WM_DESTROY) {
    if (quitOnDestroy) {
      PostQuitMessage(0);
    }
    return 0;
  }
  return DefWindowProcW(hwnd, message, wParam, lParam);
}

class Win32Test : public ::testing::Test {
 protected:
  void SetUp() override {
    backend = &platform::resetForTests();
    platform::win32::setClock(&clock);
    received.clear();
    quitOnDestroy = true;
    createAnswer = 0;
  }

  void TearDown() override { platform::resetForTests(); }

  // Registers a class (once per test) and makes a visible window with the
  // main window's style and the given client size at the desktop's corner.
  HWND createWindow(UINT classStyle = CS_DBLCLKS, int width = 320, int height = 240) {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = classStyle;
    windowClass.lpfnWndProc = RecordingProcedure;
    windowClass.lpszClassName = L"TESTCLASS";
    RegisterClassExW(&windowClass);
    RECT outer{0, 0, width, height};
    AdjustWindowRect(&outer, kStyle, FALSE);
    return CreateWindowExW(0, L"TESTCLASS", L"Test", kStyle, 0, 0, outer.right - outer.left,
                           outer.bottom - outer.top, nullptr, nullptr, nullptr, nullptr);
  }

  // Takes every waiting message (never WM_QUIT) and returns the messages.
  std::vector<UINT> drain(HWND hwnd = nullptr) {
    std::vector<UINT> messages;
    MSG msg;
    while (PeekMessageW(&msg, hwnd, 0, 0, PM_NOREMOVE) && msg.message != WM_QUIT) {
      GetMessageW(&msg, hwnd, 0, 0);
      messages.push_back(msg.message);
    }
    return messages;
  }

  void inject(platform::backend::BackendEvent event) { backend->injectEvent(event); }

  static constexpr DWORD kStyle = WS_VISIBLE | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

  platform::backend::NullBackend* backend = nullptr;
  platform::win32::ManualClock clock{std::chrono::seconds(1000)};
};

}  // namespace win32_test
