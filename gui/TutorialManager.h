#pragma once
// The one registry of the engine's tutorials: every tutorial strip of the
// tutorial file, and the templates that strips, pages and pointers copy
// from by their "VORLAGE" key. It shows and hides strips by name and
// advances every strip that shows a page.
//
//   XMLNode file;
//   if (file.load(L"data\\tutorial.tut", 0))
//     TutorialManager::getInstance()->load(file);
//   TutorialManager::getInstance()->showStrip(L"ERSTER_LEVEL");
//   ...each update step:  TutorialManager::getInstance()->update(dt);
//
// The tutorial file:
//
//   <TUTORIAL>
//     <ANIMATIONEN FILE="data\tutorial.ani"/>          (frame-animation libraries)
//     <VORLAGEN>
//       <STRIP_VORLAGE NAME=...> ... </STRIP_VORLAGE>   (same keys as STRIP)
//       <PAGE_VORLAGE NAME=...> ... </PAGE_VORLAGE>     (same keys as PAGE)
//       <PTS_VORLAGE NAME=.../>                         (same keys as START/GOAL)
//     </VORLAGEN>
//     <STRIP NAME=...> ... </STRIP>
//   </TUTORIAL>
//
// A template is looked up while the element naming it is built, so it must
// come earlier (in this file or an earlier one). Templates are never shown.
// The manager neither blocks input nor pauses the clock: that is the game's
// business while getCurrentStrip() is not null.

#include <string>
#include <vector>

#include <gui/TutorialContext.h>

namespace Zelvo {

class TutPoint;
class TutorialPage;
class TutorialStrip;
class XMLNode;

class TutorialManager {
 public:
  // Made on the first call, destroyed at program exit.
  static TutorialManager* getInstance();

  TutorialManager(const TutorialManager&) = delete;
  TutorialManager& operator=(const TutorialManager&) = delete;

  // The animation libraries, the templates of the first "VORLAGEN", then
  // the strips; everything is appended to what earlier files gave.
  void load(const XMLNode& root);
  // Shows the first strip of exactly that name and makes it the current
  // one, without hiding the strip that was current before; null (and the
  // current strip stays) when there is none.
  TutorialStrip* showStrip(const std::wstring& name);
  // Hides the current strip, if any; then there is none.
  void hideStrip();
  TutorialStrip* getCurrentStrip() const { return current_; }
  // Advances the page every strip shows, current or not.
  void update(double dt);

  // What its strips, pages and pointers work with: the program's GUI
  // system, this manager, the program's device interface and animation
  // library.
  TutorialContext getContext();

  TutorialStrip* getStripTemplate(const std::wstring& name) const;
  TutorialPage* getPageTemplate(const std::wstring& name) const;
  TutPoint* getPointTemplate(const std::wstring& name) const;
  const std::vector<TutorialStrip*>& getStrips() const { return strips_; }

  // Releases every strip and template, as at exit; nothing is current then.
  void clear();

 private:
  // Makes sure the GUI system and the device interface, which the pages
  // use up to their destruction, are built first and so outlive us.
  TutorialManager();
  ~TutorialManager();

  void loadTemplates(const XMLNode& vorlagen);

  std::vector<TutorialStrip*> strips_;  // one reference each, in file order
  std::vector<TutorialPage*> pageTemplates_;
  std::vector<TutorialStrip*> stripTemplates_;
  std::vector<TutPoint*> pointTemplates_;
  TutorialStrip* current_ = nullptr;  // one of strips_, not owned
};

}  // namespace Zelvo
