/*
 * Checks the gizmo CoordsObjekt through parts that record their own drawing. The fixture hands the
 * gizmo a factory that makes an AxisPart for a part node, and a part's render appends its name to
 * the fixture's `drawn` list, which the tests compare with an expected order. The gizmo's context
 * refers to the fixture's EditorHost, so a test steers a render by writing `host.operation` and
 * `host.mode` beforehand. Nothing but the tests empties `drawn`, so it has to be cleared before a
 * render whose output is compared.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <scene/editor/EditorState.h>
#include <scene/objects/CoordsObjekt.h>
#include <scene/objects/ObjektHost.h>
#include <tests/scene/objects/ObjektTestSupport.h>
#include <tests/support/GoldenImage.h>

namespace objekt_test {
namespace {

using Zelvo::CoordsObjekt;

// A gizmo part: a line two units along its own x axis, in the colour its
// node's NAME begins with (R, G or B). Every draw notes its name and
// whether the depth test was on.
class AxisPart : public BoxObjekt {
 public:
  AxisPart(const Zelvo::XMLNode& node, const Zelvo::ObjektContext& context,
           std::vector<std::wstring>& drawn)
      : BoxObjekt(node, context), drawn_(drawn) {}
  // A clone keeps referring to the same `drawn` list, because a copied reference member stays
  // bound to its target.
  Zelvo::SceneObjekt* clone() const override { return new AxisPart(*this); }

  void render(Zelvo::Camera* /*camera*/) override {
    IDirect3DDevice9* device = getContext().device.getDevice();
    // Starts at 0 so that a failed query reads as "depth test off" and not as garbage.
    DWORD depth = 0;
    device->GetRenderState(D3DRS_ZENABLE, &depth);
    drawn_.push_back(getName() + (depth ? L" depth" : L""));
    const D3DCOLOR colours[] = {0xFFFF4040, 0xFF40FF40, 0xFF6060FF};
    // The first letter picks the index: "R_welt" gives 0, "G_welt" gives 1, and whatever starts
    // otherwise, such as "B_welt", gives 2.
    const D3DCOLOR colour = colours[getName()[0] == L'R' ? 0 : getName()[0] == L'G' ? 1 : 2];
    struct Vertex {
      float x, y, z;
      D3DCOLOR colour;
    };
    const D3DXVECTOR3 ends[2] = {{0, 0, 0}, {2, 0, 0}};
    Vertex line[2];
    for (int i = 0; i < 2; ++i) {
      D3DXVECTOR3 at;
      // The ends are moved to world space here, so the vertices already carry the part's world
      // matrix. A part with ROLL 90 turns the end (2, 0, 0) into (0, 2, 0) before its position is
      // added.
      D3DXVec3TransformCoord(&at, &ends[i], &getWorldMatrix());
      line[i] = {at.x, at.y, at.z, colour};
    }
    // The vertices have a colour but no normal; with lighting on, the fixed pipeline would not
    // show their plain colour. The state is not put back afterwards.
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
    device->DrawPrimitiveUP(D3DPT_LINELIST, 1, line, sizeof(Vertex));
  }

 private:
  // Owned by the fixture, so a part must be gone before the fixture is.
  std::vector<std::wstring>& drawn_;
};

// A manager's editor as the gizmo sees it.
struct EditorHost : Zelvo::ObjektHost {
  void drawBoundingBox(const Zelvo::AABB& /*box*/, D3DCOLOR /*colour*/, bool /*solid*/) override {}
  std::int32_t getEditOperation() const override { return operation; }
  std::int32_t getEditMode() const override { return mode; }
  Zelvo::SceneObjekt* createObject(const Zelvo::XMLNode& /*node*/) override { return nullptr; }
  // Tests change both values between renders; the defaults stand for no operation and mode 0.
  std::int32_t operation = Zelvo::kEditNone;
  std::int32_t mode = 0;
};

class CoordsObjektTest : public ObjektTest {
 protected:
  // Builds a gizmo from two pieces of node text: `parts` becomes the content of COORDS_DATA, `at`
  // that of BASE_DATA. Both may be empty.
  Zelvo::Retained<CoordsObjekt> gizmo(const std::wstring& parts, const std::wstring& at = L"") {
    const Zelvo::XMLNode node =
        parseNode(L"<OBJEKT NAME=\"COORDS\" TYPE=\"COORDS\"><BASE_DATA>" + at +
                  L"</BASE_DATA><COORDS_DATA>" + parts + L"</COORDS_DATA></OBJEKT>");
    // `adopt` takes over the reference the new object starts with. The factory captures the
    // fixture, so the parts share its context and its `drawn` list.
    return Zelvo::Retained<CoordsObjekt>::adopt(new CoordsObjekt(
        node, context,
        [this](const Zelvo::XMLNode& part) { return new AxisPart(part, context, drawn); }));
  }

