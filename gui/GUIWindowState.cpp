/*
 * Copies a window's state, works out its limited layout rectangle and fills it from XML nodes.
 * Both ways of copying end in one helper that duplicates the goals along with the progress of a
 * running blend. Loading writes the size limits and goals that layout and blending later read, and
 * it calls back into the host whenever a goal is applied.
 */
#include "gui/GUIWindowState.h"

#include <core/XMLNodeReading.h>
#include <gui/GUIWords.h>

namespace Zelvo {
namespace {

// Grows an extent below `minimum` or shrinks one above `maximum`, equally
// on both sides.
void limitExtent(float& front, float& back, float minimum, float maximum, bool hasMaximum) {
  const float extent = back - front;
  // The minimum is tested first, so it wins where the two limits contradict each other. With front
  // 10, back 30 and a minimum of 50, each side moves by 15, giving -5 and 45.
  if (minimum > extent) {
    front -= (minimum - extent) / 2.0f;
    back += (minimum - extent) / 2.0f;
  } else if (hasMaximum && extent > maximum) {
    front += (extent - maximum) / 2.0f;
    back -= (extent - maximum) / 2.0f;
  }
}

}  // namespace

GUIWindowState::GUIWindowState(const GUIWindowState& other)
    : rect(other.rect),
      minSize(other.minSize),
      maxSize(other.maxSize),
      drawOptions(other.drawOptions),
      options(other.options),
      isVorlageFor(other.isVorlageFor),
      vorlagePre(other.vorlagePre),
      vorlagePost(other.vorlagePost) {
  copyGoalsFrom(other);
}

GUIWindowState& GUIWindowState::operator=(const GUIWindowState& other) {
  // Without this test, self-assignment would empty the goals before they could be copied.
  if (this == &other) {
    return *this;
  }
  rect = other.rect;
  minSize = other.minSize;
  maxSize = other.maxSize;
  drawOptions = other.drawOptions;
  options = other.options;
  isVorlageFor = other.isVorlageFor;
  vorlagePre = other.vorlagePre;
  vorlagePost = other.vorlagePost;
  copyGoalsFrom(other);
  return *this;
}

void GUIWindowState::copyGoalsFrom(const GUIWindowState& other) {
  goals.clear();
  // The list owns its goals through unique pointers, so each is cloned; pointers to the goals held
  // before dangle from here on.
  for (const std::unique_ptr<GUIAnimationsGoal>& goal : other.goals) {
    goals.push_back(std::make_unique<GUIAnimationsGoal>(*goal));
  }
  defaultGoal = other.defaultGoal;
  currentGoal = other.currentGoal;
  startGoal = other.startGoal;
  targetGoal = other.targetGoal;
  blendRate = other.blendRate;
  blendProgress = other.blendProgress;
}

FloatRect GUIWindowState::layoutRect(const FloatRect& parent) const {
  FloatRect r = rect.calcScreenRect(parent);
  const float width = parent.right - parent.left;
  const float height = parent.bottom - parent.top;
  // Limits scale with the parent: relX 0.5 and offX -20 in a parent 800 wide give 380. The sign of
  // the relative part switches the maximum off for each axis separately.
  limitExtent(r.left, r.right, minSize.relX * width + minSize.offX,
              maxSize.relX * width + maxSize.offX, maxSize.relX >= 0.0f);
  limitExtent(r.top, r.bottom, minSize.relY * height + minSize.offY,
              maxSize.relY * height + maxSize.offY, maxSize.relY >= 0.0f);
  return r;
}

void GUIWindowState::loadTemplateKeys(const XMLNode& windowNode, const VorlageLookup& findVorlage) {
  const XMLAttribute* givesFor = windowNode.getAttribute(L"IS_VORLAGE_FOR");
  isVorlageFor =
      givesFor ? parseVorlageMask(splitWords(givesFor->getValue()), 0) : GUIVorlageAspect::kAll;
  if (const XMLAttribute* pre = windowNode.getAttribute(L"VORLAGE_PRE")) {
    vorlagePre = GUIVorlageRef(pre->getValue());
    // An empty lookup function is allowed and counts as finding no template; calling it would
    // throw.
    if (const GUIWindowState* vorlage = findVorlage ? findVorlage(vorlagePre.name) : nullptr) {
      applyVorlage(*vorlage, vorlagePre.mask);
    }
  }
  if (const XMLAttribute* post = windowNode.getAttribute(L"VORLAGE_POST")) {
    vorlagePost = GUIVorlageRef(post->getValue());
  }
}

void GUIWindowState::loadWindowParams(const XMLNode& params, GUIGoalHost& host,
                                      TextureManager& textures) {
  if (const XMLNode* limit = params.getChild(L"MIN_SIZE")) {
    minSize.load(*limit);
  }
  if (const XMLNode* limit = params.getChild(L"MAX_SIZE")) {
    maxSize.load(*limit);
  }
  defaultGoal.load(params, textures);
  currentGoal = defaultGoal;
  // The limits are read before this, because applying a goal lays the window out and layout uses
  // them.
  applyGoalState(currentGoal, host);
  for (const XMLNode& goal : childrenNamed(params, L"ANIMATION_GOAL")) {
    goals.push_back(std::make_unique<GUIAnimationsGoal>(goal, textures));
    // The goal also stays in the list, and with several of this name the last one loaded wins as
    // the default.
    if (goals.back()->name == L"DEFAULT") {
      defaultGoal = *goals.back();
      currentGoal = defaultGoal;
      applyGoalState(currentGoal, host);
    }
  }
}

}  // namespace Zelvo
