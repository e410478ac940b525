#pragma once
// The game's save folder inside a test's scratch folder, for a test that
// starts the game: made while the test's headless platform (whose data home
// lies in the scratch folder) is entered, and gone before it is left.
//
// Leaving empties the program's profile manager, which the game loaded:
// otherwise its save at program exit writes "profile.prf" into the folder
// the test program started in, where the next run's tests would read it.

#include <core/ApplicationInfo.h>
#include <game/app/TimeProfilManager.h>

namespace game_app_test {

class ScratchSaveFolder {
 public:
  static constexpr int kSaveInDataHome = 1;
  static constexpr int kSaveInWorkingFolder = 3;

  ScratchSaveFolder() {
    Zelvo::ApplicationInfo::getInstance()->setSaveDirectoryMode(kSaveInDataHome);
    Zelvo::ApplicationInfo::getInstance()->createSaveDirectory();
  }
  ~ScratchSaveFolder() {
    TimeManagement::TimeProfilManager::getInstance()->clear();
    Zelvo::ApplicationInfo::getInstance()->setSaveDirectoryMode(kSaveInWorkingFolder);
  }
  ScratchSaveFolder(const ScratchSaveFolder&) = delete;
  ScratchSaveFolder& operator=(const ScratchSaveFolder&) = delete;
};

}  // namespace game_app_test