  // Declared before `context`, which binds to it: members are built in order of declaration.
  EditorHost host;
  Zelvo::ObjektContext context{programServices(), host};
  std::vector<std::wstring> drawn;
};

// The six axes: world axes along x, y (turned 90 about z) and z (-90
// about y), local ones turned a further 30 degrees about y.
const wchar_t kSixAxes[] =
    LR"(<WORLD_X NAME="R_welt"/>
        <WORLD_Y NAME="G_welt"><BASE_DATA><ROTATION ROLL="90"/></BASE_DATA></WORLD_Y>
        <WORLD_Z NAME="B_welt"><BASE_DATA><ROTATION YAW="-90"/></BASE_DATA></WORLD_Z>
        <LOKAL_X NAME="R_lokal"><BASE_DATA><ROTATION YAW="30"/></BASE_DATA></LOKAL_X>
        <LOKAL_Y NAME="G_lokal"><BASE_DATA><ROTATION YAW="30" ROLL="90"/></BASE_DATA></LOKAL_Y>
        <LOKAL_Z NAME="B_lokal"><BASE_DATA><ROTATION YAW="-60"/></BASE_DATA></LOKAL_Z>
        <MOVE NAME="R_move"/>)";

TEST_F(CoordsObjektTest, PartsFollowTheGizmosPositionAndAlphaButNotItsOwn) {
  auto coords = gizmo(LR"(<WORLD_X NAME="R"/><LOKAL_Y NAME="G"/>)");
  EXPECT_NE(coords->getPart(CoordsObjekt::kWorldX), nullptr);
  EXPECT_NE(coords->getPart(CoordsObjekt::kLocalY), nullptr);
  // A slot whose node is absent from COORDS_DATA stays null; no part is made up for it.
  for (auto empty : {CoordsObjekt::kWorldY, CoordsObjekt::kLocalX, CoordsObjekt::kMove,
                     CoordsObjekt::kVelocity}) {
    EXPECT_EQ(coords->getPart(empty), nullptr);
  }
  // Moving the gizmo moves both the world and the local part to the same place.
  EXPECT_TRUE(coords->setPosition({1, 2, 3}, false));
  expectNear(coords->getPosition(), {1, 2, 3});
  expectNear(coords->getPart(CoordsObjekt::kWorldX)->getPosition(), {1, 2, 3});
  expectNear(coords->getPart(CoordsObjekt::kLocalY)->getPosition(), {1, 2, 3});

  // The alpha is passed on to the parts while the gizmo's own stays at 1, so reading it back from
  // the gizmo does not show what was set.
  coords->setAlpha(0.5f);
  EXPECT_FLOAT_EQ(coords->getPart(CoordsObjekt::kWorldX)->getAlpha(), 0.5f);
  EXPECT_FLOAT_EQ(coords->getAlpha(), 1.0f);
}

TEST_F(CoordsObjektTest, BoundsAreItsPositionWithTheAxes) {
  // Without parts the box shrinks to the gizmo's position: min and max are both (5, 0, 0), and the
  // sphere has radius 0.
  auto bare = gizmo(L"", LR"(<POSITION X="5"/>)");
  const Zelvo::AABB& point = *bare->getBoundingBox(nullptr);
  expectNear(point.min, {5, 0, 0});
  expectNear(point.max, {5, 0, 0});
  EXPECT_EQ(bare->getBoundingSphere().radius, 0.0f);

  // A part's unit box around its own position (the node's position reaches
  // the parts only through setPosition); handles do not count.
  auto coords = gizmo(
      LR"(<WORLD_X NAME="R"><BASE_DATA><POSITION Y="4"/></BASE_DATA></WORLD_X>
                          <MOVE NAME="R_move"><BASE_DATA><POSITION Y="-9"/></BASE_DATA></MOVE>)",
      LR"(<POSITION X="5"/>)");
  // The part at (0, 4, 0) spans (-1, 3, -1) to (1, 5, 1); joined with the gizmo's point (5, 0, 0)
  // that gives (-1, 0, -1) to (5, 5, 1). Had the MOVE handle at y = -9 counted, min y would be
  // -10.
  const Zelvo::AABB& box = *coords->getBoundingBox(nullptr);
  expectNear(box.min, {-1, 0, -1});
  expectNear(box.max, {5, 5, 1});
}

TEST_F(CoordsObjektTest, CopiesHoldCopiesOfTheParts) {
  auto source = gizmo(LR"(<WORLD_X NAME="R"/><SCALE NAME="B_scale"/>)");
  Zelvo::SceneObjekt* sourcePart = source->getPart(CoordsObjekt::kWorldX);
  auto copy = Zelvo::Retained<Zelvo::SceneObjekt>::adopt(source->clone());
  auto* coords = dynamic_cast<CoordsObjekt*>(copy.get());
  ASSERT_NE(coords, nullptr);
  Zelvo::SceneObjekt* copiedPart = coords->getPart(CoordsObjekt::kWorldX);
  ASSERT_NE(copiedPart, nullptr);
  EXPECT_NE(copiedPart, sourcePart);
  EXPECT_NE(coords->getPart(CoordsObjekt::kScale), nullptr);
  // Drops the test's reference to the source, so the copy has to live on parts of its own.
  // `sourcePart` must not be used from here on.
  source.reset();
  // The copied part must follow the copy, not the object it was cloned from.
  coords->setPosition({7, 0, 0}, true);
  expectNear(copiedPart->getPosition(), {7, 0, 0});
}

