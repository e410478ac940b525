/*
 * Reads one tooltip record from its node, yields the text to show and finds records in a window's
 * list. The text starts as the looked-up id or the literal and then passes through the record's
 * signal as a local copy, so edits to that string last for one request.
 */
#include "gui/GUITooltipParam.h"

#include <core/TextManager.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

GUITooltipParam::GUITooltipParam(const XMLNode& node, GUIWindow* owner)
    : NamedObject(&node), window(owner) {
  if (readAttribute(node, L"TEXT_ID", textId)) {
    useTextId = true;
  }
  // Because this read comes second, a node with both attributes ends with useTextId false and
  // shows the literal.
  if (readAttribute(node, L"TEXT", text)) {
    useTextId = false;
  }
  readAttribute(node, L"TOOLTIP_ID", tooltipId);
  readAttribute(node, L"TIMER", timer);
}

GUITooltipParam::GUITooltipParam(const GUITooltipParam& other)
    : NamedObject(other),
      tooltipId(other.tooltipId),
      textId(other.textId),
      text(other.text),
      timer(other.timer),
      window(other.window),
      useTextId(other.useTextId) {}

std::wstring GUITooltipParam::getText(TextManager& texts) {
  std::wstring result = useTextId ? texts.getString(textId) : text;
  if (window) {
    textRequested.emit(*window, *this, result);
  }
  return result;
}

bool GUITooltipParam::isSame(const GUITooltipParam& other) const {
  return textId == other.textId && tooltipId == other.tooltipId;
}

GUITooltipParam* findTooltipParam(const std::vector<Retained<GUITooltipParam>>& list,
                                  std::uint32_t id) {
  for (const Retained<GUITooltipParam>& param : list) {
    if (param && param->tooltipId == id) {
      return param.get();
    }
  }
  return nullptr;
}

GUITooltipParam* firstTooltipParam(const std::vector<Retained<GUITooltipParam>>& list) {
  return list.empty() ? nullptr : list.front().get();
}

}  // namespace Zelvo
