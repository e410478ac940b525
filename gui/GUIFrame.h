#pragma once
// A window drawn as a nine-part frame: four edges, four corners and a
// centre, each a plain child window with textures of its own. The corners
// keep the border size while the edges and the centre stretch with the
// frame. The parts are the frame's body: they are drawn as the frame
// itself (below its other children), hit tests pass through them to the
// frame, and releasing the frame's children spares them.
//
// "FRAME_PARAMS": "RAND_SIZE" with "REL" (parts of the frame's width or
// height) and "OFF" (pixels), each in the four-side shorthand ("a", "a b",
// "a b c", "l t r b"; "REL" takes a fifth value that divides all four),
// and one texture set per part ("TEXTURES_2D_TOP" ... "TEXTURES_2D_FILL").
// The corners share the names of the side edges ("_LEFT", "_RIGHT"), so a
// lookup by such a name finds whichever comes first.

#include <gui/GUIWindow.h>

namespace Zelvo {

class GUIFrame : public GUIWindow {
 public:
  enum Part : int {
    kTop,
    kBottom,
    kRight,
    kLeft,
    kTopLeft,
    kTopRight,
    kBottomRight,
    kBottomLeft,
    kFill,
    kPartCount
  };
  // Border sides, in the order of the shorthand's four values.
  enum Side : int { kSideLeft, kSideTop, kSideRight, kSideBottom };

  GUIFrame(GUISystem& system, const XMLNode& node);
  // Clones the source's parts; its other children are not copied.
  GUIFrame(const GUIFrame& other);
  ~GUIFrame() override;

  GUIWindow* clone() const override;
  void setUserID(const std::wstring& id) override;
  // The parts, top edge first and the centre last.
  void fillStencil() override;
  void drawSelf() override;
  void releaseChildren() override;
  using GUIWindow::applyVorlage;
  // A template frame's parts pass to the parts, always with their
  // position and size.
  void applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) override;
  bool shouldDrawChild(std::size_t index, GUIWindow* child) override;

  GUIWindow* getPart(Part part) const { return parts_[part].get(); }

 private:
  bool isPart(const GUIWindow* window) const;
  // The frame's draw settings without its textures, one draw type per
  // stretching axis.
  void prepareParts();
  void readParams(const XMLNode& params);
  void placeParts();
  void adoptParts();

  // Children, with a reference of the frame's own besides: a part that
  // was removed from the child list must not die while the frame draws it.
  Retained<GUIWindow> parts_[kPartCount];
  float borderRel_[4] = {0.0f, 0.0f, 0.0f, 0.0f};
  float borderOff_[4] = {20.0f, 20.0f, 20.0f, 20.0f};
};

}  // namespace Zelvo
