#pragma once
// What the HUD file's fuzz target does with one input; the unit tests run
// the kept inputs through the same function.
//
// The input is read as a HUD file into the level's HUD registry, with two
// counters (one with a trigger) installed; every element is advanced and
// refreshed, the way the game and the "UPDATE_GUI" event do. No GUI is
// loaded, so every element stays without a window, as a level whose
// windows are missing would. Included files are left out.

#include <cstddef>
#include <cstdint>

#include <fuzz/TermFileFuzz.h>
#include <game/script/LevelCounters.h>
#include <game/script/TimeGUI.h>
#include <game/script/TimeGUIManager.h>

namespace fuzz {

// "SCORE" 42 with the trigger "Gold" (100 to 5000), "TIME" 125.7.
class HudCounters : public TimeManagement::LevelCounters {
 public:
  std::optional<float> getValue(const std::wstring& counter) const override {
    if (counter == L"SCORE") {
      return 42.0f;
    }
    return counter == L"TIME" ? std::optional<float>(125.7f) : std::nullopt;
  }
  bool setValue(const std::wstring&, float) override { return false; }
  bool addValue(const std::wstring&, float) override { return false; }
  std::optional<TriggerRange> findTrigger(const std::wstring& counter,
                                          const std::wstring& trigger) const override {
    return counter == L"SCORE" && trigger == L"Gold"
               ? std::optional<TriggerRange>(TriggerRange{100.0f, 5000.0f})
               : std::nullopt;
  }
  bool isInTrigger(const std::wstring&, const std::wstring&) const override { return false; }
};

inline void hudFile(const std::uint8_t* data, std::size_t size) {
  static HudCounters counters;
  TimeManagement::LevelCounters::setInstance(&counters);
  Zelvo::XMLNode root;
  readNodeFile(data, size, root);
  skipIncludes(root, L"TIME_GUI_FILE");
  TimeManagement::TimeGUIManager& hud = *TimeManagement::TimeGUIManager::getInstance();
  hud.load(root);
  hud.update(0.016);
  for (TimeManagement::TimeGUI* element : hud.getElements()) {
    element->refresh();
  }
  hud.clear();
  TimeManagement::LevelCounters::setInstance(nullptr);
}

}  // namespace fuzz
