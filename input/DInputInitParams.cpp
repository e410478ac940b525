#include <input/DInputInitParams.h>

#include <core/XMLNode.h>
#include <input/DirectInputInterface.h>

#include <string>

namespace Zelvo {

namespace {

// Calls `read` with the attribute when the node has it.
template <class Read>
void readKey(const XMLNode& node, const wchar_t* key, Read read) {
  if (XMLAttribute* attribute = node.getAttribute(key))
    read(*attribute);
}

}  // namespace

bool DInputInitParams::load(XMLNode* node) {
  if (!node)
    return true;
  readKey(*node, L"MOUSE_SENSITIVITY", [&](XMLAttribute& a) { mouseSensitivity = a.getFloat(); });
  readKey(*node, L"SWAP_MOUSE", [&](XMLAttribute& a) { swapMouse = a.getInt(); });
  readKey(*node, L"USE_WINAPI", [&](XMLAttribute& a) { useWindowMessages = a.getBool(); });
  readKey(*node, L"BUFFERED_KEYBOARD", [&](XMLAttribute& a) { bufferedKeyboard = a.getBool(); });
  readKey(*node, L"MAX_POLL_RATE_KEYBOARD",
          [&](XMLAttribute& a) { keyboardPollInterval = static_cast<std::uint32_t>(a.getInt()); });
  readKey(*node, L"BUFFERED_MOUSE", [&](XMLAttribute& a) { bufferedMouse = a.getBool(); });
  readKey(*node, L"MAX_POLL_RATE_MOUSE",
          [&](XMLAttribute& a) { mousePollInterval = static_cast<std::uint32_t>(a.getInt()); });
  // One number sets delay and interval alike, a second the interval; the
  // list tidies the attribute's blanks as it goes.
  readKey(*node, L"KEY_REPEAT_RATE", [&](XMLAttribute& a) {
    XMLValueList items = a.getValueList(L' ');
    if (items.size() >= 1)
      keyRepeatDelay = keyRepeatInterval = static_cast<std::uint32_t>(items.get(0)->getInt());
    if (items.size() >= 2)
      keyRepeatInterval = static_cast<std::uint32_t>(items.get(1)->getInt());
  });
  return true;
}

bool DInputInitParams::save(XMLNode* node) {
  if (!node)
    return true;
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
