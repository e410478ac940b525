#pragma once
// The generic game class: the one object that ties the engine to the game.
//
// The program builds the concrete game (Brevlund, derived from this class)
// once the engine has started and destroys it when the main loop has ended.
// While it lives, the engine's update and render steps run the game, and the
// window's activation reaches it. Being a receiver, it takes every one of
// its connections with it when it is destroyed.

#include <core/sigslot.h>

namespace Zelvo {
class D3DInterface;
class ZelvoEngine;
}  // namespace Zelvo

class TimeManagementSpiel : public sigslot::has_slots<> {
 public:
  // Only after the engine started: it connects to the engine at once.
  TimeManagementSpiel();
  ~TimeManagementSpiel() override = default;
  TimeManagementSpiel(const TimeManagementSpiel&) = delete;
  TimeManagementSpiel& operator=(const TimeManagementSpiel&) = delete;

  // The engine's update step (60 per second).
  virtual void update();
  // The engine's render step (30 per second): one whole frame.
  virtual void render();
  // The main window became active (true) or inactive (false).
  void onWindowActivated(const bool& active);

 protected:
  bool active_ = true;
  Zelvo::ZelvoEngine* engine_;
  Zelvo::D3DInterface* device_;
};
