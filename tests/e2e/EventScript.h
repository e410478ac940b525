#pragma once
// The event script of a headless game run (ZELVO_EVENT_SCRIPT), written step
// by step: each action gets its own step, a menu change is waited for and
// given time to settle, counted in the game's update steps, never in wall
// time.

#include <filesystem>
#include <string>

namespace e2e_test {

// Update steps a menu is given to blend in before the script clicks into it.
constexpr int kSettle = 60;
// Update steps until the mouse's trail has faded.
constexpr int kTrailGone = 90;

class EventScript {
 public:
  // Pictures and texts the script writes go to `folder`.
  explicit EventScript(const std::filesystem::path& folder) : folder_(folder) {}

  EventScript& wait(const std::string& menu) { return line("wait " + menu).pause(kSettle); }
  EventScript& click(const std::string& window) { return line("click " + window).pause(10); }
  // A click on `window` that leads to `menu`, waited for.
  EventScript& open(const std::string& window, const std::string& menu) {
    return click(window).wait(menu);
  }
  // As every run begins: the main menu, then the screen its button `window`
  // leads to.
  EventScript& fromMainMenu(const std::string& window, const std::string& menu) {
    return wait("HAUPTMENU").open(window, menu);
  }
  // Back to the main menu through the screen's button `back`, and out of
  // the game.
  EventScript& quitThrough(const std::string& back) {
    return open(back, "HAUPTMENU").click("H_Exit");
  }
  // A tap goes down and up in one step: however long a step takes on a busy
  // machine, the key is never held long enough to repeat.
  EventScript& key(int scanCode) {
    text_ += std::to_string(step_) + " keydown " + std::to_string(scanCode) + "\n";
    return up(scanCode);
  }
  EventScript& down(int scanCode) { return line("keydown " + std::to_string(scanCode)).pause(2); }
  EventScript& up(int scanCode) { return line("keyup " + std::to_string(scanCode)).pause(2); }
  // The mouse rests on the window before the button takes it, as a
  // player's does: on a busy machine the GUI may not yet have seen it
  // there when the button goes down.
  EventScript& drag(const std::string& window, int dx, int dy) {
    return line("move " + window)
        .pause(5)
        .line("drag " + window + " " + std::to_string(dx) + " " + std::to_string(dy))
        .pause(10);
  }
  // The mouse rests on a window or at a point ("x y").
  EventScript& move(const std::string& where) { return line("move " + where).pause(5); }
  // The wheel turns by `notches` where the mouse is: forward above 0.
  EventScript& wheel(int notches) { return line("wheel " + std::to_string(notches)).pause(5); }
  EventScript& capture(const std::string& name) {
    return line("capture " + (folder_ / name).string()).pause(1);
  }
  // A picture with the mouse out of the way in a corner and its trail gone,
  // so that two pictures of one screen are alike.
  EventScript& still(const std::string& name) {
    return line("move 1023 0").pause(kTrailGone).capture(name);
  }
  EventScript& menu(const std::string& name) { return line("menu " + (folder_ / name).string()); }
  // The text the label `window` shows goes to the file `name`.
  EventScript& text(const std::string& window, const std::string& name) {
    return line("text " + window + " " + (folder_ / name).string());
  }
  // The player switches the keyboard to the layout of `language`.
  EventScript& keyboard(const std::string& language) {
    return line("keyboard " + language).pause(2);
  }
  EventScript& pause(int steps) {
    step_ += steps;
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  EventScript& line(const std::string& what) {
    text_ += std::to_string(step_) + " " + what + "\n";
    return *this;
  }

  std::filesystem::path folder_;
  int step_ = 1;
  std::string text_;
};

}  // namespace e2e_test
