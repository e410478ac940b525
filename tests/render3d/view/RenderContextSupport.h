#pragma once
// The render context of the tests' lone passes, cameras and lights: the
// program's device, input state, keyboard layouts and effect manager, and
// no render manager behind them (a camera's focus searches no depth, a
// cube-map pass finds no pass by name).

#include <graphics/D3DInterface.h>
#include <graphics/EffectManager.h>
#include <input/DirectInputInterface.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/view/RenderContext.h>

namespace render3d_test {

inline Zelvo::RenderContext loneContext() {
  return Zelvo::RenderContext{
      *Zelvo::D3DInterface::getInstance(), Zelvo::DirectInputInterface::getInstance()->inputState(),
      *Zelvo::TastaturLayoutManager::getInstance(), *Zelvo::EffectManager::getInstance(), nullptr};
}

}  // namespace render3d_test
