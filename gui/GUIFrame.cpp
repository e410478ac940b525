/*
 * Builds a bordered window out of nine plain child windows and keeps them working as one body.
 * Construction makes the parts, applies the template, copies the frame's draw settings to them,
 * reads borders and textures from the node and only then attaches the parts as children. Their
 * places combine a share of the frame with a pixel offset, so they are worked out once from the
 * borders instead of at every resize. Drawing, stencil filling, user ids and templates are passed
 * on through the same parts_ array, indexed by the Part enum.
 */
#include "gui/GUIFrame.h"

#include <algorithm>
#include <array>
#include <vector>

#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <gui/GUISystem.h>

namespace Zelvo {
namespace {

// The name suffix and texture key of each part, by part index.
struct PartKeys {
  const wchar_t* suffix;
  const wchar_t* textures;
};
// Indexed by Part, so the rows must stay in the order of that enum; a swapped row would give a
// part another part's name and textures.
constexpr PartKeys kPartKeys[GUIFrame::kPartCount] = {
    {L"_TOP", L"TEXTURES_2D_TOP"},
    {L"_BOTTOM", L"TEXTURES_2D_BOTTOM"},
    {L"_RIGHT", L"TEXTURES_2D_RIGHT"},
    {L"_LEFT", L"TEXTURES_2D_LEFT"},
    {L"_LEFT", L"TEXTURES_2D_TOP_LEFT"},
    {L"_RIGHT", L"TEXTURES_2D_TOP_RIGHT"},
    {L"_RIGHT", L"TEXTURES_2D_BOTTOM_RIGHT"},
    {L"_LEFT", L"TEXTURES_2D_BOTTOM_LEFT"},
    {L"_FILL", L"TEXTURES_2D_FILL"},
};

// The parts are made in this order (the running ids follow it).
constexpr GUIFrame::Part kCreationOrder[GUIFrame::kPartCount] = {
    GUIFrame::kTop,         GUIFrame::kBottom,     GUIFrame::kRight,
    GUIFrame::kLeft,        GUIFrame::kTopRight,   GUIFrame::kTopLeft,
    GUIFrame::kBottomRight, GUIFrame::kBottomLeft, GUIFrame::kFill};

// The four-side shorthand: "a" all sides; "a b" left and right a, top and
// bottom b; "a b c" left a, top and bottom b, right c; "l t r b". With
// `divisor` a fifth value divides all four. No value changes nothing.
void readSides(const XMLNode& node, const wchar_t* key, bool divisor, float (&sides)[4]) {
  const std::vector<float> v = readNumberList(node, key);
  switch (v.size()) {
    case 0:
      return;
    case 1:
      std::fill(std::begin(sides), std::end(sides), v[0]);
      return;
    case 2:
      sides[0] = sides[2] = v[0];
      sides[1] = sides[3] = v[1];
      return;
    case 3:
      sides[0] = v[0];
      sides[1] = sides[3] = v[1];
      sides[2] = v[2];
      return;
    default:
      std::copy_n(v.begin(), 4, sides);
      // Only REL is read with the divisor: "8 8 8 8 64" gives 8 / 64 = 0.125 for each side. For
      // OFF a fifth value is ignored.
      if (divisor && v.size() > 4) {
        for (float& side : sides) {
          side /= v[4];
        }
      }
  }
}

}  // namespace

GUIFrame::GUIFrame(GUISystem& system, const XMLNode& node) : GUIWindow(system, node) {
  // The parts must exist before the template is applied below, because this class's applyVorlage
  // writes into them.
  for (Part part : kCreationOrder) {
    parts_[part] =
        Retained<GUIWindow>::adopt(new GUIWindow(getSystem(), getName() + kPartKeys[part].suffix));
  }
  // Now that this is a frame, a template frame's parts pass as well.
  GUIWindow::applyVorlage(getState().vorlagePre);
  prepareParts();
  if (const XMLNode* params = node.getChild(L"FRAME_PARAMS")) {
    readParams(*params);
  }
  adoptParts();
  for (const Retained<GUIWindow>& part : parts_) {
    part->addTooltipParams(getTooltipParams());
  }
  // Sets the id the window already has once more, so that the override copies it to the parts,
  // which did not exist while the base class was being built.
  setUserID(getUserID());
}

GUIFrame::GUIFrame(const GUIFrame& other) : GUIWindow(other) {
  std::copy(std::begin(other.borderRel_), std::end(other.borderRel_), borderRel_);
  std::copy(std::begin(other.borderOff_), std::end(other.borderOff_), borderOff_);
  for (int i = 0; i < kPartCount; ++i) {
    // Cloning gives the copy nine windows of its own, so moving or retexturing a part of one frame
    // leaves the other frame's part alone.
    parts_[i] = Retained<GUIWindow>::adopt(other.parts_[i]->clone());
    GUIWindow::addChild(parts_[i].get(), false, false);
  }
  setUserID(getUserID());
}

GUIFrame::~GUIFrame() = default;

GUIWindow* GUIFrame::clone() const {
  return new GUIFrame(*this);
}

void GUIFrame::prepareParts() {
  const GUIDrawOptions& own = getDrawOptions();
  for (const Retained<GUIWindow>& part : parts_) {
    GUIDrawOptions& d = part->getDrawOptions();
    // The assignment brings over alpha, colour, blend times and depth key. The draw types and
    // textures that come along are reset right after, so the frame's own textures do not show up
    // again in each part.
    d = own;
    d.drawTypeX = d.drawTypeY = 1;
    d.shapeDrawTypeX = d.shapeDrawTypeY = 1;
    d.backDrawTypeX = d.backDrawTypeY = 1;
    d.releaseTextures();
    // The frame's layout manager must never move its body.
    part->getOptions().usableForLayoutManager = false;
  }
  // Repeating textures repeat only along the axes a part stretches on.
  constexpr DWORD kRepeat = 2;
  if (own.drawTypeX != kRepeat && own.drawTypeY != kRepeat) {
    return;
  }
  // With X repeating and Y scaling, the top and bottom edges repeat along X, the left and right
  // edges keep scaling, and the centre takes both settings. The corners stay at 1 because they do
  // not stretch.
  for (Part part : {kTop, kBottom}) {
    parts_[part]->getDrawOptions().drawTypeX = own.drawTypeX;
  }
  for (Part part : {kLeft, kRight}) {
    parts_[part]->getDrawOptions().drawTypeY = own.drawTypeY;
  }
  parts_[kFill]->getDrawOptions().setDrawType(own.drawTypeX, own.drawTypeY);
}

void GUIFrame::readParams(const XMLNode& params) {
  if (const XMLNode* border = params.getChild(L"RAND_SIZE")) {
    readSides(*border, L"REL", true, borderRel_);
    readSides(*border, L"OFF", false, borderOff_);
  }
  // Runs without a RAND_SIZE node too; the borders then still hold their initial 0 relative and 20
  // pixels.
  placeParts();
  for (int i = 0; i < kPartCount; ++i) {
    if (const XMLNode* textures = params.getChild(kPartKeys[i].textures)) {
      parts_[i]->getDrawOptions().loadTextures(*textures, getSystem().getTextures());
    }
  }
}

void GUIFrame::placeParts() {
  const float L = borderRel_[kSideLeft], T = borderRel_[kSideTop];
  const float R = borderRel_[kSideRight], B = borderRel_[kSideBottom];
  const float l = borderOff_[kSideLeft], t = borderOff_[kSideTop];
  const float r = borderOff_[kSideRight], b = borderOff_[kSideBottom];
  struct Placement {
    GUIRectParams pos;
    GUIRectParams size;
  };
  // Each pair gives x and y as shares of the frame, then x and y in pixels. With REL 0 and OFF 20
  // on all sides, a 200 by 100 frame has its top edge at (20, 0) measuring 160 by 20, and its
  // centre at (20, 20) measuring 160 by 60.
  const Placement placements[kPartCount] = {
      {{L, 0, l, 0}, {1 - (R + L), T, -(r + l), t}},                   // top
      {{L, 1 - B, l, -b}, {1 - (R + L), B, -(r + l), b}},              // bottom
      {{1 - R, T, -r, t}, {R, 1 - (B + T), r, -(b + t)}},              // right
      {{0, T, 0, t}, {L, 1 - (B + T), l, -(b + t)}},                   // left
      {{0, 0, 0, 0}, {L, T, l, t}},                                    // top-left
      {{1 - R, 0, -r, 0}, {R, T, r, t}},                               // top-right
      {{1 - R, 1 - B, -r, -b}, {R, B, r, b}},                          // bottom-right
      {{0, 1 - B, 0, -b}, {L, B, l, b}},                               // bottom-left
      {{L, T, l, t}, {1 - (R + L), 1 - (B + T), -(r + l), -(b + t)}},  // centre
  };
  for (int i = 0; i < kPartCount; ++i) {
    parts_[i]->getRect().pos = placements[i].pos;
    parts_[i]->getRect().size = placements[i].size;
  }
}

void GUIFrame::adoptParts() {
  for (const Retained<GUIWindow>& part : parts_) {
    GUIOptions& o = part->getOptions();
    o.activateParent = true;
    o.inputIgnore = GUIOptions::kIgnoreSelf;
    o.moveParent = true;
    // Called after placement and texture loading, so the goal is captured from the finished part.
    part->captureDefaultGoal();
    GUIWindow::addChild(part.get(), false, false);
  }
}

bool GUIFrame::isPart(const GUIWindow* window) const {
  return std::find(std::begin(parts_), std::end(parts_), window) != std::end(parts_);
}

void GUIFrame::setUserID(const std::wstring& id) {
  GUIWindow::setUserID(id);
  for (const Retained<GUIWindow>& part : parts_) {
    part->setUserID(id);
  }
}

void GUIFrame::fillStencil() {
  for (const Retained<GUIWindow>& part : parts_) {
    part->fillStencil();
  }
}

void GUIFrame::drawSelf() {
  // The base version is not called, so the frame's own window layers are not drawn here, only
  // those of the parts.
  for (const Retained<GUIWindow>& part : parts_) {
    part->drawSelf();
  }
}

bool GUIFrame::shouldDrawChild(std::size_t, GUIWindow* child) {
  // drawSelf has already drawn the parts; without this they would be drawn a second time along
  // with the other children.
  return !isPart(child);
}

void GUIFrame::releaseChildren() {
  std::array<GUIWindow*, kPartCount> parts{};
  std::transform(std::begin(parts_), std::end(parts_), parts.begin(),
                 [](const Retained<GUIWindow>& part) { return part.get(); });
  releaseChildrenExcept(parts);
}

void GUIFrame::applyVorlage(const GUIWindow* vorlage, const std::int32_t& mask) {
  GUIWindow::applyVorlage(vorlage, mask);
  const auto* frame = dynamic_cast<const GUIFrame*>(vorlage);
  if (!frame) {
    return;
  }
  // Position and size are added even when the template or the caller's mask leaves them out. The
  // border arrays are not copied, so a later placeParts works from this frame's own borders.
  const std::int32_t partMask = (frame->getState().isVorlageFor & mask) |
                                GUIVorlageAspect::kPosition | GUIVorlageAspect::kSize;
  for (int i = 0; i < kPartCount; ++i) {
    parts_[i]->applyVorlage(frame->parts_[i].get(), partMask);
  }
}

}  // namespace Zelvo
