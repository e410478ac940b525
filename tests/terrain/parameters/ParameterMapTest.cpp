// "MAP" leaves read from a 2 x 2 image of known texels, written as a TGA
// into the scratch folder and defined by the leaf's own "TEXTUREN":
//
//   (0, 0) r 0.2 g 0.4 b 0.6 a 1.0    (1, 0) r 0.6 g 0.2 b 1.0 a 0.2
//   (0, 1) black, opaque               (1, 1) white, opaque

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/parameters/ParameterMap.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/render3d/view/PipelineTestSupport.h>
#include <tests/terrain/parameters/ImageFileBytes.h>
#include <tests/terrain/parameters/ParameterTestSupport.h>

namespace {

using terrain_test::tga;

const std::wstring kDefinitions =
    LR"(<TEXTUREN><TEXTUR2D NAME="Karte"><FILE FILENAME="data\terrain\karte.tga"/></TEXTUR2D>
    <TEXTUR2D NAME="Kaputt"><FILE FILENAME="data\terrain\kaputt.tga"/></TEXTUR2D></TEXTUREN>)";

class ParameterMapTest : public pipeline_test::PipelineTest {
 protected:
  void SetUp() override {
    PipelineTest::SetUp();
    writeFile("data/terrain/karte.tga",
              tga(2, 2, {0xFF336699u, 0x339933FFu, 0xFF000000u, 0xFFFFFFFFu}));
    writeFile("data/terrain/kaputt.tga", "no image");
  }

  // A "MAP" leaf of the given attributes (and children) over the image,
  // made with the device's textures (`withDevice`) or none.
  static std::unique_ptr<Zelvo::Parameter> map(const std::wstring& attributes,
                                               const std::wstring& children = L"",
                                               bool withDevice = true) {
    return Zelvo::Parameter::create(
        parse(L"<PARAMETER TYPE=\"MAP\" TEXTUR=\"Karte\" " + attributes + L">" + kDefinitions +
              children + L"</PARAMETER>"),
        withDevice ? deviceTextures() : terrain_test::withoutTerrains());
  }
  static Zelvo::ParameterContext deviceTextures() {
    return terrain_test::withoutTerrains(d3d().getTextureContext());
  }
};

void expectVector(const D3DXVECTOR4& actual, const D3DXVECTOR4& expected) {
  EXPECT_NEAR(actual.x, expected.x, 1e-5f);
  EXPECT_NEAR(actual.y, expected.y, 1e-5f);
  EXPECT_NEAR(actual.z, expected.z, 1e-5f);
  EXPECT_NEAR(actual.w, expected.w, 1e-5f);
}

TEST_F(ParameterMapTest, ChannelsAndFiltersWeighChosenTexels) {
  struct Case {
    const wchar_t* attributes;
    const wchar_t* children;
    float u;
    float v;
    float weight;
  };
  const Case cases[] = {
      {L"", L"", 0.1f, 0.1f, 0.55f},  // the mean of all four
      {L"CHANNEL=\"R G B\"", L"", 0.1f, 0.1f, 0.4f},
      {L"CHANNEL=\"A\"", L"", 0.1f, 0.1f, 1.0f},
      {L"CHANNEL=\"R R\"", L"", 0.1f, 0.1f, 0.1f},  // one bit, two entries
      {L"CHANNEL=\"R\"", L"<CHANNEL> \"|G|\" </CHANNEL>", 0.1f, 0.1f, 0.4f},  // the child wins
      {L"CHANNEL=\"R\" INVERT=\"1\"", L"", 0.1f, 0.1f, 0.8f},
      {L"CHANNEL=\"B\"", L"", 0.75f, 0.25f, 1.0f},
      {L"CHANNEL=\"R\"", L"", 0.9f, 0.9f, 1.0f},
      {L"CHANNEL=\"R\"", L"", 2.0f, -1.0f, 0.6f},  // beyond the square: the edge texels
      {L"CHANNEL=\"R\" INTERPOLATION=\"LINEAR\"", L"", 0.25f, 0.0f, 0.4f},
      {L"CHANNEL=\"R\" INTERPOLATION=\"LINEAR\"", L"", 0.25f, 0.25f, 0.45f},
      {L"CHANNEL=\"R\" INTERPOLATION=\"LINEAR\"", L"", 0.9f, 0.9f, 1.0f},
      {L"CHANNEL=\"R\" INTERPOLATION=\"CATMULL\"", L"", 0.0f, 0.0f, 0.2f},
      {L"CHANNEL=\"R\" INTERPOLATION=\"CATMULL\"", L"", 0.25f, 0.0f, 0.4f},
  };
  for (const Case& c : cases) {
    const float pos[2] = {c.u, c.v};
    EXPECT_NEAR(map(c.attributes, c.children)->getValue(pos), c.weight, 1e-5f)
        << testing::PrintToString(std::wstring(c.attributes)) << " at " << c.u << ", " << c.v;
  }
}

