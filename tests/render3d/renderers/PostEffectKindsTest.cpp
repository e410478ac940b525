// What each kind of post effect reads from its own node and sends its
// shader: depth of field, groups, masks, motion blur, weather, light
// shafts.

#include <typeinfo>

#include <gtest/gtest.h>

#include <render3d/renderers/PE_Combiniation.h>
#include <render3d/renderers/PE_DOFCombine.h>
#include <render3d/renderers/PE_Godrays.h>
#include <render3d/renderers/PE_Mask.h>
#include <render3d/renderers/PE_MotionBlur.h>
#include <render3d/renderers/PE_Weather.h>
#include <tests/render3d/renderers/PostEffectTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::PostEffect;

class PostEffectKindsTest : public PostEffectTest {
 protected:
  // Loads a root holding just this node and returns its effect as the kind asked for, or null. The
  // manager owns the effect, so a pointer from an earlier call should not be used after the next
  // one. The checks are EXPECT because ASSERT cannot be used in a function that returns a value;
  // callers add their own ASSERT.
  template <class Kind>
  Kind* make(const std::wstring& node) {
    loadManager(L"<R>" + node + L"</R>");
    EXPECT_EQ(manager->getPostEffects().size(), 1u);
    auto* kind = manager->getPostEffects().empty()
                     ? nullptr
                     : dynamic_cast<Kind*>(manager->getPostEffects().front());
    EXPECT_NE(kind, nullptr) << "not of the kind asked for";
    return kind;
  }
};

TEST_F(PostEffectKindsTest, EachTypeMakesItsKindAndAnyOtherTheGeneralOne) {
  const struct {
    const wchar_t* type;  // null: no "TYPE"
    // Held by reference because a type_info cannot be copied; the objects typeid refers to live
    // until the program ends.
    const std::type_info& kind;
    bool logged;
  } cases[] = {
      {L"DOF_COMBINE", typeid(Zelvo::PE_DOFCombine), false},
      {L"COMBINATION", typeid(Zelvo::PE_Combiniation), false},
      {L"MASK", typeid(Zelvo::PE_Mask), false},
      {L"MOTION_BLUR", typeid(Zelvo::PE_MotionBlur), false},
      {L"WEATHER", typeid(Zelvo::PE_Weather), false},
      {L"GODRAYS", typeid(Zelvo::PE_Godrays), false},
      {nullptr, typeid(PostEffect), false},
      {L"mask", typeid(PostEffect), true},  // types match exactly
      {L"NEBEL", typeid(PostEffect), true},
  };
  for (const auto& c : cases) {
    const std::wstring type = c.type ? std::wstring(L" TYPE=\"") + c.type + L"\"" : L"";
    // The log goes on growing through the loop, so the search starts at its present end and finds
    // just what this case adds.
    const std::size_t logged = log().size();
    loadManager(L"<R><POSTEFFECT NAME=\"E\"" + type + L"/></R>");
    ASSERT_EQ(manager->getPostEffects().size(), 1u) << type;
    // typeid needs the object, not the pointer: on a reference to a polymorphic type it gives the
    // kind that was really made.
    const Zelvo::PostEffect& made = *manager->getPostEffects().front();
    EXPECT_EQ(typeid(made), c.kind) << type;
    EXPECT_EQ(log().find("unknown TYPE", logged) != std::string::npos, c.logged) << type;
  }
}

