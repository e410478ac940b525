#include "input/Inputmanager.h"

#include <core/ZelvoEngine.h>
#include <input/Input.h>

namespace Zelvo {

Inputmanager* Inputmanager::getInstance() {
  static Inputmanager instance;
  return &instance;
}

Inputmanager::Inputmanager() {
  ZelvoEngine::getInstance()->update.connect(this, &Inputmanager::update);
}

Inputmanager::~Inputmanager() {
  releaseAll(inputs_);
}

void Inputmanager::addInput(Input* input) {
  if (!input) {
    return;
  }
  inputs_.emplace_back(input);
}

// Over a retained snapshot, so a binding's receiver may register
// another one without disturbing this pass.
void Inputmanager::update() {
  for (Input* input : RetainedSnapshot<Input>(inputs_)) {
    input->update(InputKind::All);
  }
}

}  // namespace Zelvo
