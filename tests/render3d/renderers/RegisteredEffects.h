#pragma once
// Effects of a test made known to the program's effect manager, so that
// what looks effects up by name finds them, and taken out again when the
// holder goes.

#include <vector>

#include <graphics/Effect.h>
#include <graphics/EffectManager.h>

namespace pipeline_test {

class RegisteredEffects {
 public:
  RegisteredEffects() = default;
  RegisteredEffects(const RegisteredEffects&) = delete;
  RegisteredEffects& operator=(const RegisteredEffects&) = delete;
  ~RegisteredEffects() {
    for (Zelvo::Effect* effect : effects_) {
      Zelvo::EffectManager::getInstance()->removeEffect(effect);
    }
  }

  void add(Zelvo::Effect* effect) {
    Zelvo::EffectManager::getInstance()->appendEffect(effect);
    effects_.push_back(effect);
  }

 private:
  std::vector<Zelvo::Effect*> effects_;
};

}  // namespace pipeline_test
