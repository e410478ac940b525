#pragma once
// A tutorial strip: pages shown one after another. Showing the strip puts
// its windows into their goal "AN" and starts its show blends; when the
// strip runs past its last page, or is hidden, its windows go to "AUS" and
// its hide blends start.
//
//   <STRIP NAME="ERSTER_LEVEL" VORLAGE="STANDARD" BLENDSPEED_SHOW="1">
//     "|T_TutorialBaseFrame|"                      (windows of the strip)
//     <BLEND_ON_SHOW> "|I_IngameMenu|" "|DUNKEL|" </BLEND_ON_SHOW>
//     <BLEND_ON_HIDE> "|I_IngameMenu|" "|HELL|" </BLEND_ON_HIDE>
//     <PAGE NAME="EINS" ...> ... </PAGE>
//   </STRIP>
//
// A strip is hidden until shown: its page index then has every bit set,
// and a hidden strip counts as finished.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <core/NamedObject.h>
#include <gui/TutorialContext.h>

namespace Zelvo {

class TutorialPage;
class XMLNode;

// A window name and the goal it is blended to.
using TutorialBlend = std::pair<std::wstring, std::wstring>;

// Appends the first child `childName`'s free texts in pairs; an odd last
// text is ignored.
void readTutorialBlends(const XMLNode& node, const wchar_t* childName,
                        std::vector<TutorialBlend>& blends);

class TutorialStrip : public NamedObject {
 public:
  static constexpr std::uint32_t kHidden = 0xFFFFFFFF;

  // A "STRIP" or "STRIP_VORLAGE" node: its template's windows, blends,
  // speeds and copies of its pages first, then its own pages, windows,
  // blends and speeds. The template is the context's tutorial manager's.
  TutorialStrip(const TutorialContext& context, const XMLNode& node);
  TutorialStrip(const TutorialStrip&) = delete;
  TutorialStrip& operator=(const TutorialStrip&) = delete;
  ~TutorialStrip() override;

  // From the first page again; the page showing before is hidden.
  void show();
  // The next page; past the last one the strip finishes (again at every
  // further call).
  void nextPage();
  // Hides the page showing and the strip.
  void hide();
  bool isFinished() const { return pageIndex_ >= pages_.size(); }
  TutorialPage* getPage(const std::wstring& name) const;
  // The page showing, or null.
  TutorialPage* getCurrentPage() const;
  std::uint32_t getPageIndex() const { return pageIndex_; }
  const std::vector<TutorialPage*>& getPages() const { return pages_; }

 private:
  void hideCurrentPage();
  // Windows into "AUS" at once, then the hide blends.
  void finish();

  TutorialContext context_;
  std::vector<TutorialPage*> pages_;  // owned
  std::uint32_t pageIndex_ = kHidden;
  std::vector<std::wstring> windows_;
  std::vector<TutorialBlend> showBlends_;
  std::vector<TutorialBlend> hideBlends_;
  float showBlendSpeed_ = 0.0f;
  float hideBlendSpeed_ = 0.0f;
};

}  // namespace Zelvo
