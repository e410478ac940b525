#include <input/Inputmanager.h>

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
  for (Input* input : inputs_)
    input->release();
  inputs_.clear();
}

void Inputmanager::addInput(Input* input) {
  if (!input)
    return;
  input->retain();
  inputs_.push_back(input);
}

// Over a snapshot held by reference, so a binding's receiver may register
// another one without disturbing this pass.
void Inputmanager::update() {
  std::vector<Input*> snapshot = inputs_;
  for (Input* input : snapshot)
    input->retain();
  for (Input* input : snapshot) {
    input->update(InputKind::All);
    input->release();
  }
}

}  // namespace Zelvo
