#pragma once
// The help screen ("HILFEMENU"): a picture book in sections, leafed with
// "H_PREV" and "H_NEXT" or opened at a section by its button, beside the
// help text "H_HilfeLabel", kept as high as its text in its scroll panel.
//
// The book's pages are textures named "H_HELP_S<section>_P<page>", its
// sections the buttons "H_HELP_S<section>", both counted from 0: a page or
// a section is added by adding the texture or the button, nothing else.

#include <cstdint>
#include <string>

#include <core/sigslot.h>

namespace Zelvo {
class D3DInterface;
class GUIAnimationsGoal;
class GUISystem;
class GUIWindow;
class Texture2D;
}  // namespace Zelvo

namespace TimeManagement {

class HelpScreen : public sigslot::has_slots<> {
 public:
  HelpScreen(Zelvo::GUISystem& gui, Zelvo::D3DInterface& device) : gui_(gui), device_(device) {}

  // The help menu became active: the text is fitted and the book opens at
  // its first page.
  void open();
  // A click on the window of that name: the section buttons and the two
  // leafing buttons turn the book.
  void onWindowClicked(const std::wstring& name);

  // Shows that page: its picture in the book, the section's button marked
  // (the one marked before given back its look), the leafing buttons
  // enabled where there is a page or section to go to.
  void showPage(std::int32_t& section, std::int32_t& page);
  // The page one forward or back, across section borders; unchanged where
  // there is none.
  void stepPage(std::int32_t& section, std::int32_t& page, const bool& forward);
  void fitLabel(Zelvo::GUIWindow& window);
  void onMenuGoalReached(Zelvo::GUIWindow& window, Zelvo::GUIAnimationsGoal& goal);

 private:
  void showSection(const std::wstring& name);
  void step(bool forward);
  Zelvo::Texture2D* pageTexture(std::int32_t section, std::int32_t page) const;
  Zelvo::GUIWindow* sectionButton(std::int32_t section) const;

  Zelvo::GUISystem& gui_;
  Zelvo::D3DInterface& device_;
  std::int32_t section_ = -1;
  std::int32_t page_ = -1;
  // The label's fit relayouts it, which calls the fit again: once is enough.
  bool fitting_ = false;
};

}  // namespace TimeManagement
