/*
 * Collects the names of a folder's files from each slot of a search order: archive slots are
 * searched by entry name, null slots stand for the disk. Both kinds feed one set, which removes
 * duplicates and sorts. The result holds names only; which slot a file is later read from is not
 * recorded.
 */
#include "core/FolderFiles.h"

#include <filesystem>
#include <set>

#include <core/ConsoleCommand.h>
#include <core/GOBFile.h>
#include <core/GOBOrder.h>
#include <platform/win32/FileSystem.h>

namespace Zelvo {

namespace folder_files {
namespace {

bool hasSuffix(const std::wstring& lowerName, const std::vector<std::wstring>& suffixes) {
  for (const std::wstring& tail : suffixes) {
    // The strict comparison rejects a file named just ".gltf" and keeps the subtraction below from
    // wrapping around.
    if (lowerName.size() > tail.size() &&
        lowerName.compare(lowerName.size() - tail.size(), tail.size(), tail) == 0) {
      return true;
    }
  }
  return false;
}

// The archive's files directly inside `folder` (lower case, backslashes).
void addArchiveFiles(const GOBFile& archive, const std::wstring& folder,
                     const std::vector<std::wstring>& suffixes, std::set<std::wstring>& names) {
  // The added backslash keeps "mesh" from matching "meshes\a.gltf". The folder is passed without
  // one at its end, or the prefix would have two and match no normal entry.
  const std::wstring prefix = lowerCaseAtoZ(folder) + L"\\";
  for (const GOBEntry& entry : archive.getDirectory()) {
    std::wstring name(entry.name.begin(), entry.name.end());
    for (wchar_t& c : name) {
      // Entries may use either slash, so they are brought to the prefix's form before comparing.
      c = c == L'/' ? L'\\' : c;
    }
    name = lowerCaseAtoZ(name);
    if (name.compare(0, prefix.size(), prefix) == 0) {
      const std::wstring rest = name.substr(prefix.size());
      // A backslash left in the rest means a subfolder: for "meshes", the entry
      // "meshes\old\a.gltf" leaves "old\a.gltf" and is passed over.
      if (rest.find(L'\\') == std::wstring::npos && hasSuffix(rest, suffixes)) {
        names.insert(rest);
      }
    }
  }
}

void addLooseFiles(const std::wstring& folder, const std::vector<std::wstring>& suffixes,
                   std::set<std::wstring>& names) {
  const auto directory = platform::win32::resolveDirectory(folder);
  if (!directory) {
    return;
  }
  std::error_code failed;
  // If the directory cannot be opened, the error code takes the failure and the loop has no
  // entries.
  for (const auto& entry : std::filesystem::directory_iterator(*directory, failed)) {
    // Lower case matches the suffixes and lets a loose file and an archive entry of the same name
    // count as one.
    const std::wstring name = lowerCaseAtoZ(entry.path().filename().wstring());
    if (entry.is_regular_file(failed) && hasSuffix(name, suffixes)) {
      names.insert(name);
    }
  }
}

}  // namespace
}  // namespace folder_files

std::vector<std::wstring> listFolderFiles(const GOBOrder* order, const std::wstring& folder,
                                          const std::vector<std::wstring>& suffixes) {
  std::set<std::wstring> names;
  if (order) {
    for (const GOBFile* slot : order->getSlots()) {
      if (slot) {
        folder_files::addArchiveFiles(*slot, folder, suffixes, names);
      } else {
        folder_files::addLooseFiles(folder, suffixes, names);
      }
    }
  }
  return {names.begin(), names.end()};
}

}  // namespace Zelvo
