#pragma once
// What the program knows about itself: its working directory, its
// executable, the product version and strings of its version block, and the
// folder where the player's files are saved.
//
// The save folder's name is the version block's "SavePath", else its
// "InternalName", else the executable's name without its extension. The
// folder lies under one of four bases, chosen by the save-directory mode:
//   0  %USERPROFILE%\<name>
//   1  %APPDATA%\<name>           (what the program uses)
//   2  %ALLUSERSPROFILE%\<name>
//   3  the working directory itself (the default)
// Any other mode gives an empty path.

#include <cstdint>
#include <string>

namespace Zelvo {

class ApplicationInfo {
 public:
  // The program's one object, gathered on first use.
  static ApplicationInfo* getInstance();

  // Gathers everything at once. The program uses getInstance(); a separate
  // object sees the version block as it is at its construction.
  ApplicationInfo();
  ApplicationInfo(const ApplicationInfo&) = delete;
  ApplicationInfo& operator=(const ApplicationInfo&) = delete;

  const std::wstring& getProductName() const { return productName_; }
  void getProductVersion(std::uint32_t& major, std::uint32_t& minor, std::uint32_t& third,
                         std::uint32_t& fourth) const;
  const std::wstring& getUpdatePage() const { return updatePage_; }

  void setSaveDirectoryMode(const int& mode) { saveDirectoryMode_ = mode; }
  // The save folder's path without a trailing "\".
  std::wstring getSaveDirectory() const;
  // Creates the save folder; it may exist already. The bases' own missing
  // parents are created when the base is looked up, so this one level is
  // all that can be missing.
  void createSaveDirectory() const;

 private:
  void readExecutable();
  void readVersionBlock();

  std::wstring currentDirectory_;
  std::wstring executableName_;
  std::wstring executablePath_;
  std::uint32_t productVersion_[4] = {0, 0, 0, 0};
  std::wstring productName_;
  std::wstring updatePage_;
  std::wstring saveFolderName_;
  int saveDirectoryMode_ = 3;
};

}  // namespace Zelvo
