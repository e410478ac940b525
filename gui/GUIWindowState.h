#pragma once
// The state records of one window and everything that acts on them as a
// whole: the size limits and the layout rectangle they give, the animation
// goals with the running blend, the template keys of the window node and
// the handing over of aspects from a template window.
//
// A window owns one GUIWindowState and lends itself to it as a GUIGoalHost
// for what only the window can do: lay itself out and announce goals.
//
//   GUIWindowState state;                          // member of the window
//   state.loadTemplateKeys(windowNode, findTemplateState);
//   if (const XMLNode* params = windowNode.getChild(L"WINDOW_PARAMS"))
//     state.loadWindowParams(*params, window, textures);   // the window is the host
//   ...each update step:  state.updateBlend(dt, window);
//   state.blendToGoal(L"AUS", 1.0, window);
//
// Copying gives the same state with copies of every goal; textures are
// shared by reference, layout managers made anew (see the records).

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <gui/GUIAnimationsGoal.h>
#include <gui/GUIDrawOptions.h>
#include <gui/GUIOptions.h>
#include <gui/GUIRect.h>
#include <gui/GUIRectParams.h>
#include <gui/GUIVorlageRef.h>

namespace Zelvo {

// What the window does for its state.
class GUIGoalHost {
 public:
  virtual ~GUIGoalHost() = default;
  // Lays the window and its children out again from the records.
  virtual void updateLayout() = 0;
  // The window's goalStarted and goalReached signals.
  virtual void emitGoalStarted(GUIAnimationsGoal& goal) = 0;
  virtual void emitGoalReached(GUIAnimationsGoal& goal) = 0;
  // A reference on the window, held around the announcements, whose
  // receivers may drop the window's last other one.
  virtual Retained<NamedObject> holdForSignals() = 0;
};

class GUIWindowState {
 public:
  // Finds a template window's state by name; null when there is none.
  using VorlageLookup = std::function<const GUIWindowState*(const std::wstring&)>;

  GUIWindowState() = default;
  GUIWindowState(const GUIWindowState& other);
  GUIWindowState& operator=(const GUIWindowState& other);
  ~GUIWindowState() = default;

  GUILiveRecords liveRecords() const { return {rect, drawOptions, options}; }

  // Layout: the rectangle inside `parent`, then pushed into the size limits
  // symmetrically about its centre, whatever its anchor.
  FloatRect layoutRect(const FloatRect& parent) const;

  // Goals.
  // The first goal of that name, else the default goal.
  const GUIAnimationsGoal& findGoal(const std::wstring& goalName) const;
  bool hasGoal(const std::wstring& goalName) const;
  // Starts a blend to the goal at factor x its speed; a rate of 0 puts the
  // window there at once. Asking again for the goal being (or last) blended
  // to does nothing.
  void blendToGoal(const std::wstring& goalName, double factor, GUIGoalHost& host);
  // Puts the window into the goal at once and announces start and end.
  void setToGoal(const std::wstring& goalName, GUIGoalHost& host);
  // Advances a running blend by dt seconds; announces its end.
  void updateBlend(double dt, GUIGoalHost& host);
  bool isBlending() const { return blendProgress >= 0.0 && blendProgress < 1.0; }
  // The window's records become the goal's; then it lays itself out.
  void applyGoalState(const GUIAnimationsGoal& goal, GUIGoalHost& host);
  // The default goal (and the current one) become what the window shows.
  void captureDefaultGoal();
  // Only the current goal becomes what the window shows.
  void captureCurrentGoal();

  // Templates.
  // Takes the aspects that `vorlage` gives and `mask` asks for. The window's
  // aspect switches, anchor, aspect rule and depth key never pass.
  void applyVorlage(const GUIWindowState& vorlage, std::int32_t mask);
  // The template keys of a "WINDOW" node: "IS_VORLAGE_FOR" (absent: every
  // aspect), "VORLAGE_PRE" (applied at once when the template exists; a
  // template that does not exist yet gives nothing, quietly) and
  // "VORLAGE_POST" (kept for the window to apply once it is complete).
  void loadTemplateKeys(const XMLNode& windowNode, const VorlageLookup& findVorlage);
  // A "WINDOW_PARAMS" node: size limits, the node itself as the default
  // goal (applied, so the records are replaced wholesale), then its
  // "ANIMATION_GOAL" children appended to the goals; one named "DEFAULT"
  // becomes the default goal and is applied as well. "TOOLTIP" children are
  // the window's.
  void loadWindowParams(const XMLNode& params, GUIGoalHost& host, TextureManager& textures);

  GUIRect rect;
  GUIRectParams minSize;
  GUIRectParams maxSize{1.0f, 1.0f, 0.0f, 0.0f};  // a negative rel part: no maximum
  GUIDrawOptions drawOptions;
  GUIOptions options;

  std::vector<std::unique_ptr<GUIAnimationsGoal>> goals;  // in load order
  GUIAnimationsGoal defaultGoal;
  GUIAnimationsGoal currentGoal;  // the state the window was last put into
  GUIAnimationsGoal startGoal;    // current goal when the running blend started
  GUIAnimationsGoal targetGoal;   // the goal being blended to
  double blendRate = 0.0;         // progress per second
  double blendProgress = 1.0;     // 1: no blend running

  std::int32_t isVorlageFor = GUIVorlageAspect::kAll;
  GUIVorlageRef vorlagePre;
  GUIVorlageRef vorlagePost;

 private:
  void copyGoalsFrom(const GUIWindowState& other);
  void takeVorlageTimes(const GUIDrawOptions& vorlage);
};

}  // namespace Zelvo