TEST_F(PostEffectKindsTest, DepthOfFieldFocusesWhereItsNodeOrItsMappingsSay) {
  auto* dof = make<Zelvo::PE_DOFCombine>(
      LR"(<POSTEFFECT TYPE="DOF_COMBINE">
    <STRING_MAPPING STRING="Kamera" MAPPING="FLOAT" PARAM_NR="3"/>
    <STRING_MAPPING STRING="Vier" MAPPING="FLOAT" PARAM_NR="4"/>
    <STRING_MAPPING STRING="Weite" MAPPING="FLOAT" PARAM_NR="1"/></POSTEFFECT>)");
  ASSERT_NE(dof, nullptr);
  auto view = camera({0, 0, -5}, {0, 0, 0});
  // Near 2 and far 102 give a range of 100, which the distances and lengths below are measured
  // against.
  view->setZNearFar(2.0, 102.0);
  dof->preRender(view.get());
  EXPECT_FLOAT_EQ(dof->getFloatParam(0), 50.0f / 100.0f) << "no FOCAL: 50 over the range";
  EXPECT_FLOAT_EQ(dof->getVec4Param(0).x, 1.0f);
  // The range over the focal length, which is 10 when the node gives none: 100 / 10 = 10.
  EXPECT_FLOAT_EQ(dof->getVec4Param(0).y, 100.0f / 10.0f);
  // For this kind, number 3 is the switch for the camera's parameters, and 0 turns it off.
  EXPECT_TRUE(dof->setFloatByName(L"Kamera", 0.0f));
  EXPECT_FALSE(dof->usesCameraParams());
  EXPECT_TRUE(dof->setFloatByName(L"Vier", 3.0f));
  EXPECT_FLOAT_EQ(dof->getFloatParam(4), 3.0f) << "beyond 3 the general parameter";
  // Number 1 is the focal distance, so 25 over the range of 100 gives 0.25 at the next preRender.
  EXPECT_TRUE(dof->setFloatByName(L"Weite", 25.0f));
  dof->preRender(view.get());
  EXPECT_FLOAT_EQ(dof->getFloatParam(0), 0.25f);
  auto* focal = make<Zelvo::PE_DOFCombine>(
      LR"(<POSTEFFECT TYPE="DOF_COMBINE">
    <FOCAL FOCAL_DIST="20" FOCAL_LENGTH="4" MAX_BLUR="0.5" USE_CAMERA_PARAMS="0"/></POSTEFFECT>)");
  focal->preRender(view.get());
  // 20 / 100 = 0.2 for the distance, and below 100 / 4 = 25 for the length. MAX_BLUR lands in x,
  // which was 1 without it.
  EXPECT_FLOAT_EQ(focal->getFloatParam(0), 0.2f);
  EXPECT_FLOAT_EQ(focal->getVec4Param(0).x, 0.5f);
  EXPECT_FLOAT_EQ(focal->getVec4Param(0).y, 25.0f);
}

TEST_F(PostEffectKindsTest, DepthOfFieldTakesTheCamerasFocusWhereItHasOne) {
  auto* dof = make<Zelvo::PE_DOFCombine>(
      LR"(<POSTEFFECT TYPE="DOF_COMBINE">
    <FOCAL FOCAL_DIST="20" FOCAL_LENGTH="4"/></POSTEFFECT>)");
  ASSERT_NE(dof, nullptr);
  auto view = camera({0, 0, -5}, {0, 0, 0});
  view->setZNearFar(2.0, 102.0);
  // A reference into the camera, so the settings below take effect without being handed back.
  Zelvo::CameraFocus& focus = view->getFocus();
  focus.calcType = Zelvo::CameraFocus::FAR_PLANE;
  focus.calcDist = true;
  focus.calcLength = true;
  focus.distance = 30.0f;
  dof->preRender(view.get());
  // Compared with the field as it stands after preRender, and not with the 20 of the node, which
  // would give 0.2.
  EXPECT_FLOAT_EQ(dof->getFloatParam(0), focus.distance / 100.0f);
  EXPECT_FLOAT_EQ(dof->getVec4Param(0).y, 100.0f / view->getFocalLength());
  // The same effect goes back to its node's values, so reading the camera's focus must not
  // overwrite them.
  focus.calcType = Zelvo::CameraFocus::NONE;
  dof->preRender(view.get());
  EXPECT_FLOAT_EQ(dof->getFloatParam(0), 0.2f) << "a camera without focus: the node's";
  EXPECT_FLOAT_EQ(dof->getVec4Param(0).y, 25.0f);
}

