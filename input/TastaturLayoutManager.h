#pragma once
// The loaded keyboard layouts, in load order, one of them active. Layouts
// come from the game's layout file ("tastaturlayout.lay"); until it is
// loaded there is none.

#include <string>
#include <vector>

#include <core/sigslot.h>

namespace Zelvo {

class TastaturLayout;
class XMLNode;

class TastaturLayoutManager : public sigslot::has_slots<> {
 public:
  // The one manager, built on the first call.
  static TastaturLayoutManager* getInstance();

  TastaturLayoutManager() = default;
  ~TastaturLayoutManager() override;
  TastaturLayoutManager(const TastaturLayoutManager&) = delete;
  TastaturLayoutManager& operator=(const TastaturLayoutManager&) = delete;

  // Appends a layout for each "TASTATUR_LAYOUT" child of the file's root,
  // then activates the first layout of the list, then the one the root's
  // "ACTIVE_LAYOUT" names when there is one of that name.
  void load(const XMLNode* root);

  // Null while no layout is loaded.
  TastaturLayout* getActiveLayout() const { return active_; }
  // The last layout of that exact name, or null.
  TastaturLayout* findLayout(const std::wstring& name) const;
  // Emits layoutChanged (previous, layout), also when it was active already.
  void setActiveLayout(TastaturLayout* layout);
  // Activates the layout named after the language of the system's keyboard
  // ("DE", "EN", "FR"); false, and nothing changed, without one of that name.
  bool activateSystemLayout();

  // (previous active layout, new active layout)
  sigslot::signal2<TastaturLayout*, TastaturLayout*> layoutChanged;

 private:
  std::vector<TastaturLayout*> layouts_;  // one reference each
  TastaturLayout* active_ = nullptr;
};

}  // namespace Zelvo
