#pragma once
// A content area (the panel) that may hold more than fits, with an
// optional vertical and horizontal scroll bar: two step buttons and a track
// holding a draggable knob each. Every child given to the scroll panel goes
// into the panel, which clips its children to its rectangle. The content is
// scrolled by shifting the pixel offsets of every panel child by the same
// amount; the total shift is the scroll offset.
//
//   GUIScrollPanel* list = new GUIScrollPanel(gui, node);  // factory "SCROLL_PANEL"
//   list->addChild(entry, true, true);                     // lands in the panel
//   list->setFocusWindow(entry);                           // scrolled into view
//   ...each update step: list->update(dt);                 // settles the content
//
// Files: GUIScrollPanel.cpp (parts, node keys, bar layout, children,
// templates), GUIScrollPanelScroll.cpp (measuring and moving the content).

#include <cstdint>
#include <string>

#include <gui/GUIWindow.h>

namespace Zelvo {

class XMLNode;

class GUIScrollPanel : public GUIWindow {
 public:
  enum Direction { kUp, kDown, kLeft, kRight };
  // Focus border bits: which edge of the focus window to scroll into view.
  enum FocusBorder : std::uint32_t { kFocusRight = 1, kFocusBottom = 2 };

  // A "WINDOW" node with an optional "SCROLL_PANEL_PARAMS" child; the
  // node's child windows become the panel's.
  GUIScrollPanel(GUISystem& system, const XMLNode& node);
  // Settings and clones of the nine parts; the panel's content is not
  // copied, and neither are the layout manager settings and the focus.
  GUIScrollPanel(const GUIScrollPanel& other);
  ~GUIScrollPanel() override;

  GUIWindow* clone() const override;
  // Reaches the panel and the vertical bar's parts only.
  void setUserID(const std::wstring& id) override;
  // Settles content that leaves a gap, then serves the focus window.
  void update(double dt) override;
  // Children are the panel's: added (shifted by the scroll offset),
  // removed and released there.
  bool addChild(GUIWindow* child, const bool& adopt, const bool& append) override;
  bool removeChild(GUIWindow* child) override;
  void releaseChildren() override;
  void applyVorlagenPost() override;
  using GUIWindow::applyVorlage;
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;

  // Shows or hides the bars and lays the parts out; nothing when both
  // flags are already in force.
  void setScrollBars(bool horizontal, bool vertical);
  // Measures the content, switches bars (auto scroll), sizes and places
  // the knobs.
  void updateScrollRange();
  // Moves the content by up to `amount` pixels, never past its end.
  void scrollBy(Direction direction, float amount);
  // One step of the bar's buttons in that direction (a click, a wheel notch).
  void scrollStep(Direction direction);
  // Sets the scroll offset exactly, unlimited; the next update pulls back
  // content that leaves a gap.
  void setScrollPosition(float x, float y);
  // Scrolled into view by the next update in which the content is settled;
  // null clears the request.
  void setFocusWindow(GUIWindow* window);

  GUIWindow* getPanel() const { return panel_.get(); }
  GUIWindow* getUpButton() const { return up_.get(); }
  GUIWindow* getDownButton() const { return down_.get(); }
  GUIWindow* getVerticalKnob() const { return vKnob_.get(); }
  GUIWindow* getVerticalTrack() const { return vTrack_.get(); }
  GUIWindow* getLeftButton() const { return left_.get(); }
  GUIWindow* getRightButton() const { return right_.get(); }
  GUIWindow* getHorizontalKnob() const { return hKnob_.get(); }
  GUIWindow* getHorizontalTrack() const { return hTrack_.get(); }
  float getScrollX() const { return scrollX_; }
  float getScrollY() const { return scrollY_; }
  // Positive where the content lies outside the panel, as last measured.
  float getOverhangLeft() const { return overLeft_; }
  float getOverhangTop() const { return overTop_; }
  float getOverhangRight() const { return overRight_; }
  float getOverhangBottom() const { return overBottom_; }
  bool isVerticalShown() const { return vShown_; }
  bool isHorizontalShown() const { return hShown_; }
  GUIWindow* getFocusWindow() const { return focus_.get(); }

  sigslot::signal1<GUIScrollPanel&> scrolledUp;
  sigslot::signal1<GUIScrollPanel&> scrolledDown;
  sigslot::signal1<GUIScrollPanel&> scrolledLeft;
  sigslot::signal1<GUIScrollPanel&> scrolledRight;
  sigslot::signal1<GUIScrollPanel&> scrolledVertically;
  sigslot::signal1<GUIScrollPanel&> scrolledHorizontally;
  sigslot::signal1<GUIScrollPanel&> scrolled;

 private:
  struct Content;

  void readParams(const XMLNode& params);
  void readBarParams(const XMLNode& bar, bool vertical);
  void createMissingParts();
  void setUpPanel();
  void setUpBar(GUIWindow* first, GUIWindow* second, GUIWindow* knob, GUIWindow* track);
  void takeOverOwnChildren();
  void connectContent();
  void layoutBars(bool horizontal, bool vertical);
  void copySettings(const GUIScrollPanel& other);

  // Scrolling (GUIScrollPanelScroll.cpp).
  Content measure(bool wholePixels) const;
  void storeOverhangs(const Content& content);
  // Adds (dx, dy) to every panel child's pixel offsets and the scroll offset.
  void shiftContent(float dx, float dy);
  void placeKnobs(const Content& content);
  void fillTracksWithKnobs();
  bool switchBarsForContent(const Content& content);
  void settle();
  void onScrollButtonClicked(GUIWindow& button);
  void onKnobMoved(GUIWindow& knob);
  void onContentLayoutChanged(GUIWindow& window);
  void onPanelChildAdded(GUIWindow& child, const bool& added);
  void onPanelChildRemoved(GUIWindow& child, const bool& removed);

  // One reference of the panel's own on each part, shown or not. The panel
  // is also a child of this window, the knobs children of their tracks.
  Retained<GUIWindow> panel_;
  Retained<GUIWindow> up_;
  Retained<GUIWindow> down_;
  Retained<GUIWindow> vKnob_;
  Retained<GUIWindow> vTrack_;
  Retained<GUIWindow> left_;
  Retained<GUIWindow> right_;
  Retained<GUIWindow> hKnob_;
  Retained<GUIWindow> hTrack_;

  float overLeft_ = 0.0f;
  float overTop_ = 0.0f;
  float overRight_ = 0.0f;
  float overBottom_ = 0.0f;
  float scrollX_ = 0.0f;
  float scrollY_ = 0.0f;
  float vStepPixels_ = 20.0f;
  float vStepRelative_ = 0.0f;
  float hStepPixels_ = 20.0f;
  float hStepRelative_ = 0.0f;
  bool vRaster_ = false;
  bool hRaster_ = false;
  std::wstring layoutManagerName_;
  bool useLayoutManager_ = false;
  std::wstring layoutParam_;
  D3DXVECTOR2 barSize_{50.0f, 50.0f};
  D3DXVECTOR2 barSizeRelative_{0.0f, 0.0f};
  D3DXVECTOR2 knobSizeRelative_{1.0f, 1.0f};
  bool vWanted_ = false;
  bool hWanted_ = false;
  bool vShown_ = false;
  bool hShown_ = false;
  bool rangeGuard_ = false;
  bool autoScroll_ = false;
  Retained<GUIWindow> focus_;  // while a request is pending
  bool autoFocus_ = false;
  std::uint32_t focusBorder_ = 0;
};

}  // namespace Zelvo