TEST_F(PostEffectKindsTest, AGroupPassesItsSkipPriorityToEveryChild) {
  auto* group = make<Zelvo::PE_Combiniation>(
      LR"(<POSTEFFECT TYPE="COMBINATION"
      SKIP_PRIORITY="1"><POSTEFFECT NAME="A"/><POSTEFFECT NAME="B" SKIP_PRIORITY="7"/>
    </POSTEFFECT>)");
  ASSERT_EQ(group->getChildren().size(), 2u);
  for (const PostEffect* child : group->getChildren()) {
    // B asks for 7 itself, but the group's 1 replaces it.
    EXPECT_EQ(child->getSkipPriority(), 1u) << child->getName();
  }
  // Switching the group off reaches the children too.
  group->setEnabled(false);
  EXPECT_FALSE(group->getChildren()[1]->isEnabled());
  auto* empty = make<Zelvo::PE_Combiniation>(LR"(<POSTEFFECT TYPE="COMBINATION"/>)");
  EXPECT_TRUE(empty->isActive()) << "no child that is not";
}

TEST_F(PostEffectKindsTest, MaskSettingsLandInTheParameters) {
  auto* mask = make<Zelvo::PE_Mask>(
      LR"(<POSTEFFECT TYPE="MASK"><MASK_PARAMS SRC_COLOR="80ff0000"
      DST="ORIGINAL" MASK="ACTUAL" SRC="GRUEN" SRC_ALPHA_OVERWRITE="0.5" USE_ONLY_MASK_ALPHA="0"
      MODIFIERS="INV_SRC SRC INV_MASK SWAP ALPHABLEND NO_ALPHABLEND"/>
    </POSTEFFECT>)");
  ASSERT_NE(mask, nullptr);
  // Modifiers apply from left to right, and the later of two opposites wins.
  EXPECT_FALSE(mask->isSrcInverted()) << "SRC after INV_SRC";
  EXPECT_TRUE(mask->isMaskInverted());
  EXPECT_TRUE(mask->isSwapped());
  EXPECT_FALSE(mask->isAlphaBlend()) << "NO_ALPHABLEND after ALPHABLEND";
  // "GRUEN" is not a known source, so the kind stays at colour.
  EXPECT_EQ(mask->getSrcKind(), Zelvo::PE_Mask::kColor) << "an unknown word keeps it";
  EXPECT_EQ(mask->getDstKind(), Zelvo::PE_Mask::kOriginal);
  // The text is alpha, red, green, blue: 80 ff 00 00 gives red 1 and alpha 128 / 255, reordered to
  // x, y, z, w with alpha last.
  EXPECT_EQ(mask->getVec4Param(0), D3DXVECTOR4(1, 0, 0, 128.0f / 255.0f));
  EXPECT_EQ(mask->getVec4Param(3), D3DXVECTOR4(0, 0, 1, 1));
  EXPECT_EQ(mask->getVec4Param(4), D3DXVECTOR4(0.5f, -1, -1, 1));
  EXPECT_EQ(mask->getFloatParam(1), 2.0f);
  EXPECT_EQ(mask->getFloatParam(2), 3.0f);
  EXPECT_EQ(mask->getFloatParam(3), 0.0f);
}

