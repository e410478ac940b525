#pragma once
// The input bindings: every registered binding is updated once per engine
// update step, in registration order. The engine builds the manager while it
// is itself being built.

#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>

namespace Zelvo {

class Input;

class Inputmanager : public sigslot::has_slots<> {
 public:
  // The one manager, built on the first call; it follows the engine's
  // update steps from then on.
  static Inputmanager* getInstance();

  ~Inputmanager() override;
  Inputmanager(const Inputmanager&) = delete;
  Inputmanager& operator=(const Inputmanager&) = delete;

  // Registers the binding, holding a reference until the manager goes.
  void addInput(Input* input);
  // Updates every binding with all its kinds of source.
  void update();

  // Offered for forwarding the bindings' own signals; nothing emits them.
  sigslot::signal1<Input&> inputStarted;
  sigslot::signal1<Input&> inputContinued;
  sigslot::signal1<Input&> inputEnded;

 private:
  Inputmanager();

  std::vector<Retained<Input>> inputs_;
};

}  // namespace Zelvo
