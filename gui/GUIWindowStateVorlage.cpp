// The template part of GUIWindowState: handing aspects over from a
// template window's state.

#include <gui/GUIWindowState.h>

namespace Zelvo {

void GUIWindowState::takeVorlageTimes(const GUIDrawOptions& vorlage) {
  auto take = [&vorlage](GUIDrawOptions& into) {
    into.activeBlend = vorlage.activeBlend;
    into.inactiveBlend = vorlage.inactiveBlend;
  };
  take(drawOptions);
  take(defaultGoal.drawOptions);
  for (std::unique_ptr<GUIAnimationsGoal>& goal : goals) {
    take(goal->drawOptions);
  }
}

void GUIWindowState::applyVorlage(const GUIWindowState& vorlage, std::int32_t mask) {
  if (&vorlage == this) {
    return;
  }
  const std::int32_t aspects = mask & vorlage.isVorlageFor;
  const GUIDrawOptions& from = vorlage.drawOptions;
  if (aspects & GUIVorlageAspect::kPosition) {
    rect.pos = vorlage.rect.pos;
  }
  if (aspects & GUIVorlageAspect::kSize) {
    rect.size = vorlage.rect.size;
    minSize = vorlage.minSize;
    maxSize = vorlage.maxSize;
  }
  if (aspects & GUIVorlageAspect::kTextures) {
    drawOptions.takeLayerTextures(from);
    // A template without a background leaves the window's own.
    if (from.getTexture(GUIDrawOptions::kTexBackground)) {
      drawOptions.takeBackground(from);
      drawOptions.useBackPart = from.useBackPart;
      drawOptions.backPart = from.backPart;
    }
  }
  if (aspects & GUIVorlageAspect::kColors) {
    drawOptions.modulateColor = from.modulateColor;
    drawOptions.alpha = from.alpha;
  }
  if (aspects & GUIVorlageAspect::kOptions) {
    options = vorlage.options;
  }
  // Goals first: the template's blend times are then written into the
  // goals just taken over as well.
  if (aspects & GUIVorlageAspect::kAnimationGoals) {
    copyGoalsFrom(vorlage);
  }
  if (aspects & GUIVorlageAspect::kTimes) {
    takeVorlageTimes(from);
  }
  if (aspects & GUIVorlageAspect::kDrawTypes) {
    drawOptions.setDrawType(from.drawTypeX, from.drawTypeY);
    drawOptions.backDrawTypeX = from.backDrawTypeX;
    drawOptions.backDrawTypeY = from.backDrawTypeY;
    drawOptions.shapeDrawTypeX = from.shapeDrawTypeX;
    drawOptions.shapeDrawTypeY = from.shapeDrawTypeY;
  }
}

}  // namespace Zelvo