TEST_F(PostEffectKindsTest, MotionBlurKeepsItsFloatsScaledAndTheCameraOfTheFrameBefore) {
  auto* blur = make<Zelvo::PE_MotionBlur>(
      LR"(<POSTEFFECT TYPE="MOTION_BLUR">
    <FLOAT_PARAM_1 VALUE="20"/><FLOAT_PARAM_2 VALUE="320"/>
    <STRING_MAPPING STRING="Staerke" MAPPING="FLOAT" PARAM_NR="0"/></POSTEFFECT>)");
  ASSERT_NE(blur, nullptr);
  EXPECT_TRUE(blur->getSetMatrices());
  // The qualified call goes past this kind's own getter to the scaled value that is stored: 20 /
  // 20 = 1.
  EXPECT_FLOAT_EQ(blur->PostEffect::getFloatParam(0), 1.0f);
  // The second float is divided by the screen width as well: with 160 texels, 320 / (160 * 20) =
  // 0.1. The kind's own getters undo the scaling and return 20 and 320.
  EXPECT_FLOAT_EQ(blur->PostEffect::getFloatParam(1), 320.0f / (kWidth * 20.0f));
  EXPECT_FLOAT_EQ(blur->getFloatParam(0), 20.0f);
  EXPECT_FLOAT_EQ(blur->getFloatParam(1), 320.0f);
  // Setting by name scales too: 10 is stored as 0.5 and read back by name as 10.
  EXPECT_TRUE(blur->setFloatByName(L"Staerke", 10.0f));
  EXPECT_FLOAT_EQ(blur->PostEffect::getFloatParam(0), 0.5f);
  EXPECT_FLOAT_EQ(blur->getFloatByName(L"Staerke"), 10.0f);
  auto first = camera({0, 0, -5}, {0, 0, 0});
  auto second = camera({1, 0, -5}, {1, 0, 0});
  blur->preRender(first.get());
  // postRender is what remembers this camera; the next preRender sends its matrix as the previous
  // one beside the inverse of the current one.
  blur->postRender(first.get());
  blur->preRender(second.get());
  EXPECT_EQ(blur->getMatrixParam(0), second->getViewProjectionInverseMatrix());
  EXPECT_EQ(blur->getMatrixParam(1), first->getViewProjectionMatrix());
}

TEST_F(PostEffectKindsTest, WeatherStretchesAndShowsMoreTheSteeperTheView) {
  auto* weather = make<Zelvo::PE_Weather>(
      LR"(<POSTEFFECT TYPE="WEATHER">
    <VEC4_PARAM_1 W="0.8"/><VEC4_PARAM_3 Y="0.3"/>
    <WEATHER_PARAMS POSITION_CHANGE_MULTIPLIKATOR="1 2" STRETCH_MULTIPLIKATOR="3"/></POSTEFFECT>)");
  ASSERT_NE(weather, nullptr);
  // The node gives two numbers, so z keeps its default of 0.001.
  EXPECT_EQ(weather->getPositionMul(), D3DXVECTOR3(1, 2, 0.001f));
  const struct {
    D3DXVECTOR3 eye, at;
    float stretch, alpha;
  } cases[] = {{{0, 10, 0}, {0, 0, 0.0001f}, 0.9f, 0.2f},  // straight down: the most
               {{0, 1, 0}, {0, 1, 5}, 0.3f, 0.8f}};        // level: the bases
  for (const auto& c : cases) {
    auto view = camera(c.eye, c.at);
    weather->preRender(view.get());
    // The level view comes second and must give the bare 0.3 again, so the stretch is worked out
    // from the base and not from the value of the frame before.
    EXPECT_NEAR(weather->getVec4Param(2).y, c.stretch, 1e-4f);
    EXPECT_NEAR(weather->getVec4Param(0).w, c.alpha, 1e-4f);
    // The height of the eye times the y multiplier of 2: 20 for the first view and 2 for the
    // second.
    EXPECT_FLOAT_EQ(weather->getVec4Param(3).y, c.eye.y * 2.0f);
  }
}

