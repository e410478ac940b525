#pragma once
// A named hook of the menu file ("GUIEVENT"): links that list its name
// under "CALL_EVENTS" emit `called` with themselves each time they run.
// Code that wants to follow such a link connects to the event found by
// name (GUIMenuManagerN::findEvent).

#include <core/NamedObject.h>
#include <core/sigslot.h>

namespace Zelvo {

class GUIMenuLinkN;
class XMLNode;

class GUIMenuEventN : public NamedObject {
 public:
  // Only "NAME" is read.
  explicit GUIMenuEventN(const XMLNode& node) : NamedObject(&node) {}
  ~GUIMenuEventN() override { called.disconnect_all(); }

  sigslot::signal1<GUIMenuLinkN&> called;
};

}  // namespace Zelvo
