#pragma once
// The loaded keyboard layouts, one of them active. Layouts come from the
// game's layout file; until it is loaded there is none.

namespace Zelvo {

class TastaturLayout;

class TastaturLayoutManager {
 public:
  // The one manager, built on the first call.
  static TastaturLayoutManager* getInstance();

  TastaturLayoutManager() = default;
  TastaturLayoutManager(const TastaturLayoutManager&) = delete;
  TastaturLayoutManager& operator=(const TastaturLayoutManager&) = delete;

  // Null while no layout is loaded.
  TastaturLayout* getActiveLayout() const { return active_; }

 private:
  TastaturLayout* active_ = nullptr;
};

}  // namespace Zelvo