TEST_F(PostEffectKindsTest, GodraysRepeatTheLastKeyAndSendNothingUntilAFactorIsSet) {
  auto* rays = make<Zelvo::PE_Godrays>(
      LR"(<POSTEFFECT TYPE="GODRAYS">
    <FLOAT_PARAM_1 VALUE="5"/>
    <STRING_MAPPING STRING="Farbe" MAPPING="VECTOR" PARAM_NR="4"/>
    <GODRAY_PARAMS STRENGTH="2" LIN_STRENGTH="1 3" LENGTH="1 2 3 4 5"/></POSTEFFECT>)");
  ASSERT_NE(rays, nullptr);
  // A short list is filled up with its last number, so "2" gives four twos and "1 3" gives 1, 3,
  // 3, 3. An absent one stays at zero, and a fifth number is ignored.
  EXPECT_EQ(rays->getVec4Param(0), D3DXVECTOR4(2, 2, 2, 2));
  EXPECT_EQ(rays->getVec4Param(1), D3DXVECTOR4(1, 3, 3, 3));
  EXPECT_EQ(rays->getVec4Param(2), D3DXVECTOR4(0, 0, 0, 0));
  EXPECT_EQ(rays->getVec4Param(3), D3DXVECTOR4(1, 2, 3, 4));
  auto view = camera({0, 0, -5}, {0, 0, 0});
  // The vector points towards the sun: the camera looks along +z, so -z puts the sun behind it, at
  // 180 degrees.
  graph.getSunLightSystem().setLight({0, 0, -1}, {1, 1, 1, 1}, {0, 0, 0, 1});
  rays->preRender(view.get());
  // Not even the 5 of FLOAT_PARAM_1 is sent while no factor has been set.
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(rays->PostEffect::getFloatParam(k), 0.0f) << k;
  }
  EXPECT_NEAR(rays->PostEffect::getFloatParam(4), 180.0f, 1e-3f) << "the sun behind the eye";
  EXPECT_TRUE(rays->setVectorByName(L"Farbe", D3DXVECTOR4(3, 0, 4, 0)));
  graph.getSunLightSystem().setLight({0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1});
  rays->preRender(view.get());
  // The colour is scaled to length 1: (3, 0, 4) has length 5 and becomes (0.6, 0, 0.8).
  EXPECT_EQ(rays->PostEffect::getVec4Param(4), D3DXVECTOR4(0.6f, 0, 0.8f, 0))
      << "normalised without float images";
  const D3DXVECTOR4 sun = rays->PostEffect::getVec4Param(0);
  EXPECT_NEAR(sun.x, 0.5f, 1e-5f) << "straight ahead: the middle of the screen";
  EXPECT_NEAR(sun.y, 0.5f, 1e-5f);
  EXPECT_NEAR(rays->PostEffect::getFloatParam(4), 0.0f, 1e-2f);
}

TEST_F(PostEffectKindsTest, InterpolatedGodraysFollowTheTimeOfDay) {
  auto* rays = make<Zelvo::PE_Godrays>(
      LR"(<POSTEFFECT TYPE="GODRAYS" EFFECT="x">
    <GODRAY_PARAMS USE_INTERPOLATION="1" STRENGTH="5" LENGTH="1 2 3 4"/></POSTEFFECT>)");
  ASSERT_NE(rays, nullptr);
  D3DXMATRIX colors;
  // Four equal rows, one colour for each key, so blending between two keys cannot change the
  // colour and the result can be checked exactly.
  for (int row = 0; row < 4; ++row) {
    const float rgba[4] = {0, 3, 4, 0};
    // The matrix holds 16 floats in a row, so 4 * row steps from _11 to the start of the row.
    std::copy(rgba, rgba + 4, &colors._11 + 4 * row);
  }
  rays->setMatrixParam(colors, 4);
  Zelvo::SunLightSystem& sun = graph.getSunLightSystem();
  sun.setTime(9, 0, 0);  // in the morning, on the way to noon
  rays->addTime(0.5);
  auto view = camera({0, 0, -5}, {0, 0, 0});
  rays->preRender(view.get());
  EXPECT_FLOAT_EQ(rays->PostEffect::getFloatParam(0), 5.0f) << "the same key all day";
  // The length keys are 1, 2, 3 and 4; in the morning the second blends into the third. With a
  // weight of 0.25 that would be 2 + 0.25 * (3 - 2) = 2.25.
  EXPECT_NEAR(rays->PostEffect::getFloatParam(3), 2.0f + static_cast<float>(sun.getColorBlend()),
              1e-5f)
      << "from the morning's key towards noon's by the colour weight";
  // The length of (0, 3, 4) is 5, so it becomes (0, 0.6, 0.8).
  EXPECT_EQ(rays->PostEffect::getVec4Param(4), D3DXVECTOR4(0, 0.6f, 0.8f, 0));
  EXPECT_FLOAT_EQ(rays->getTime(), 0.0f) << "the time of day, not the step, moves it";
}

}  // namespace
}  // namespace pipeline_test