TEST_F(CoordsObjektTest, DrawsLocalThenWorldAxesOverEverythingInItsPasses) {
  auto coords = gizmo(kSixAxes);
  const auto cam = camera({3.0f, 3.0f, -5.0f}, {0.5f, 0.5f, 0.5f});
  // AxisPart sets no view or projection itself, so the camera is applied before the parts draw.
  cam->applyTransforms();
  coords->render(cam.get());
  EXPECT_TRUE(drawn.empty()) << "pass type 0 draws nothing";

  // R_move is missing although kSixAxes has a MOVE part: the host's operation is still kEditNone.
  const std::vector<std::wstring> axesInOrder = {L"R_lokal", L"G_lokal", L"B_lokal",
                                                 L"R_welt",  L"G_welt",  L"B_welt"};
  for (auto pass : {Zelvo::RenderPassTechnique::T_SHADOW, Zelvo::RenderPassTechnique::T_NORMAL,
                    Zelvo::RenderPassTechnique::T_DEFERRED_3RT}) {
    SCOPED_TRACE(static_cast<int>(pass));
    drawn.clear();
    coords->setRenderPassTechnique(pass, Zelvo::MyQuality());
    // Switched on beforehand so that the render has something to change: names without " depth"
    // show that it was off while the parts drew, and the query afterwards that it was put back.
    device()->SetRenderState(D3DRS_ZENABLE, TRUE);
    coords->render(cam.get());
    EXPECT_EQ(drawn, axesInOrder);
    DWORD depth = 0;
    device()->GetRenderState(D3DRS_ZENABLE, &depth);
    EXPECT_EQ(depth, static_cast<DWORD>(TRUE));
  }
  // The picture holds the three passes on top of each other, as the test does not clear between
  // them.
  EXPECT_TRUE(testing_support::matchesGolden(
      backBuffer(), std::string(ZELVO_TEST_DATA) + "/coords_gizmo.png", 2, false));
}

// After the axes the handle of the editor's operation; moving in the
// object's own space (mode 3) leaves the world axes out.
TEST_F(CoordsObjektTest, TheEditorsOperationShowsItsHandle) {
  auto coords = gizmo(std::wstring(kSixAxes) +
                      LR"(<SCALE NAME="G_scale"/>
      <ROTATE NAME="B_rotate"/><VELOCITY NAME="R_velocity"/>)");
  // Set once for the whole table; in pass type 0 the gizmo would draw nothing.
  coords->setRenderPassTechnique(Zelvo::RenderPassTechnique::T_NORMAL, Zelvo::MyQuality());
  const std::vector<std::wstring> local = {L"R_lokal", L"G_lokal", L"B_lokal"};
  const std::vector<std::wstring> world = {L"R_welt", L"G_welt", L"B_welt"};
  // Each row gives the host's two answers and what should follow the local axes. Moving in mode 1
  // expects seven names, moving in mode 3 only four: the three local axes and R_move.
  const struct {
    std::int32_t operation;
    std::int32_t mode;
    bool worldAxes;
    const wchar_t* handle;  // null: none
  } cases[] = {
      {Zelvo::kEditNone, 0, true, nullptr},           {Zelvo::kEditMove, 1, true, L"R_move"},
      {Zelvo::kEditScale, 4, true, L"G_scale"},       {Zelvo::kEditRotate, 5, true, L"B_rotate"},
      {Zelvo::kEditVelocity, 6, true, L"R_velocity"}, {Zelvo::kEditMove, 3, false, L"R_move"},
      {Zelvo::kEditOpCount, 0, true, nullptr}};
  const auto cam = camera({3.0f, 3.0f, -5.0f}, {0.5f, 0.5f, 0.5f});
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << "operation " << c.operation << ", mode " << c.mode);
    // Written after the gizmo was built, so it has to ask the host at render time and not keep an
    // earlier answer.
    host.operation = c.operation;
    host.mode = c.mode;
    drawn.clear();
    coords->render(cam.get());
    std::vector<std::wstring> expected = local;
    if (c.worldAxes) {
      expected.insert(expected.end(), world.begin(), world.end());
    }
    if (c.handle) {
      expected.push_back(c.handle);
    }
    // The plain names also demand that handles, like axes, are drawn with the depth test off.
    EXPECT_EQ(drawn, expected);
  }
}

}  // namespace
}  // namespace objekt_test
