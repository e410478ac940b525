#pragma once
// The credits ("CREDITSMENU"): the names stand in the menu's own file; the
// screen adds the program's version to the label "C_Version", formatted by
// the text "VERSION" from the major and minor version numbers.

namespace Zelvo {
class GUISystem;
class ZelvoEngine;
}  // namespace Zelvo

namespace TimeManagement {

class CreditsScreen {
 public:
  CreditsScreen(Zelvo::GUISystem& gui, Zelvo::ZelvoEngine& engine) : gui_(gui), engine_(engine) {}

  // The credits menu became active: the version label is filled (left empty
  // without the text "VERSION").
  void open();

 private:
  Zelvo::GUISystem& gui_;
  Zelvo::ZelvoEngine& engine_;
};

}  // namespace TimeManagement
