#pragma once
// The base of every GUI element: plain windows and all widgets. A window is
// a named, reference-counted object that owns its state records, goals and
// template keys (GUIWindowState), its children and its tooltip records,
// and reports what happens to it through signals.
//
//   GUIWindow* window = gui.createWindow(windowNode);  // one reference, ours
//   window->leftClick.connect(receiver, &Receiver::onClick);
//   window->blendToGoal(L"AN", 1.0);
//   ...each update step:   window->update(dt);
//   ...each frame:         window->onDraw(screen);   // inside a sprite batch
//   window->release();
//
// Children: the parent holds one reference on each child, kept in drawing
// order, stably sorted by the depth key ("EBENE") of their draw options.
// A child knows its parent without a reference, so a window can die only
// after it was removed or together with its parent.
//
// Files: GUIWindow.cpp (construction, children, z-order, update, layout),
// GUIWindowDraw.cpp (drawing and stencil clipping), GUIWindowInput.cpp
// (hit test, buttons, focus, mouse-over, dragging).

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/sigslot.h>
#include <graphics/FloatRect.h>
#include <gui/GUIInputState.h>
#include <gui/GUIWindowState.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

class GUIStencilPath;
class GUISystem;
class GUITooltipParam;
class Texture2D;
class MouseState;
class XMLNode;

class GUIWindow : public NamedObject, private GUIGoalHost {
 public:
  // Query kinds of the hit test: a press counts "INPUT_IGNORE"; a hover
  // query also lets "ACTIVATE_PARENT" children answer with their parent.
  enum HitQuery : std::uint32_t {
    kHitPress = 2,
    kHitHover = 6,
  };

  // A window belongs to the GUI system it is made for from the start: it
  // finds templates, textures, fonts and the screen through it, while it is
  // being built too.
  // Every field at its default, user id = the name.
  GUIWindow(GUISystem& system, const std::wstring& name);
  // A "WINDOW" node: template keys (the pre-template applied at once),
  // "USER_ID", "WINDOW_PARAMS" (limits, default goal, goals, tooltips) and
  // the child windows, built by the system's factory.
  GUIWindow(GUISystem& system, const XMLNode& node);
  // The system, records, goals, template keys, user id and copies of the
  // tooltips; no children, no parent, fresh input state and unconnected
  // signals.
  GUIWindow(const GUIWindow& other);
  GUIWindow& operator=(const GUIWindow&) = delete;
  ~GUIWindow() override;

  virtual GUIWindow* clone() const;
  virtual void setUserID(const std::wstring& id) { userId_ = id; }
  const std::wstring& getUserID() const { return userId_; }

  // Input (GUIWindowInput.cpp).
  virtual void onLeftButtonDown(MouseState& mouse);
  virtual void onLeftButtonUp(MouseState& mouse);
  virtual void onRightButtonDown(MouseState& mouse);
  virtual void onRightButtonUp(MouseState& mouse);

  // Drawing (GUIWindowDraw.cpp): the window and its subtree, limited to
  // windows that meet `clip`; inside a sprite batch.
  virtual void onDraw(const FloatRect& clip);
  // Goal blend, timers, mark blend, then the children.
  virtual void update(double dt);
  // The window's shape for the stencil mask: the shape texture, else its
  // own layers.
  virtual void fillStencil();
  // The window's own layers.
  virtual void drawSelf();

  // Z-order among siblings; the sort by depth key always wins, so a window
  // never passes a sibling of another depth.
  virtual void bringChildToFront(GUIWindow* child);
  virtual void bringToFront();
  virtual void sendChildToBack(GUIWindow* child);
  virtual void sendToBack();

  // Enabled along the whole parent chain and visible itself.
  virtual bool isActive() const;
  virtual void setFocus(bool on);
  virtual bool canLoseFocus() const { return true; }
  // `other` is the window about to take the mouse-over, or null.
  virtual void setMouseOver(bool on, GUIWindow* other);
  virtual bool acceptsClick() const { return true; }
  virtual bool canLoseMouseOver() const { return true; }

