#pragma once
// The registry of splines, found by exact name by the terrain, streets and
// placements, with the console command "SPL_reload". The engine builds one
// at start-up and fills it with every spline file (".spl", a spline node) of
// the folder "data\splines" of the archives and loose files, each under its
// file name without the extension (see terrain/README.md).

#include <string>
#include <vector>

#include <core/ConsoleCommandReceiver.h>
#include <core/Retained.h>
#include <terrain/splines/Spline.h>

namespace Zelvo {

class GOBOrder;

class SplineManager : public ConsoleCommandReceiver {
 public:
  static constexpr const wchar_t* kSplineFolder = L"data\\splines";

  SplineManager();
  ~SplineManager() override;

  // The first held spline of exactly this name; null when none.
  Spline* getSpline(const std::wstring& name) const;
  // Holds one reference on the spline (a fresh one's creator reference is
  // adopted by the caller's Retained).
  void addSpline(Retained<Spline> spline);
  // Reads every spline file of `folder` that the slots of `order` hold and
  // registers it (its shape files, too, are read through `order`); a file
  // that is no node file is logged and left out.
  // Answers the number of splines registered.
  int loadFolder(const GOBOrder* order, const std::wstring& folder);

 private:
  // "SPL_reload".
  static const ConsoleCommandRow<SplineManager> kCommands[];

  std::vector<Retained<Spline>> splines_;
};

}  // namespace Zelvo
