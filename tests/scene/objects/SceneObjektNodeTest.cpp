/*
 * Checks how an object reads its settings from an XML node and writes them back. The tests build
 * objects from literal nodes and read the getters; where the written form matters, savedAttribute
 * saves the object and finds the value with findNode. Unusable or out-of-range input is replaced
 * or ignored with a message, and two tests search the log for it. The last test closes the circle
 * by saving, parsing and saving again, and expects the same text.
 */
#include <cstdint>
#include <cwchar>
#include <limits>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <tests/scene/objects/ObjektTestSupport.h>

namespace objekt_test {
namespace {

// The first child of that name anywhere below `node`, depth first.
const Zelvo::XMLNode* findNode(const Zelvo::XMLNode& node, const std::wstring& name) {
  // getChild answers null past the last child, which ends the loop. Each child is compared before
  // its own subtree, and that subtree is searched before the next sibling. The starting node
  // itself is never compared.
  for (int i = 0; const Zelvo::XMLNode* child = node.getChild(L"", i); ++i) {
    if (child->name.str() == name) {
      return child;
    }
    if (const Zelvo::XMLNode* found = findNode(*child, name)) {
      return found;
    }
  }
  return nullptr;
}

std::wstring savedAttribute(Zelvo::SceneObjekt& object, const std::wstring& child,
                            const std::wstring& key) {
  Zelvo::XMLNode node(L"OBJEKT");
  object.save(&node);
  const Zelvo::XMLNode* holder = findNode(node, child);
  const Zelvo::XMLAttribute* attribute = holder ? holder->getAttribute(key) : nullptr;
  return attribute ? attribute->getValue() : L"<none>";
}

TEST_F(ObjektTest, ANodeWithoutBaseDataGivesAPlainObjectWithItsSounds) {
  auto object = objekt(
      LR"(<OBJEKT NAME="Plain">
      <SOUNDS><SOUND NAME="Hupe" SOUNDBANK="UI" CUE_NAME="Klick"/></SOUNDS>
      <AMBIENT_SOUNDS ANZ_SOUNDS_MIN="2">"|Hupe|" "|Wind|"</AMBIENT_SOUNDS>
    </OBJEKT>)");
  EXPECT_EQ(object->getName(), L"Plain");
  expectNear(object->getPosition(), D3DXVECTOR3(0, 0, 0));
  expectNear(object->getScale(), D3DXVECTOR3(1, 1, 1));
  EXPECT_EQ(object->getRotation().w, 1.0f);
  // A node without CAMERA_ATTACH still gives one attach point, the default one.
  EXPECT_EQ(object->getAttachPointCount(), 1u);
  EXPECT_TRUE(object->getLights().empty());
  ASSERT_EQ(object->getSounds().size(), 1u);
  EXPECT_EQ(object->getSounds()[0]->getName(), L"Hupe");
  // Names stand between bars inside quotes. "Wind" is listed although the node defines no such
  // sound: the names are kept as read.
  EXPECT_EQ(object->getAmbientSoundNames(), (std::vector<std::wstring>{L"Hupe", L"Wind"}));
  EXPECT_EQ(object->getAmbientSoundsMin(), 2u);
  EXPECT_EQ(object->getAmbientSoundsMax(), 2u);

  auto unnamed = objekt(LR"(<OBJEKT/>)");
  // Without NAME the object is called by its ID written as text.
  EXPECT_EQ(unnamed->getName(), std::to_wstring(unnamed->getID()));
}

TEST_F(ObjektTest, ReadsTransformKeysAsWritten) {
  struct Case {
    const wchar_t* baseData;
    D3DXVECTOR3 scale;
    D3DXQUATERNION rotation;
  };
  // Sine and cosine of 45 degrees: a yaw of 90 gives the quaternion (0, sin 45, 0, cos 45).
  const float half = 0.70710677f;
  // ROTATION_QUAT overrides a ROTATION in the same node. W="2" alone is normalised to (0, 0, 0,
  // 1), which wipes out the yaw of 90.
  const Case cases[] = {
      // A missing component of SCALE is 0, not 1.
      {LR"(<SCALE X="2"/>)", {2, 0, 0}, {0, 0, 0, 1}},
      {LR"(<ROTATION YAW="90"/>)", {1, 1, 1}, {0, half, 0, half}},
      {LR"(<ROTATION_EULER HEADING="90"/>)", {1, 1, 1}, {0, half, 0, half}},
      {LR"(<ROTATION YAW="90"/><ROTATION_QUAT W="2"/>)", {1, 1, 1}, {0, 0, 0, 1}},
      // No quaternion to normalise: the rotation read before stays.
      {LR"(<ROTATION YAW="90"/><ROTATION_QUAT W="0"/>)", {1, 1, 1}, {0, half, 0, half}},
  };
  for (const Case& c : cases) {
    // Copying wide characters one by one into a narrow string works here because the nodes are
    // plain ASCII.
    SCOPED_TRACE(std::string(c.baseData, c.baseData + std::wcslen(c.baseData)));
    auto object = objekt(LR"(<OBJEKT NAME="T"><BASE_DATA>)" + std::wstring(c.baseData) +
                         L"</BASE_DATA></OBJEKT>");
    expectNear(object->getScale(), c.scale);
    const D3DXQUATERNION& q = object->getRotation();
    EXPECT_NEAR(q.x, c.rotation.x, 1e-6f);
    EXPECT_NEAR(q.y, c.rotation.y, 1e-6f);
    EXPECT_NEAR(q.z, c.rotation.z, 1e-6f);
    EXPECT_NEAR(q.w, c.rotation.w, 1e-6f);
  }
  // This comes from the row with W="0", whose length of 0 cannot be divided by. The object's name
  // T is part of the message.
  EXPECT_NE(log().find("Objekt T: ROTATION_QUAT has no length"), std::string::npos);
}

TEST_F(ObjektTest, ReadsFarDistanceByItsItemCount) {
  struct Case {
    const wchar_t* value;
    bool enabled;
    float distances[4];
  };
  // Stands for an end that is never reached. The third and fourth distances take it when they are
  // not given, while the first two become 0.
  const float far = std::numeric_limits<float>::max();
  // Exactly two distances after the switch are a short form that fills the last two places: "1 100
  // 200" gives 0, 0, 100, 200. The other counts fill from the front, so "1 7" puts 7 first. A
  // switch of 0.5 reads as 0 and is off.
  const Case cases[] = {
      {L"1 100 200", true, {0, 0, 100, 200}},
      {L"1 1 2 100 200", true, {1, 2, 100, 200}},
      {L"1 7", true, {7, 0, far, far}},
      {L"1 1 2 100", true, {1, 2, 100, far}},
      {L"0 100 200", false, {0, 0, 100, 200}},
      // Runs of blanks are one separator; items past the fourth distance
      // are not read; the switch is read as a whole number.
      {L"  1   100  200 ", true, {0, 0, 100, 200}},
      {L"1 1 2 3 4 9", true, {1, 2, 3, 4}},
      {L"0.5 1 2 3 4", false, {1, 2, 3, 4}},
  };
  for (const Case& c : cases) {
    auto object =
        objekt(LR"(<OBJEKT><BASE_DATA FAR_DIST=")" + std::wstring(c.value) + LR"("/></OBJEKT>)");
    EXPECT_EQ(object->isFarDistEnabled(), c.enabled) << c.value;
    for (int i = 0; i < 4; ++i) {
      EXPECT_EQ(object->getFarDist()[i], c.distances[i]) << c.value << " item " << i;
    }
  }
}

TEST_F(ObjektTest, MaskColourAndLightTypeReadAndWriteInTheirBases) {
  auto object = objekt(
      LR"(<OBJEKT><BASE_DATA MASK_COLOR="80ff0000"><LIGHT_PARAMS LIGHT_TYPE="1012"/></BASE_DATA></OBJEKT>)");
  // The attribute holds alpha, red, green and blue in hexadecimal, but the array holds red, green,
  // blue, alpha. Alpha 80 is 128 / 255, about 0.50196.
  const float* mask = object->getMaskColor();
  EXPECT_EQ(mask[0], 1.0f);
  EXPECT_EQ(mask[1], 0.0f);
  EXPECT_EQ(mask[2], 0.0f);
  EXPECT_NEAR(mask[3], 0.50196f, 1e-5f);
  EXPECT_EQ(savedAttribute(*object, L"BASE_DATA", L"MASK_COLOR"), L"80ff0000");
  EXPECT_EQ(object->getLightType(), 5u) << "binary digits up to the first other character";
  // The number is written, not the text read: 5 becomes "101" and the stray 2 is gone.
  EXPECT_EQ(savedAttribute(*object, L"LIGHT_PARAMS", L"LIGHT_TYPE"), L"101");
  // The temporary object lives until the end of the whole expression, so it may be dereferenced in
  // the call.
  EXPECT_EQ(savedAttribute(*objekt(L"<OBJEKT/>"), L"LIGHT_PARAMS", L"LIGHT_TYPE"), L"0");
}

TEST_F(ObjektTest, CameraAttachPointsReplaceTheDefaultOne) {
  auto object = objekt(
      LR"(<OBJEKT><BASE_DATA>
      <CAMERA_ATTACH NAME="Fahrer"><POSITION Y="2"/></CAMERA_ATTACH>
    </BASE_DATA></OBJEKT>)");
  ASSERT_EQ(object->getAttachPointCount(), 1u);
  EXPECT_EQ(object->getAttachPoint(0)->getName(), L"Fahrer");
  EXPECT_EQ(savedAttribute(*object, L"CAMERA_ATTACH", L"NAME"), L"Fahrer");
  EXPECT_EQ(savedAttribute(*objekt(L"<OBJEKT/>"), L"CAMERA_ATTACH", L"NAME"), L"<none>")
      << "the default attach point is not written";
}

TEST_F(ObjektTest, AmbientSoundCountsStayWithinZeroAndTheLimit) {
  struct Case {
    const wchar_t* attributes;
    std::uint32_t minimum, maximum;
  };
  // A maximum that is not given takes the minimum. A minimum above the maximum is kept and not
  // swapped, as in 3 and 1. Negative counts become 0, and anything above 256 becomes 256.
  const Case cases[] = {
      {LR"(ANZ_SOUNDS_MIN="2")", 2, 2},
      {LR"(ANZ_SOUNDS_MIN="3" ANZ_SOUNDS_MAX="1")", 3, 1},
      {LR"(ANZ_SOUNDS_MAX="4")", 0, 4},
      {LR"(ANZ_SOUNDS_MIN="-5")", 0, 0},
      {LR"(ANZ_SOUNDS_MIN="1" ANZ_SOUNDS_MAX="4000000000")", 1, 256},
  };
  for (const Case& c : cases) {
    auto object = objekt(LR"(<OBJEKT NAME="S"><AMBIENT_SOUNDS )" + std::wstring(c.attributes) +
                         L"/></OBJEKT>");
    EXPECT_EQ(object->getAmbientSoundsMin(), c.minimum) << c.attributes;
    EXPECT_EQ(object->getAmbientSoundsMax(), c.maximum) << c.attributes;
  }
  EXPECT_NE(log().find("Objekt S: ANZ_SOUNDS_MIN -5 is below 0; 0 is taken"), std::string::npos);
  // 4000000000 does not fit a signed 32-bit number, so it has already become 2147483647 when the
  // limit is checked and reported.
  EXPECT_NE(log().find("Objekt S: ANZ_SOUNDS_MAX 2147483647 is more than 256; 256 is taken"),
            std::string::npos);
}

// Everything the node gives comes back from the saved node, except the
// rotation's form (always a quaternion) and the default attach point.
TEST_F(ObjektTest, SavingAndReadingAgainGivesTheSameNode) {
  const wchar_t* full =
      LR"(<OBJEKT NAME="Haus">
      <BASE_DATA FAR_DIST="1 1 2 100 200" TRANSPARENT="1" ALPHA="0.5" MASK_COLOR="ff102030"
                 BILLBOARD="2" MOVE_WITH_CAMERA="1" PRIORITY="7" INSERT_IN_SCENEGRAPH="0">
        <RENDERPASSES DEFAULT="1"><SHADOW><CAST ENABLED="0"/></SHADOW></RENDERPASSES>
        <POSITION X="1.5" Y="-2" Z="3"/>
        <SCALE X="2" Y="2" Z="0.5"/>
        <ROTATION YAW="30" PITCH="10" ROLL="5"/>
        <LIGHT_PARAMS LIGHTS_ON="1" AUTO_SWITCH_LIGHTS="0" LIGHT_TYPE="11">
          <LIGHT_ATTACH NAME="Lampe" LIGHT_NAME="Laterne" LIGHT_ON="20 2" LIGHT_OFF="6 1">
            <POSITION Y="3"/>
          </LIGHT_ATTACH>
        </LIGHT_PARAMS>
        <CAMERA_ATTACH NAME="Fenster"><POSITION Z="1"/></CAMERA_ATTACH>
      </BASE_DATA>
      <TEXTURES USE_STANDARD_ENV="1"/>
      <SOUNDS><SOUND NAME="Tuer" SOUNDBANK="UI" CUE_NAME="Klick"/></SOUNDS>
      <AMBIENT_SOUNDS ANZ_SOUNDS_MIN="1" ANZ_SOUNDS_MAX="3">"|Wind|"</AMBIENT_SOUNDS>
    </OBJEKT>)";
  auto first = objekt(full);
  const std::string saved = savedText(*first);
  Zelvo::XMLNode again;
  // The span only views the bytes of the saved text, which must outlive the call.
  ASSERT_TRUE(again.loadFileBytes(std::span<const std::uint8_t>(
      reinterpret_cast<const std::uint8_t*>(saved.data()), saved.size())));
  auto second = Zelvo::Retained<BoxObjekt>::adopt(new BoxObjekt(again, loneContext()));
  EXPECT_EQ(savedText(*second), saved);

  // Two equal texts could both lack a setting, so some values are also checked against the
  // original node.
  expectNear(second->getPosition(), D3DXVECTOR3(1.5f, -2, 3));
  EXPECT_EQ(second->getPriority(), 7u);
  EXPECT_FALSE(second->insertsInSceneGraph());
  EXPECT_TRUE(second->isInRenderPass({L"SHADOW"}));
  EXPECT_FALSE(second->isInRenderPass({L"SHADOW", L"CAST"}));
  EXPECT_TRUE(second->usesStandardEnvironment());
  ASSERT_EQ(second->getLights().size(), 1u);
  // Reading a node draws no random time: the variance of 2 is kept for saving, and only copies
  // draw from it.
  EXPECT_EQ(second->getLights()[0]->getOnTime(), 20.0f);
  EXPECT_EQ(savedAttribute(*second, L"LIGHT_ATTACH", L"LIGHT_ON"), L"20 2");
}

}  // namespace
}  // namespace objekt_test
