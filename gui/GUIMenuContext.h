#pragma once
// What menus and menu links work with: the GUI system whose windows they
// name, the menu manager whose menus, links and events they name and
// switch, and the keyboard layouts whose key names and characters they
// read. The menu manager hands it to every menu and link it reads, and a
// menu or a combination link to the links it reads.

namespace Zelvo {

class GUIMenuManagerN;
class GUISystem;
class TastaturLayoutManager;

struct GUIMenuContext {
  GUISystem& gui;
  GUIMenuManagerN& menus;
  TastaturLayoutManager& layouts;
};

}  // namespace Zelvo
