#pragma once
// The input interface: creates the DirectInput keyboard, mouse and game
// controllers, owns the input state block and fills it once per update step
// (mouse, then keyboard, then controllers), emitting the signals of its
// records. Everything the rest of the program learns about input arrives
// through those signals.
//
// The mouse comes either from a DirectInput device (buffered or immediate)
// or from the main window's mouse messages, which the interface queues as
// they arrive and works off in the next mouse poll. Keyboard and mouse are
// polled no sooner than their poll intervals (system ticks, unsigned 32-bit
// differences); controllers every time.
//
// The program uses the instance of getInstance(), which the engine builds
// while it is itself being built; the engine's signals are connected in
// init. The constructor is open so that tests can build an interface of
// their own.
//
// The sources are split by subject: DirectInputInterface.cpp (lifetime,
// start-up, window messages), DirectInputInterfaceKeyboard.cpp,
// DirectInputInterfaceMouse.cpp and DirectInputInterfaceJoysticks.cpp (the
// three polls).

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <input/InputState.h>
#include <platform/dinput8/DInput.h>
#include <platform/win32/WinTypes.h>

namespace Zelvo {

class DInputInitParams;

class DirectInputInterface : public sigslot::has_slots<> {
 public:
  // The one interface, built on the first call.
  static DirectInputInterface* getInstance();
  // The input state and keyboard of that interface.
  static InputState& getInputState();
  static KeyState& getKeyState();

  DirectInputInterface();
  ~DirectInputInterface() override;
  DirectInputInterface(const DirectInputInterface&) = delete;
  DirectInputInterface& operator=(const DirectInputInterface&) = delete;

  // Applies the settings and creates the devices; false when a device, its
  // data format, cooperative level, capabilities or an enumeration fails.
  // The record is kept for the whole run. Called once.
  bool init(DInputInitParams* params);
  // One poll of mouse, keyboard and controllers, in that order.
  void update();
  void updateMouse();
  void updateKeyBoard();
  void updateJoysticks();

  // Puts the mouse in the middle of the main window, without a signal. Does
  // nothing before init.
  void centerMouse();
  // True while this interface has hidden the system pointer.
  bool isCursorHidden() const { return !systemCursorShown_; }

  // Creates the controller's device; false (and nothing added) when that
  // fails.
  bool addJoystick(const GUID& instance, const std::wstring& productName);

  // This interface's own input state.
  InputState& inputState() { return state_; }
  // The record init was given; null before.
  DInputInitParams* getSettings() const { return settings_; }

  // Slots: the device interface's reset, the engine's console and window
  // messages.
  void onDeviceReset();
  void onConsoleShown(const bool& shown) { consoleOpen_ = shown; }
  void onWindowMessage(HWND& hwnd, UINT& message, WPARAM& wParam, LPARAM& lParam);

  // Sets the range of every controller axis the enumeration reports to
  // -1000 ... 1000; stops the enumeration when that fails.
  static BOOL setAxisRange(LPCDIDEVICEOBJECTINSTANCEW object, LPVOID device);

  // Hot-plugging is not handled: nothing emits these.
  sigslot::signal2<IDirectInputDevice8W*&, const std::wstring&> joystickAdded;
  sigslot::signal2<IDirectInputDevice8W*&, const std::wstring&> joystickRemoved;

 private:
  struct Controller {
    Retained<IDirectInputDevice8W> device;
    GUID instance{};
  };
  struct QueuedMessage {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
  };

  void applySettings();
  void readScreenSize();
  bool createKeyboard();
  bool createMouse();
  bool setUpControllers();
  void updateCursor(UINT message);
  void queueMouseMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool consoleClosed() const { return !consoleOpen_; }

  // Keyboard poll (DirectInputInterfaceKeyboard.cpp).
  void readBufferedKeys(const std::array<unsigned char, 256>& before, std::uint32_t now);
  void readImmediateKeys(const std::array<unsigned char, 256>& before, std::uint32_t now);
  void keyWentDown(unsigned char key, std::uint32_t time);
  void keyIsDown(unsigned char key, std::uint32_t now);
  void releaseAllKeys();

  // Mouse poll (DirectInputInterfaceMouse.cpp).
  void processMessages();
  void processMessage(const QueuedMessage& queued);
  void moveMouseTo(float x, float y);
  void readBufferedMouse();
  void readImmediateMouse();
  void mouseEvent(const DIDEVICEOBJECTDATA& event);
  void moveMouseAxis(int physical, float delta, std::int32_t raw);
  void turnWheel(std::int32_t steps);
  void messageButton(int index, bool down);
  void emitMouseButton(int index, bool down, bool swap);
  bool readMouseState(DIMOUSESTATE2& out);

  // Controller poll (DirectInputInterfaceJoysticks.cpp).
  void pollJoystick(std::size_t index);

  InputState state_;
  DInputInitParams* settings_ = nullptr;
  std::uint32_t screenWidth_ = 0;
  std::uint32_t screenHeight_ = 0;
  std::uint32_t lastMousePoll_ = 0;
  std::uint32_t lastKeyboardPoll_ = 0;
  Retained<IDirectInput8W> directInput_;
  Retained<IDirectInputDevice8W> mouse_;
  Retained<IDirectInputDevice8W> keyboard_;
  std::vector<Controller> controllers_;
  std::vector<std::wstring> controllerNames_;
  std::vector<QueuedMessage> queuedMessages_;
  bool consoleOpen_ = false;
  bool systemCursorShown_ = true;
};

// Acquires a device that lost its input: Acquire again while it answers
// DIERR_INPUTLOST, within a bound so a device that keeps answering so
// cannot hang the poll.
void reacquire(IDirectInputDevice8W* device);

}  // namespace Zelvo