  // Tooltips: the GUI system gathers the windows that answer true when it
  // loads a file and tells them every mouse-over window (null when the
  // mouse-over ends) and every mouse move; other windows ignore both.
  virtual bool isTooltip() const { return false; }
  virtual void setMouseOverWindow(GUIWindow*) {}
  virtual void onMouseMove(MouseState&) {}

  // With `adopt` the caller's reference passes to the list; `append` puts
  // the child last among its depth, else first. False (and nothing
  // changes) for a child already present, this window or one of its
  // ancestors.
  virtual bool addChild(GUIWindow* child, const bool& adopt, const bool& append);
  virtual bool removeChild(GUIWindow* child);
  // Drops every child without signals.
  virtual void releaseChildren();

  // Templates: the aspects in both `mask` and the template's
  // "IS_VORLAGE_FOR"; a null template gives nothing.
  virtual void applyVorlagenPost();
  virtual void applyVorlage(const GUIVorlageRef& ref);
  virtual void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask);
  virtual bool shouldDrawChild(std::size_t index, GUIWindow* child);

  // Appends every record, adding a reference each (widgets share their
  // tooltips with their parts).
  void addTooltipParams(const std::vector<Retained<GUITooltipParam>>& list);
  const std::vector<Retained<GUITooltipParam>>& getTooltipParams() const { return tooltips_; }

  GUIWindow* getParent() const { return parent_; }
  // Leaves a different old parent (its removeChild) and lays itself out
  // inside the new one; the new parent's child list stays as it is.
  void setParent(GUIWindow* parent);
  const std::vector<GUIWindow*>& getChildren() const { return children_; }
  void collectChildren(std::vector<GUIWindow*>& list) const;
  // Each child followed by its own descendants.
  void collectDescendants(std::vector<GUIWindow*>& list) const;
  // This window when the name matches, else the first match among the
  // descendants, depth first.
  GUIWindow* findWindow(const std::wstring& name);
  bool isEnabledInChain() const;

  const FloatRect& getScreenRect() const { return screenRect_; }
  GUIRect& getRect() { return state_.rect; }
  GUIDrawOptions& getDrawOptions() { return state_.drawOptions; }
  const GUIDrawOptions& getDrawOptions() const { return state_.drawOptions; }
  GUIOptions& getOptions() { return state_.options; }
  const GUIOptions& getOptions() const { return state_.options; }
  GUIRectParams& getMinSize() { return state_.minSize; }
  GUIRectParams& getMaxSize() { return state_.maxSize; }
  GUIInputState& getInputState() { return inputState_; }
  // Goals, blend and template keys.
  GUIWindowState& getState() { return state_; }
  const GUIWindowState& getState() const { return state_; }
  void* getUserData() const { return userData_; }
  void setUserData(void* data) { userData_ = data; }

  // Alpha times the parent's effective alpha.
  double getEffectiveAlpha() const;
  // The modulate colour with its alpha times the effective alpha.
  D3DXCOLOR getDrawColor() const;

  // Goals.
  const GUIAnimationsGoal& findGoal(const std::wstring& name) const {
    return state_.findGoal(name);
  }
  bool hasGoal(const std::wstring& name) const { return state_.hasGoal(name); }
  void blendToGoal(const std::wstring& name, double factor) {
    state_.blendToGoal(name, factor, *this);
  }
  void setToGoal(const std::wstring& name) { state_.setToGoal(name, *this); }
  void applyGoalState(const GUIAnimationsGoal& goal) { state_.applyGoalState(goal, *this); }
  void captureDefaultGoal() { state_.captureDefaultGoal(); }
  void captureCurrentGoal() { state_.captureCurrentGoal(); }

  // The screen rectangle anew from the rectangle, inside the parent's (or
  // the display), pushed into the size limits; then the layout manager
  // arranges the children and they lay themselves out.
  void updateLayout() override;

  // The window (or, with "ACTIVATE_PARENT" on a hover query, its parent)
  // at `point`, searched top-most first; null when none is hit.
  GUIWindow* hitTest(const D3DXVECTOR2& point, const FloatRect& clip, std::uint32_t query);
  // Whether a window drawn later overlaps this one.
  bool isOverlappedFromAbove() const;
  // Places the dragged window (this one, or the ancestor "MOVE_PARENT"
  // hands the drag to) at (x, y) pixels from its parent's top-left corner.
  bool dragTo(const D3DXVECTOR2& position);
  // The parent of the window a drag moves; null for a top window.
  GUIWindow* getDragWindow();

  // The GUI system the window was made for.
  GUISystem& getSystem() const { return system_; }

  // Called at the start of each top window's sprite batch: the batch
  // starts without stencil states, so no mask built before is in force.
  static void resetStencil();

  sigslot::signal1<GUIWindow&> focusGained;
  sigslot::signal1<GUIWindow&> focusLost;
  sigslot::signal1<GUIWindow&> mouseEnter;
  sigslot::signal1<GUIWindow&> mouseLeave;
  sigslot::signal1<GUIWindow&> moved;
  // (window, draw, restencil): receivers may cancel the drawing or ask for
  // the stencil to be built again.
  sigslot::signal3<GUIWindow&, bool&, bool&> beforeDraw;
  sigslot::signal2<GUIWindow&, const bool&> drawn;
  sigslot::signal1<GUIWindow&> leftClick;
  sigslot::signal1<GUIWindow&> rightClick;
  sigslot::signal1<GUIWindow&> layoutChanged;
  sigslot::signal2<GUIWindow&, GUIAnimationsGoal&> goalStarted;
  sigslot::signal2<GUIWindow&, GUIAnimationsGoal&> goalReached;
  // The flag is false when the window ignores input.
  sigslot::signal2<GUIWindow&, const bool&> leftDown;
  sigslot::signal2<GUIWindow&, const bool&> rightDown;
  sigslot::signal2<GUIWindow&, const bool&> leftUp;
  sigslot::signal2<GUIWindow&, const bool&> rightUp;
  sigslot::signal1<GUIWindow&> childRemoving;
  sigslot::signal1<GUIWindow&> childAdding;
  sigslot::signal2<GUIWindow&, const bool&> childRemoved;  // (child, success)
  sigslot::signal2<GUIWindow&, const bool&> childAdded;

 protected:
  // Removes every child that is not one of `parts`, last to first (each
  // through GUIWindow::removeChild, so its signals go out): how composite
  // widgets release their children but keep their own parts.
  void releaseChildrenExcept(std::span<GUIWindow* const> parts);
  // Appends the clip flags of the ancestors, root first.
  void fillStencilHelper(GUIStencilPath& path) const;
  // Builds the stencil mask of this window's chain, outermost first.
  void createStencil(int& counter, int depth);

 private:
  // GUIGoalHost.
  void emitGoalStarted(GUIAnimationsGoal& goal) override;
  void emitGoalReached(GUIAnimationsGoal& goal) override;
  Retained<NamedObject> holdForSignals() override { return Retained<NamedObject>(this); }

  void loadWindowNode(const XMLNode& node);
  void sortChildren();
  bool isSelfOrAncestor(const GUIWindow* window) const;
  void advanceTimers(double dt);
  // Drawing steps.
  void drawLayers(Texture2D* texture, const RECT* source, DWORD flagsX, DWORD flagsY,
                  D3DCOLOR colour) const;
  void rebuildStencil();
  void drawChildren(const FloatRect& clip);
  // Input steps.
  bool readsSolidAt(const D3DXVECTOR2& point) const;
  void buttonDown(MouseState& mouse, bool left);
  void buttonUp(MouseState& mouse, bool left);

  GUIWindowState state_;
  GUIInputState inputState_;
  FloatRect screenRect_;
  std::vector<GUIWindow*> children_;
  GUIWindow* parent_ = nullptr;
  GUISystem& system_;
  void* userData_ = nullptr;
  std::wstring userId_;
  std::vector<Retained<GUITooltipParam>> tooltips_;
};

}  // namespace Zelvo
