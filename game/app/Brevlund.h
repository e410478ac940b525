#pragma once
// The concrete game, Brevlund: what it adds to the generic game class.

#include <game/app/TimeManagementSpiel.h>

class Brevlund : public TimeManagementSpiel {
 public:
  Brevlund();
  ~Brevlund() override;
};
