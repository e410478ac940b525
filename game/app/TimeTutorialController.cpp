#include "game/app/TimeTutorialController.h"

#include <algorithm>
#include <cstdint>

#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <game/app/Profil.h>
#include <game/app/TimeProfilManager.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUIWindow.h>
#include <gui/TutPoint.h>
#include <gui/TutorialManager.h>
#include <gui/TutorialPage.h>
#include <gui/TutorialStrip.h>

namespace TimeManagement {

namespace {

// A negative blend time lets a menu blend at its own speed.
constexpr double kMenuSpeed = -1.0;

}  // namespace

TimeTutorialController* TimeTutorialController::getInstance() {
  static TimeTutorialController instance(*TimeProfilManager::getInstance());
  return &instance;
}

// The managers are made first, so they outlive the program's controller.
TimeTutorialController::TimeTutorialController(TimeProfilManager& profiles)
    : menus_(Zelvo::GUIMenuManagerN::getInstance()),
      tutorials_(Zelvo::TutorialManager::getInstance()),
      profiles_(&profiles) {}

TimeTutorialController::~TimeTutorialController() {
  setProfileOverride(nullptr);
}

void TimeTutorialController::load(const Zelvo::XMLNode& root) {
  readAttribute(root, L"TUTORIAL_MENU", tutorialMenu_);
  if (const Zelvo::XMLNode* ids = root.getChild(L"NEXT_ON_CLICK")) {
    for (unsigned int i = 0; i < ids->countProperties(); ++i) {
      nextOnClick_.push_back(ids->getProperty(i)->getValue());
    }
  }
  for (const Zelvo::XMLNode& record : childrenNamed(root, L"USER_COORDS")) {
    UserCoords coords;
    readAttribute(record, L"STRIP", coords.strip);
    readAttribute(record, L"PAGE", coords.page);
    readAttribute(record, L"POINT", coords.point);
    userCoords_.push_back(coords);
  }
}

bool TimeTutorialController::showTutorial(const std::wstring& name, const bool& atCoordinates,
                                          const D3DXVECTOR2& coordinates) {
  Profil* profile = getProfile();
  if (!profile || !profile->shouldShow(name)) {
    return false;
  }
  if (running_) {
    queue_.push_back({name, atCoordinates, coordinates});
    return true;
  }
  running_ = true;
  const std::vector<Zelvo::TutorialStrip*>& strips = tutorials_->getStrips();
  const auto found = std::find_if(strips.begin(), strips.end(), [&](const Zelvo::TutorialStrip* s) {
    return s->getName() == name;
  });
  current_ = found != strips.end() ? *found : nullptr;
  if (!current_) {
    running_ = false;
    Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                             L"TimeTutorialController: no tutorial strip " + name + L"\n");
    return false;
  }
  if (atCoordinates) {
    D3DXVECTOR2 at = coordinates;
    tutorialCoordinates.emit(at);
    placeUserPointers(name, at);
  }
  tutorials_->showStrip(name);
  profile->markSeen(name);
  menus_->activateMenu(tutorialMenu_, kMenuSpeed);
  tutorialStarted.emit();
  return true;
}

void TimeTutorialController::placeUserPointers(const std::wstring& name,
                                               const D3DXVECTOR2& at) const {
  for (const UserCoords& record : userCoords_) {
    if (record.strip != name) {
      continue;
    }
    const Zelvo::TutorialPage* page = current_->getPage(record.page);
    if (Zelvo::TutPoint* point = page ? page->findTutPoint(record.point) : nullptr) {
      point->offsetX = at.x;
      point->offsetY = at.y;
    }
  }
}

bool TimeTutorialController::onWindowClick(Zelvo::GUIWindow* window) {
  if (!window || !isNextOnClick(window->getUserID())) {
    return false;
  }
  if (!running_ || !current_) {
    return true;
  }
  current_->nextPage();
  if (!current_->isFinished()) {
    const Profil* profile = getProfile();
    if (!profile || profile->wantsTutorial(current_->getName())) {
      return true;
    }
  }
  endStrip();
  if (!queue_.empty()) {
    const PendingTutorial next = queue_.front();
    queue_.pop_front();
    showTutorial(next.strip, next.atCoordinates, next.coordinates);
    if (running_) {
      return true;
    }
  }
  leaveTutorialMenu();
  tutorialEnded.emit();
  return true;
}

bool TimeTutorialController::isNextOnClick(const std::wstring& userId) const {
  return std::find(nextOnClick_.begin(), nextOnClick_.end(), userId) != nextOnClick_.end();
}

void TimeTutorialController::endStrip() {
  running_ = false;
  current_ = nullptr;
  tutorials_->hideStrip();
}

// Goes back at least one step, and further while the entry met is the
// tutorial menu (the player may have moved on from it while the strip ran).
// Beyond the oldest entry the history only repeats that entry, and two
// neighbouring entries are never the same menu, so meeting the same menu
// again means the oldest was reached: an oldest entry that is the tutorial
// menu ends the search there instead of keeping it going forever.
void TimeTutorialController::leaveTutorialMenu() {
  std::int32_t offset = 0;
  const Zelvo::GUIMenuN* newer = menus_->getHistoryMenu(offset);
  for (;;) {
    --offset;
    const Zelvo::GUIMenuN* menu = menus_->getHistoryMenu(offset);
    if (!menu || menu->getName() != tutorialMenu_ || menu == newer) {
      break;
    }
    newer = menu;
  }
  menus_->undo(offset, kMenuSpeed);
}

// Hidden through the tutorial manager while the strip is its current one,
// so the manager has no current strip afterwards: the game refuses clicks
// on level objects while the manager has one.
void TimeTutorialController::stop() {
  if (!running_ || !current_) {
    return;
  }
  if (tutorials_->getCurrentStrip() == current_) {
    tutorials_->hideStrip();
  } else {
    current_->hide();
  }
  current_ = nullptr;
  running_ = false;
  tutorialEnded.emit();
}

// The new profile is held before the old one is let go, so handing over the
// profile already held cannot delete it on the way.
void TimeTutorialController::setProfileOverride(Profil* profile) {
  override_.reset(profile);
}

Profil* TimeTutorialController::getProfile() const {
  return override_ ? override_.get() : profiles_->getActiveProfile();
}

}  // namespace TimeManagement