TEST_F(ParameterMapTest, VectorsScaleAndShiftTheColour) {
  const float pos[2] = {0.1f, 0.1f};
  expectVector(map(L"")->getVector(pos), {-0.6f, -0.2f, 0.2f, 1.0f});
  expectVector(map(L"VEC_FAKTOR=\"1\" VEC_OFFSET=\"0\" INVERT=\"1\"")->getVector(pos),
               {0.8f, 0.6f, 0.4f, 0.0f});
}

// Every leaf without an image weighs 0 (1 inverted), in its scalar and its
// vector; one without channels in its scalar. The log says why.
TEST_F(ParameterMapTest, LeavesWithoutImageOrChannelsWeighNothing) {
  struct Case {
    std::wstring node;
    bool invert;
    bool hasImage;
    const char* logged;
  };
  const Case cases[] = {
      {L"<PARAMETER TYPE=\"MAP\" TEXTUR=\"Fehlt\">" + kDefinitions + L"</PARAMETER>", false, false,
       "\"Fehlt\" nicht gefunden"},
      {L"<PARAMETER TYPE=\"MAP\" TEXTUR=\"Karte\" INVERT=\"1\"/>", true, false,
       "\"Karte\" nicht gefunden"},
      {L"<PARAMETER TYPE=\"MAP\" TEXTUR=\"Kaputt\">" + kDefinitions + L"</PARAMETER>", false, false,
       "kaputt.tga"},
      {L"<PARAMETER TYPE=\"MAP\" TEXTUR=\"Karte\" CHANNEL=\"X Y\">" + kDefinitions +
           L"</PARAMETER>",
       false, true, "CHANNEL names no channel"},
  };
  const float pos[2] = {0.1f, 0.1f};
  for (const Case& c : cases) {
    const float expected = c.invert ? 1.0f : 0.0f;
    const auto leaf = Zelvo::Parameter::create(parse(c.node), deviceTextures());
    EXPECT_EQ(leaf->getValue(pos), expected) << testing::PrintToString(c.node);
    if (!c.hasImage) {
      expectVector(leaf->getVector(pos), {expected, expected, expected, expected});
    }
    EXPECT_NE(log().find(c.logged), std::string::npos) << c.logged;
  }

  EXPECT_EQ(map(L"", L"", false)->getValue(pos), 0.0f);
  EXPECT_NE(log().find("no device to read the texture Karte"), std::string::npos);
}

TEST_F(ParameterMapTest, AnUnknownFilterReadsTheNearestTexel) {
  const float pos[2] = {0.25f, 0.25f};
  EXPECT_NEAR(map(L"CHANNEL=\"R\" INTERPOLATION=\"linear\"")->getValue(pos), 0.2f, 1e-5f);
  EXPECT_NE(log().find("INTERPOLATION linear is no filter"), std::string::npos);
}

// A clone shares the image and keeps it when its source goes; a device
// loss and reset leave the weights as they were.
TEST_F(ParameterMapTest, ClonesAndDeviceResetsKeepTheImage) {
  const float pos[2] = {0.1f, 0.1f};
  auto source = map(L"CHANNEL=\"R G B\"");
  const auto copy = source->clone();
  source.reset();
  EXPECT_NEAR(copy->getValue(pos), 0.4f, 1e-5f);
  ASSERT_TRUE(graphics_test::ProgramDevice::loseAndReset());
  EXPECT_NEAR(copy->getValue(pos), 0.4f, 1e-5f);
}

// The clipmap's way: an image file, its colour channels averaged.
TEST_F(ParameterMapTest, AMapOfAnImageFile) {
  const float pos[2] = {0.1f, 0.1f};
  Zelvo::ParameterMap heights(L"data\\terrain\\karte.tga", d3d().getTextureContext());
  heights.setChannels(0xE);
  EXPECT_TRUE(heights.isLoaded());
  EXPECT_NEAR(heights.getValue(pos), 0.4f, 1e-5f);
  heights.setVecFaktor(1.0f);
  heights.setVecOffset(0.5f);
  expectVector(heights.getVector(pos), {0.7f, 0.9f, 1.1f, 1.5f});

  const Zelvo::ParameterMap missing(L"data\\terrain\\fehlt.png", d3d().getTextureContext());
  EXPECT_FALSE(missing.isLoaded());
  EXPECT_EQ(missing.getValue(pos), 0.0f);
  EXPECT_NE(log().find("the image data\\terrain\\fehlt.png cannot be read"), std::string::npos);
}

}  // namespace
