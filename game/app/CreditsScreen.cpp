/*
 * Fills the credits' version label from the program's product version when the menu opens, and
 * does nothing if the label is missing.
 */
#include "game/app/CreditsScreen.h"

#include <cstdint>
#include <string>

#include <core/ApplicationInfo.h>
#include <core/Text.h>
#include <core/ZelvoEngine.h>
#include <game/app/MenuWindows.h>
#include <gui/GUILabel.h>

namespace TimeManagement {

void CreditsScreen::open() {
  Zelvo::GUILabel* label = findLabel(gui_, L"C_Version");
  if (!label) {
    return;
  }
  std::uint32_t major = 0;
  std::uint32_t minor = 0;
  std::uint32_t third = 0;
  std::uint32_t fourth = 0;
  // The call fills all four parts, but only the first two reach the text.
  engine_.getApplicationInfo()->getProductVersion(major, minor, third, fourth);
  const Zelvo::Text* version = engine_.getTextManager().getText(L"VERSION");
  label->setText(version ? version->format(2, static_cast<int>(major), static_cast<int>(minor))
                         : std::wstring());
}

}  // namespace TimeManagement
