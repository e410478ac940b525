// The loading steps: the data files of the game in their order, with the
// loading screen's bar moved after each.

#include <functional>
#include <string>

#include <core/LogModule.h>
#include <core/MeasureTime.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <game/app/StartFiles.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TimeTutorialController.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/EffectManager.h>
#include <graphics/TextureManager.h>
#include <gui/GUIMenuManagerN.h>
#include <gui/GUISystem.h>
#include <gui/TutorialManager.h>
#include <input/TastaturLayoutManager.h>
#include <render3d/manager/RenderManager.h>
#include <sound/SoundInterface.h>

namespace {

// The number follows the label directly, so a caller's label must end in its own space, as
// "SoundInterface.load() " does.
void logLap(const std::wstring& what, Zelvo::MeasureTime& stopwatch) {
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, Zelvo::LogType::Information,
                           what + std::to_wstring(stopwatch.lap()) + L"s\n");
}

}  // namespace

// Reads the start files in table order, then collects the cursor textures. A false result means
// loading stopped part way: what earlier steps loaded stays loaded, later files are not read, and
// the cursor list is not filled.
bool TimeManagementSpiel::loadData(Zelvo::MeasureTime& stopwatch) {
  using Reader = std::function<void(Zelvo::XMLNode&)>;
  struct Step {
    const wchar_t* file;
    Reader read;
    float progress;  // below 0: no progress call after this step
  };
  Zelvo::TextureManager& textures = *device_->getTextureManager();
  // The order matters: the loading screen's window is set in the second step, before the first
  // progress call at 0.1, so the keyboard layout ahead of it reports none. The readers hold
  // references to locals of this call and must not outlive it.
  const Step steps[] = {
      {L"tastaturlayout.lay",
       [](Zelvo::XMLNode& root) {
         // Typing follows the player's own keyboard where the file has its table.
         Zelvo::TastaturLayoutManager::getInstance()->load(&root);
         Zelvo::TastaturLayoutManager::getInstance()->activateSystemLayout();
       },
       -1.0f},
      {L"data\\GUI\\Loadscreen.gui",
       [this](Zelvo::XMLNode& root) {
         gui_->load(root);
         loading_.setWindow(gui_->findWindow(L"LoadingScreens"));
       },
       0.1f},
      {L"data\\font.fnt",
       [](Zelvo::XMLNode& root) { Zelvo::D3DXFontInterface::getInstance()->load(root); }, 0.15f},
      {L"data\\texte.lng", [this](Zelvo::XMLNode& root) { engine_->getTextManager().load(&root); },
       0.2f},
      {L"data\\FX\\effecte.fxf",
       [this](Zelvo::XMLNode& root) { device_->getEffectManager()->load(&root); }, 0.3f},
      {L"data\\renderpass.rp",
       [&](Zelvo::XMLNode& root) {
         // Without a render manager the file's content is ignored, but the lap is still logged and
         // the bar still moves.
         if (renderManager_) {
           renderManager_->load(root);
         }
         logLap(L"m_rendermanager.load() ", stopwatch);
       },
       0.4f},
      {L"data\\GUI\\menus.mnu", [this](Zelvo::XMLNode& root) { menus_->load(root); }, 0.5f},
      {L"data\\tutorial.tut", [this](Zelvo::XMLNode& root) { tutorials_->load(root); }, 0.65f},
      {L"data\\timetutorials.tut",
       [this](Zelvo::XMLNode& root) {
         tutorialController_->load(root);
         // By now both the tutorials and their controller have read their files.
         connectTutorialsAndLevels();
       },
       0.7f},
      {L"data\\menu\\mouse.tex",
       [&](Zelvo::XMLNode& root) { textures.load(root, TimeManagement::anyTextureSize()); }, 0.75f},
      {L"data\\menu\\dot.tex",
       [&](Zelvo::XMLNode& root) { textures.load(root, TimeManagement::anyTextureSize()); }, -1.0f},
      {L"data\\Sounds\\sounds.snd",
       [&](Zelvo::XMLNode& root) {
         Zelvo::SoundInterface::getInstance()->load(&root);
         logLap(L"SoundInterface.load() ", stopwatch);
       },
       0.8f},
  };
  if (loading_.wasClosed()) {
    return false;
  }
  for (const Step& step : steps) {
    TimeManagement::readStartFile(step.file, step.read);
    // A negative progress skips the stop check too: after dot.tex the bar stays at 0.75, and a
    // stop is noticed only once the sounds are read.
    if (step.progress >= 0.0f && !setLoadingProgress(step.progress, true)) {
      return false;
    }
  }
  // The position in the list is the index drawCursor looks up, so MouseCursor2 must land at 2.
  // Each name takes a slot whatever the lookup returns, and a second run would append four more
  // behind these.
  for (const wchar_t* name : {L"MouseCursor0", L"MouseCursor1", L"MouseCursor2", L"MouseCursor3"}) {
    cursorTextures_.push_back(textures.getTexture2D(name));
  }
  return setLoadingProgress(0.9f, true);
}
