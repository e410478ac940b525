#pragma once
// One tooltip of a window: a text id or a literal text, an id by which a
// tooltip widget picks it, and an optional delay. Before the text is shown
// the application may change it through textRequested.

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>

namespace Zelvo {

class GUIWindow;
class TextManager;
class XMLNode;

class GUITooltipParam : public NamedObject {
 public:
  // A "TOOLTIP" node: "NAME", "TEXT_ID", "TEXT" (wins over "TEXT_ID"),
  // "TOOLTIP_ID", "TIMER". `window` is the owner, not reference-counted.
  GUITooltipParam(const XMLNode& node, GUIWindow* owner);
  // Every field, the window included; nobody listens to the copy's signal.
  GUITooltipParam(const GUITooltipParam& other);
  GUITooltipParam& operator=(const GUITooltipParam&) = delete;
  ~GUITooltipParam() override = default;

  // The text of the id in the current language of `texts` (or the literal
  // text); when the record has a window, textRequested may change it first.
  std::wstring getText(TextManager& texts);
  bool hasTimer() const { return timer >= 0.0; }
  double getTimer() const { return timer; }
  // Same text id and same tooltip id.
  bool isSame(const GUITooltipParam& other) const;

  // (window, record, text about to be shown; receivers may change it)
  sigslot::signal3<GUIWindow&, GUITooltipParam&, std::wstring&> textRequested;
  std::uint32_t tooltipId = 0;
  std::wstring textId;
  std::wstring text;
  double timer = -1.0;          // seconds; below 0: none
  GUIWindow* window = nullptr;  // a copied window points its copies at itself
  bool useTextId = true;
};

// The first record of the list with that tooltip id, or null.
GUITooltipParam* findTooltipParam(const std::vector<Retained<GUITooltipParam>>& list,
                                  std::uint32_t id);
// The list's first record, or null.
GUITooltipParam* firstTooltipParam(const std::vector<Retained<GUITooltipParam>>& list);

}  // namespace Zelvo
