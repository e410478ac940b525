/*
 * Keeps a list of named splines, fills it from a folder of node files and answers lookups by
 * linear search. Splines enter through addSpline, which refuses null, so the search and the
 * console completion can use each entry unchecked. The console command reloads a spline in place,
 * so pointers handed out by getSpline stay valid across it.
 */
#include "terrain/splines/SplineManager.h"

#include <core/File.h>
#include <core/FolderFiles.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>

namespace Zelvo {

const ConsoleCommandRow<SplineManager> SplineManager::kCommands[] = {
    {L"SPL_reload", 1, L"SPL_reload Name; lädt das Objekt erneut",
     [](SplineManager& manager, TypedConsoleCommand& line) {
       Spline* spline = manager.getSpline(line.getArg(0));
       if (spline) {
         spline->reload();
         line.setAnswer(L"Spline reloaded!");
       }
     },
     [](SplineManager& manager, const TypedConsoleCommand& line,
        std::vector<std::wstring>& completions) {
       // An empty prefix matches every name, so all held splines are then offered.
       const std::wstring typed = line.getArg(0);
       for (const Retained<Spline>& spline : manager.splines_) {
         if (spline->getName().starts_with(typed)) {
           completions.push_back(spline->getName());
         }
       }
     }},
};

SplineManager::SplineManager() {
  addCommands(kCommands);
}

SplineManager::~SplineManager() = default;

Spline* SplineManager::getSpline(const std::wstring& name) const {
  for (const Retained<Spline>& spline : splines_) {
    // Nothing prevents two splines of the same name; the one added first is found.
    if (spline->getName() == name) {
      return spline.get();
    }
  }
  return nullptr;
}

void SplineManager::addSpline(Retained<Spline> spline) {
  if (spline) {
    splines_.push_back(std::move(spline));
  }
}

int SplineManager::loadFolder(const GOBOrder* order, const std::wstring& folder) {
  int loaded = 0;
  for (const std::wstring& fileName : listFolderFiles(order, folder, {L".spl"})) {
    const std::wstring path = folder + L"\\" + fileName;
    File file(fileName);
    XMLNode node;
    // One unreadable file does not stop the rest and is not counted.
    if (!file.loadFile(path, order) || !node.load(file.getFILE_DATA(), 1)) {
      logLine(globalLog(), LogLevel::Important, LogType::Error,
              {L"Spline file ", path, L" cannot be read; left out"});
      continue;
    }
    // The spline keeps the `order` pointer for later reloads, so the order has to outlive it.
    Retained<Spline> spline = Retained<Spline>::adopt(new Spline(node, order));
    // Only the last extension is cut: "a.b.spl" becomes "a.b". The file name replaces whatever
    // name construction gave, and a reload keeps it.
    spline->rename(fileName.substr(0, fileName.rfind(L'.')));
    addSpline(std::move(spline));
    ++loaded;
  }
  return loaded;
}

}  // namespace Zelvo
