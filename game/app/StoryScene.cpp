#include "game/app/StoryScene.h"

#include <utility>

#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <game/app/MenuWindows.h>
#include <game/app/Profil.h>
#include <graphics/TextureManager.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUIMenuN.h>
#include <gui/GUISystem.h>
#include <gui/GUIWindow.h>

namespace TimeManagement {

namespace {

constexpr wchar_t kStoryMenu[] = L"STORYMENU";
// A negative blend time lets a menu blend at its own speed.
constexpr double kMenuSpeed = -1.0;
// Input in the scene's first moments still belongs to what opened it (a
// double click on the town map, the key that won the last day's dialog).
constexpr double kSettleSeconds = 0.4;

}  // namespace

bool StoryScene::showDay(Profil* profile, std::uint32_t day, std::function<void()> then) {
  const std::wstring step = L"STORY_" + std::to_wstring(day);
  if (!profile || day < 1 || day > kLastDay || !profile->shouldShow(step)) {
    return false;
  }
  if (!show(std::to_wstring(day), std::move(then))) {
    return false;
  }
  profile->markSeen(step);
  return true;
}

bool StoryScene::showEnd(std::function<void()> then) {
  return show(L"END", std::move(then));
}

bool StoryScene::show(const std::wstring& key, std::function<void()> then) {
  if (!menus_.findMenu(kStoryMenu)) {
    Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                             L"StoryScene: no menu STORYMENU, no scene " + key + L"\n");
    return false;
  }
  if (Zelvo::GUIWindow* picture = gui_.findWindow(L"ST_Picture")) {
    const std::wstring name = L"ST_SCENE_" + key;
    Zelvo::Texture2D* texture = gui_.getTextures().getTexture2D(name);
    if (!texture) {
      Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Warning,
                               L"StoryScene: no picture " + name + L"\n");
    }
    picture->getDrawOptions().setTexBackground(texture);
  }
  setLabelText(L"ST_Title", L"ST_TITLE_" + key);
  setLabelText(L"ST_Heading", L"ST_HEADING_" + key);
  setLabelText(L"ST_Text", L"ST_TEXT_" + key);
  then_ = std::move(then);
  shownFor_ = 0.0;
  return menus_.activateMenu(kStoryMenu, kMenuSpeed);
}

void StoryScene::setLabelText(const wchar_t* label, const std::wstring& textId) const {
  if (Zelvo::GUILabel* window = findLabel(gui_, label)) {
    window->setTextID(textId);
  }
}

bool StoryScene::isShown() const {
  const Zelvo::GUIMenuN* current = menus_.getCurrentMenu();
  return current && current->getName() == kStoryMenu;
}

void StoryScene::update(double realStep) {
  if (isShown()) {
    shownFor_ += realStep;
  }
}

void StoryScene::onWindowClicked(const std::wstring& name) {
  if (name == L"ST_Next") {
    goOn();
  }
}

void StoryScene::onKeyPressed() {
  goOn();
}

// What follows may show another scene, which sets its own continuation:
// this one is taken out before it runs.
void StoryScene::goOn() {
  if (!isShown() || shownFor_ < kSettleSeconds || !then_) {
    return;
  }
  const std::function<void()> then = std::exchange(then_, nullptr);
  then();
}

}  // namespace TimeManagement
