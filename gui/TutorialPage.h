#pragma once
// One step of a tutorial strip. Shown, it blends its GUI window to a goal
// (one that keeps clear of what the page points at, when asked to), puts a
// text into a label and plays a frame animation in a window. While its
// window is drawn it darkens the screen, draws the windows it points at
// again on top of the darkening, and draws an arrow for each pointer pair,
// behind or in front of its window. It can move its strip on by itself
// after a time.
//
//   <PAGE NAME="EINS" VORLAGE="STANDARD_SEITE" GUIWINDOW="T_Fenster" TEXT_ID="TUT_1"
//         TEXT_LABEL="T_Text" MAX_TIME_SHOWN="3" PFEIL="Pfeil" PFEIL_SIZE="0.01">
//     <TUT_POINTS> <START GUIWINDOW="T_Fenster"/> <GOAL GUIWINDOW="H_Start"/> </TUT_POINTS>
//     <ANIMGOALS AUSWEICHEN="1">
//       <ANIMGOAL GOALNAME="UNTEN"> "|000000111|" </ANIMGOAL>  (top row free)
//     </ANIMGOALS>
//     <MOVE_PFEIL MOVE_PFEIL="1" SPEED="1" MAX_MOVE_REL="0.2"/>
//     <BLEND_ON_SHOW> "|I_IngameMenu|" "|DUNKEL|" </BLEND_ON_SHOW>
//   </PAGE>
//
// Evasion masks are written in base 2 and name the cells of the screen's
// 3 x 3 grid: the rightmost digit is cell 0 (top left), the ninth from the
// right cell 8 (bottom right).
//
// Files: TutorialPage.cpp (reading, showing, advancing), TutorialPageDraw.cpp
// (pointer positions, evasion, darkening and arrows).

#include <cstdint>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/BaseSprite.h>
#include <gui/TutorialStrip.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class GUIWindow;
class Texture2DAnimation;
class TutPoint;
class TutPointPair;
class XMLNode;

// A goal the page window may take, and the cells it needs free: it passes
// when one of its masks names no occupied cell.
struct TutorialAnimGoal {
  std::wstring name;
  std::vector<std::uint32_t> masks;
  bool allMasks = false;
};

class TutorialPage : public NamedObject {
 public:
  // A "PAGE" or "PAGE_VORLAGE" node; `strip` is null for a template.
  TutorialPage(const TutorialContext& context, const XMLNode& node, TutorialStrip* strip);
  // A copy of a template page for `strip`: same name, the template's
  // values.
  TutorialPage(const TutorialContext& context, const TutorialPage& vorlage, TutorialStrip* strip);
  TutorialPage(const TutorialPage&) = delete;
  TutorialPage& operator=(const TutorialPage&) = delete;
  ~TutorialPage() override;

  // Every setting and list of `vorlage`, pointer pairs copied; the strip
  // stays.
  void copyValues(const TutorialPage& vorlage);

  // Shows (true) or hides (false) the page.
  void show(bool on);
  // The page's time limit, the arrow motion and its animation.
  void update(double dt);

  // The first START, else GOAL, of that exact name, in pair order.
  TutPoint* findTutPoint(const std::wstring& name) const;
  // In screen pixels. A pointer whose window is missing clears `found`
  // (never sets it) and counts from (0, 0).
  D3DXVECTOR2 getPointPosition(const TutPoint& point, bool& found) const;
  D3DXVECTOR2 getPointSize(const TutPoint& point) const;
  // One arrow per complete pair, white at that alpha.
  void drawArrows(float alpha);
  // Both ends of a pair's arrow with the motion applied; false when the
  // pair draws no arrow (a window missing, or an end not drawing arrows).
  bool getArrowEnds(const TutPointPair& pair, D3DXVECTOR2& start, D3DXVECTOR2& goal) const;
  // The arrow texture's placement from `start` to `goal`, `halfThickness`
  // pixels to either side; false for an arrow of no length, which has no
  // direction and is not drawn.
  static bool getArrowPlacement(const D3DXVECTOR2& start, const D3DXVECTOR2& goal,
                                int halfThickness, BaseSprite::SpriteDrawRect& placement);
  // The goal the page window takes when it keeps clear of its GOAL
  // pointers: the first evasion goal that passes, else "AN".
  std::wstring chooseEvasionGoal() const;

  // Connected to the page window's draw signals while the page is shown.
  void onBeforeDraw(GUIWindow& window, bool& draw, bool& restencil);
  void onDrawn(GUIWindow& window, const bool& inClip);
  // Draws the pointer's window again over the darkening, unless the page
  // window lies inside it (which would draw the page into itself).
  void redrawTarget(GUIWindow& pageWindow, const TutPoint& point);

  TutorialStrip* getStrip() const { return strip_; }
  const std::wstring& getWindowName() const { return windowName_; }
  const std::vector<TutPointPair*>& getPointPairs() const { return pairs_; }
  const std::vector<TutorialAnimGoal>& getAnimGoals() const { return animGoals_; }
  Texture2DAnimation* getAnimation() const { return animation_.get(); }
  double getRemainingTime() const { return remainingTime_; }
  float getPhase() const { return phase_; }

  // (page, text id, text, use text id) just before the label's text is
  // set: a receiver may change the text or the choice.
  sigslot::signal4<TutorialPage*, const std::wstring&, std::wstring&, bool&> textRequest;

 private:
  void readNode(const XMLNode& node);
  void readAnimGoals(const XMLNode& node);
  void readArrowMotion(const XMLNode& node);
  void clearPairs();
  void releaseAnimation();
  void showPage();
  void hidePage();
  void blendAll(const std::vector<TutorialBlend>& blends) const;
  GUIWindow* findWindow(const std::wstring& name) const;
  void setLabelText();
  void startAnimation();
  void showFrame();
  std::wstring chooseWindowGoal() const;
  // The darkening and the pointed-at windows over it.
  void darkenAround(GUIWindow& window, bool& restencil);
  // 255 at 1 or more, 0 at 0 or less, rounded between.
  static std::uint32_t alphaByte(double alpha);

  double blendSpeed_ = 1.0;
  bool evade_ = false;
  std::wstring windowName_;
  std::vector<TutPointPair*> pairs_;  // owned
  std::vector<TutorialAnimGoal> animGoals_;
  std::vector<TutorialBlend> showBlends_;
  std::vector<TutorialBlend> hideBlends_;
  bool useTextId_ = true;
  std::wstring text_;
  std::wstring textId_;
  std::wstring labelName_;
  std::wstring animationName_;
  Retained<Texture2DAnimation> animation_;  // while showing
  std::wstring animWindowName_;
  GUIWindow* animWindow_ = nullptr;  // not owned
  bool darken_ = true;
  std::wstring darkenTexture_ = L"Co_White";
  float darkenValue_ = 0.75f;
  bool arrowsBehind_ = true;
  float arrowSize_ = 25.0f;
  std::int32_t arrowDrawX_ = 4;  // STRETCH
  std::int32_t arrowDrawY_ = 4;
  std::wstring arrowTexture_;
  TutorialContext context_;
  TutorialStrip* strip_;  // not owned; null for a template
  double remainingTime_ = -1.0;
  double maxTimeShown_ = -1.0;
  bool move_ = false;
  float moveSpeed_ = 1.0f;  // its sign flips at each end of the motion
  float phase_ = 0.0f;
  float maxMoveRel_ = 0.2f;
  float maxMoveAbs_ = 0.0f;
  bool drawing_ = false;  // inside onBeforeDraw
};

}  // namespace Zelvo
