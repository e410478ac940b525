/*
 * Keeps the tutorial's help label sized to its text and its scroll panel at the end. Opening the
 * menu connects the signals and fits once; after that, layout changes lead to fit, while new text
 * and finished frame animations also scroll to the end.
 */
#include "game/app/TutorialHelpText.h"

#include <game/app/FittedLabel.h>
#include <game/app/MenuWindows.h>
#include <gui/GUILabel.h>
#include <gui/GUIScrollPanel.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

void TutorialHelpText::open() {
  hookGoalReached(gui_, L"T_HELP_SCROLL", this, &TutorialHelpText::onGoalReached);
  hookGoalReached(gui_, L"T_TutorialBaseFrame", this, &TutorialHelpText::onGoalReached);
  Zelvo::GUILabel* text = findLabel(gui_, L"T_HELP_TEXT");
  if (!text) {
    return;
  }
  // Disconnected first, so that opening the menu again does not leave two connections to the same
  // slot.
  text->layoutChanged.disconnect(this);
  text->layoutChanged.connect(this, &TutorialHelpText::fit);
  text->textChanged.disconnect(this);
  text->textChanged.connect(this, &TutorialHelpText::onTextChanged);
  fit(*text);
}

void TutorialHelpText::fit(Zelvo::GUIWindow& window) {
  auto* label = dynamic_cast<Zelvo::GUILabel*>(&window);
  if (!label || fitting_) {
    return;
  }
  fitting_ = true;
  float least = 0.0f;
  // A parent with no height yet has not been laid out, and sizing against it would be meaningless;
  // the label then stays as it is. A label without a parent simply takes its text height.
  const bool laidOut = !label->getParent() || screenHeight(*label->getParent()) > 0.0f;
  if (label->getParent() && laidOut) {
    least = screenHeight(*label->getParent()) - 1.0f;
  }
  Zelvo::GUIRectParams& size = label->getRect().size;
  const float text = textHeight(*label);
  // With a panel 200 high, a text of 120 gives 199 and a text of 350 gives 350.
  const float height = text > least ? text : least;
  // An unchanged size skips the relayout and leaves the scroll position alone.
  if (laidOut && (size.offX != 0.0f || size.offY != height)) {
    size.offX = 0.0f;
    size.offY = height;
    relayoutFittedLabel(*label);
    scrollToEnd();
  }
  fitting_ = false;
}

void TutorialHelpText::onTextChanged(Zelvo::GUILabel& label) {
  fit(label);
  // Needed besides the fit, which scrolls only when the height changed: a short text replaced by
  // another keeps its height.
  scrollToEnd();
}

void TutorialHelpText::onGoalReached(Zelvo::GUIWindow& /*window*/,
                                     Zelvo::GUIAnimationsGoal& /*goal*/) {
  scrollToEnd();
}

void TutorialHelpText::scrollToEnd() {
  auto* panel = dynamic_cast<Zelvo::GUIScrollPanel*>(gui_.findWindow(L"T_HELP_SCROLL"));
  if (!panel) {
    return;
  }
  // Scrolled far past the end, the panel's settling pulls the content back
  // until its bottom meets the panel's: the newest lines are in view.
  panel->updateScrollRange();
  panel->updateLayout();
  panel->update(0.0);
  panel->setScrollPosition(100000.0f, 100000.0f);
  panel->update(0.0);
}

}  // namespace TimeManagement
