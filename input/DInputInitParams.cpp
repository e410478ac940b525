#include "input/DInputInitParams.h"

#include <string>

#include <core/XMLNodeReading.h>
#include <input/DirectInputInterface.h>

namespace Zelvo {

namespace {

// One number sets delay and interval alike, a second the interval; the
// list tidies the attribute's blanks as it goes.
void readRepeatRate(XMLAttribute& attribute, std::uint32_t& delay, std::uint32_t& interval) {
  XMLValueList items = attribute.getValueList(L' ');
  if (items.size() >= 1) {
    delay = interval = static_cast<std::uint32_t>(items.get(0)->getInt());
  }
  if (items.size() >= 2) {
    interval = static_cast<std::uint32_t>(items.get(1)->getInt());
  }
}

}  // namespace

bool DInputInitParams::load(XMLNode* node) {
  if (!node) {
    return true;
  }
  readAttribute(*node, L"MOUSE_SENSITIVITY", mouseSensitivity);
  readAttribute(*node, L"SWAP_MOUSE", swapMouse);
  readAttribute(*node, L"USE_WINAPI", useWindowMessages);
  readAttribute(*node, L"BUFFERED_KEYBOARD", bufferedKeyboard);
  readSignedAttribute(*node, L"MAX_POLL_RATE_KEYBOARD", keyboardPollInterval);
  readAttribute(*node, L"BUFFERED_MOUSE", bufferedMouse);
  readSignedAttribute(*node, L"MAX_POLL_RATE_MOUSE", mousePollInterval);
  if (XMLAttribute* repeatRate = node->getAttribute(L"KEY_REPEAT_RATE")) {
    readRepeatRate(*repeatRate, keyRepeatDelay, keyRepeatInterval);
  }
  return true;
}

bool DInputInitParams::save(XMLNode* node) {
  if (!node) {
    return true;
  }
  // The file receives what is in force. An interface that was never started
  // with this record holds only its own defaults, which would overwrite what
  // the user configured; then the record's own values are written.
  DirectInputInterface* input = DirectInputInterface::getInstance();
  const bool applied = input->getSettings() == this;
  const InputState& state = input->inputState();
  if (applied) {
    keyRepeatDelay = state.repeatDelay;
    keyRepeatInterval = state.repeatInterval;
  }
  node->addAttribute(new XMLAttribute(L"MOUSE_SENSITIVITY",
                                      applied ? state.configuredSensitivity : mouseSensitivity));
  node->addAttribute(
      new XMLAttribute(L"SWAP_MOUSE", static_cast<int>(applied ? state.swapMode : swapMouse)));
  node->addAttribute(new XMLAttribute(L"USE_WINAPI", useWindowMessages));
  node->addAttribute(new XMLAttribute(L"BUFFERED_KEYBOARD", bufferedKeyboard));
  node->addAttribute(new XMLAttribute(L"BUFFERED_MOUSE", bufferedMouse));
  node->addAttribute(new XMLAttribute(
      L"MAX_POLL_RATE_KEYBOARD",
      static_cast<unsigned int>(applied ? state.keyboardPollInterval : keyboardPollInterval)));
  node->addAttribute(new XMLAttribute(
      L"MAX_POLL_RATE_MOUSE",
      static_cast<unsigned int>(applied ? state.mousePollInterval : mousePollInterval)));
  node->addAttribute(new XMLAttribute(L"KEY_REPEAT_RATE", std::to_wstring(keyRepeatDelay) + L" " +
                                                              std::to_wstring(keyRepeatInterval)));
  return true;
}

}  // namespace Zelvo
