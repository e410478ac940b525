// The goal part of GUIWindowState: finding goals, starting and stepping
// blends, putting the window into a goal at once.

#include <gui/GUIWindowState.h>

namespace Zelvo {

// Searched in list order, so the first of two equal names wins. An unknown name gives defaultGoal
// instead of failing; a caller that must tell the difference asks hasGoal() first.
const GUIAnimationsGoal& GUIWindowState::findGoal(const std::wstring& goalName) const {
  for (const std::unique_ptr<GUIAnimationsGoal>& goal : goals) {
    if (goal->name == goalName) {
      return *goal;
    }
  }
  return defaultGoal;
}

bool GUIWindowState::hasGoal(const std::wstring& goalName) const {
  for (const std::unique_ptr<GUIAnimationsGoal>& goal : goals) {
    if (goal->name == goalName) {
      return true;
    }
  }
  return false;
}

void GUIWindowState::blendToGoal(const std::wstring& goalName, double factor, GUIGoalHost& host) {
  const GUIAnimationsGoal& goal = findGoal(goalName);
  // Asking again for the named goal already targeted does not restart the blend. An empty name
  // never matches here.
  if (!goal.name.empty() && goal.name == targetGoal.name) {
    return;
  }
  const double rate = factor * goal.speed;
  // A zero rate would never advance the progress, so the goal is applied at once.
  if (rate == 0.0) {
    setToGoal(goalName, host);
    return;
  }
  startGoal = currentGoal;
  targetGoal = goal;
  blendProgress = 0.0;
  const Retained<NamedObject> held = host.holdForSignals();
  host.emitGoalStarted(targetGoal);
  // updateBlend() adds dt times this rate: factor 1.5 and speed 2 give 3 per time unit, so steps
  // of 0.1 go 0.3, 0.6, 0.9, then 1.2 held to 1.
  blendRate = rate;
}

void GUIWindowState::setToGoal(const std::wstring& goalName, GUIGoalHost& host) {
  const GUIAnimationsGoal& goal = findGoal(goalName);
  currentGoal = GUIAnimationsGoal::interpolate(currentGoal, goal, currentGoal, liveRecords(), 1.0);
  applyGoalState(currentGoal, host);
  // The target follows along, so a later blendToGoal() compares names with the goal set here.
  targetGoal = currentGoal;
  blendProgress = 1.0;
  const Retained<NamedObject> held = host.holdForSignals();
  host.emitGoalStarted(currentGoal);
  host.emitGoalReached(currentGoal);
}

void GUIWindowState::updateBlend(double dt, GUIGoalHost& host) {
  if (!isBlending()) {
    return;
  }
  if (blendRate > 0.0) {
    blendProgress += dt * blendRate;
  } else {
    blendProgress = 1.0;  // a negative rate ends the blend at once
  }
  if (blendProgress < 0.0) {
    blendProgress = 0.0;
  }
  if (blendProgress > 1.0) {
    blendProgress = 1.0;
  }
  currentGoal = GUIAnimationsGoal::interpolate(startGoal, targetGoal, currentGoal, liveRecords(),
                                               blendProgress);
  applyGoalState(currentGoal, host);
  // Signalled only after applyGoalState(), so receivers find the final rectangle and options in
  // place.
  if (blendProgress >= 1.0) {
    const Retained<NamedObject> held = host.holdForSignals();
    host.emitGoalReached(currentGoal);
  }
}

// The layout update comes last because it has to see the new values.
void GUIWindowState::applyGoalState(const GUIAnimationsGoal& goal, GUIGoalHost& host) {
  rect = goal.rect;
  options = goal.options;
  drawOptions = goal.drawOptions;
  host.updateLayout();
}

void GUIWindowState::captureDefaultGoal() {
  defaultGoal.rect = rect;
  defaultGoal.drawOptions = drawOptions;
  defaultGoal.options = options;
  currentGoal = defaultGoal;
}

// Unlike captureDefaultGoal(), this leaves the current goal's name and defaultGoal alone.
void GUIWindowState::captureCurrentGoal() {
  currentGoal.rect = rect;
  currentGoal.drawOptions = drawOptions;
  currentGoal.options = options;
}

}  // namespace Zelvo
