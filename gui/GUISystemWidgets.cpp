// The widget classes the GUI system knows: the window class each "TYPE" of
// a "WINDOW" node makes.

#include <string_view>

#include <core/XMLNode.h>
#include <gui/GUIButton.h>
#include <gui/GUICheckbox.h>
#include <gui/GUICheckboxButton.h>
#include <gui/GUIFrame.h>
#include <gui/GUILabel.h>
#include <gui/GUIProgressBar.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISlider.h>
#include <gui/GUISystem.h>
#include <gui/GUITooltip.h>
#include <gui/GUIWindow.h>

namespace Zelvo {
namespace {

template <class Window>
GUIWindow* make(GUISystem& system, const XMLNode& node) {
  return new Window(system, node);
}

struct WidgetType {
  std::wstring_view type;
  GUIWindow* (*make)(GUISystem& system, const XMLNode& node);
};

// Compared exactly, case included; one line per widget class. Any other
// "TYPE" is a plain window.
constexpr WidgetType kWidgetTypes[] = {
    {L"", &make<GUIWindow>},
    {L"WINDOW", &make<GUIWindow>},
    {L"FRAME", &make<GUIFrame>},
    {L"BUTTON", &make<GUIButton>},
    {L"CHECKBOX_BUTTON", &make<GUICheckboxButton>},
    {L"CHECKBOX", &make<GUICheckbox>},
    {L"LABEL", &make<GUILabel>},
    {L"SCROLL_PANEL", &make<GUIScrollPanel>},
    {L"PROGRESSBAR", &make<GUIProgressBar>},
    {L"SLIDER", &make<GUISlider>},
    {L"TOOLTIP", &make<GUITooltip>},
};

}  // namespace

GUIWindow* GUISystem::createWindow(const XMLNode& node) {
  const XMLAttribute* type = node.getAttribute(L"TYPE");
  const std::wstring_view name = type ? std::wstring_view(type->getValue()) : std::wstring_view();
  for (const WidgetType& widget : kWidgetTypes) {
    if (widget.type == name) {
      return widget.make(*this, node);
    }
  }
  return make<GUIWindow>(*this, node);
}

}  // namespace Zelvo
