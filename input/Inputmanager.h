#pragma once
// The input bindings: named actions bound to keys, buttons and axes. So far
// only its place in the engine's update exists.

#include <core/sigslot.h>

namespace Zelvo {

class Inputmanager : public sigslot::has_slots<> {
 public:
  // The one manager, built on the first call; it follows the engine's
  // update steps from then on.
  static Inputmanager* getInstance();

  Inputmanager(const Inputmanager&) = delete;
  Inputmanager& operator=(const Inputmanager&) = delete;

 private:
  Inputmanager();
  void onUpdate() {}
};

}  // namespace Zelvo
