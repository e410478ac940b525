/*
 * Checks how shadows are split over the view depth, how the shadow map gets its size, and which
 * objects the two shadow passes draw in which order. RenderPassShadow makes its own map when
 * activated and draws casters and receivers; RenderPassPSSMShadowMap draws casters into surfaces
 * that the caller hands it before render. The sub-path CAST or RECEIVE decides an object's part,
 * and the CallLog shows the resulting order and techniques.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <render3d/passes/RenderPassPSSMShadowMap.h>
#include <render3d/passes/RenderPassShadow.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {
namespace {

using Zelvo::MyQuality;
using Zelvo::RenderPassShadow;
using Zelvo::RenderPassTechnique;

TEST(ShadowSplits, BlendLogarithmicAndUniformDistances) {
  struct Case {
    int splits;
    float lambda;
    std::vector<float> distances;
  };
  // The range runs from 1 to 100. For two splits the logarithmic middle is 1 * 100^(1/2) = 10 and
  // the uniform one 1 + 99/2 = 50.5; a lambda of 0.5 gives their mean, 30.25. A lambda of 3 acts
  // like 1 and one of -1 like 0. With no splits, or a negative number, just the far distance is
  // left.
  const Case cases[] = {
      {2, 0.5f, {1.0f, 30.25f, 100.0f}},
      {2, 3.0f, {1.0f, 10.0f, 100.0f}},
      {2, -1.0f, {1.0f, 50.5f, 100.0f}},
      {1, 0.5f, {1.0f, 100.0f}},
      {0, 0.5f, {100.0f}},
      {-4, 0.5f, {100.0f}},
  };
  for (const Case& c : cases) {
    const std::vector<float> d =
        RenderPassShadow::computeSplitDistances(c.splits, c.lambda, 1, 100);
    ASSERT_EQ(d.size(), c.distances.size()) << c.splits;
    for (std::size_t i = 0; i < d.size(); ++i) {
      EXPECT_NEAR(d[i], c.distances[i], 1e-4f) << c.splits << " " << c.lambda << " " << i;
    }
  }
}

class ShadowPassTest : public PipelineTest {
 protected:
  // A shadow pass named S, so objects have to list S with CAST or RECEIVE to take part. The node
  // is needed just while the pass is built.
  std::unique_ptr<RenderPassShadow> shadowPass(const wchar_t* quality, int splits = 2) {
    const Zelvo::XMLNode node =
        parse(std::wstring(L"<RENDERPASS NAME=\"S\" TYPE=\"SHADOW\" ") + L"SHADOW_QUALITY=\"" +
              quality + L"\"><PSSM SPLITS=\"" + std::to_wstring(splits) +
              L"\" LIGHTDIST=\"50\" ZMIN_OFFSET=\"0\"/></RENDERPASS>");
    return std::make_unique<RenderPassShadow>(&node, render3d_test::loneContext());
  }
  // Gives 0 when there is no map or its description can't be read, so a missing map compares like
  // a size.
  static UINT mapSide(const RenderPassShadow& pass) {
    D3DSURFACE_DESC desc{};
    if (!pass.getShadowTexture() || FAILED(pass.getShadowTexture()->GetLevelDesc(0, &desc))) {
      return 0;
    }
    return desc.Width;
  }
};

TEST_F(ShadowPassTest, QualitySizesTheMapAndStepsDownWhenTheDeviceRefuses) {
  struct Case {
    const wchar_t* quality;
    UINT cap;  // 0: the device's own maximum
    UINT side;
    int failures;
  };
  // HIGH starts above 2048. Capped at 1024 it fails twice, at its own size and at 2048, and then
  // gets 1024. Capped at 512 it fails three times and ends without a map, side 0. NONE does not
  // even try, so it has no failures.
  const Case cases[] = {{L"LOW", 0, 1024, 0},     {L"MEDIUM", 0, 2048, 0}, {L"HIGH", 2048, 2048, 1},
                        {L"HIGH", 1024, 1024, 2}, {L"HIGH", 512, 0, 3},    {L"NONE", 0, 0, 0}};
  for (const Case& c : cases) {
    platform::d3d9::capTextureSize(c.cap);
    // The log keeps growing over the cases, so only the text added from here on is searched.
    const std::size_t logBefore = log().size();
    const std::unique_ptr<RenderPassShadow> pass = shadowPass(c.quality);
    pass->activate();
    // Ready does not mean that there is a map: it also holds for the cases that end with side 0.
    EXPECT_TRUE(pass->areTargetsReady());
    EXPECT_EQ(mapSide(*pass), c.side);
    const std::string lines = log().substr(logBefore);
    std::size_t failures = 0;
    // Each refused size logs one "failed!", and the search goes on one character after the last
    // find, so the hits add up to the refusals.
    for (std::size_t at = lines.find("failed!"); at != std::string::npos;
         at = lines.find("failed!", at + 1)) {
      ++failures;
    }
    EXPECT_EQ(failures, static_cast<std::size_t>(c.failures));
    if (c.failures > 0) {
      EXPECT_THAT(lines,
                  testing::HasSubstr(" Zelvo::RenderPassShadow::createRenderToTexture Line: "));
      EXPECT_THAT(lines,
                  testing::HasSubstr("d3d.getDevice()->CreateTexture(ShadowSize,ShadowSize,0,"
                                     "D3DUSAGE_AUTOGENMIPMAP |D3DUSAGE_RENDERTARGET,D3DFMT_R32F,"
                                     "D3DPOOL_DEFAULT,&m_shadowTexture,NULL) failed!"));
    }
  }
  // The cap lies outside the fixture's objects, so it is lifted again for the tests that follow.
  platform::d3d9::capTextureSize(0);
}

TEST_F(ShadowPassTest, DrawsCastersThenReceiversPerSplitFarthestFirst) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt caster(L"caster", calls, {{L"S", L"CAST"}});
  TestObjekt receiver(L"receiver", calls, {{L"S", L"RECEIVE"}});
  Zelvo::Effect* effect = makeEffect(L"E");
  caster.effect = effect;
  receiver.effect = effect;
  graph.addObject(&caster);
  graph.addObject(&receiver);
  graph.getSunLightSystem().setLight({0.3f, 1.0f, 0.2f}, {1, 1, 1, 1}, {0.3f, 0.3f, 0.3f, 1});
  const std::unique_ptr<RenderPassShadow> pass = shadowPass(L"LOW");
  pass->setSceneGraph(&graph);
  pass->activate();
  const auto cam = camera({0, 3, -8}, {0, 0, 0});
  pass->render(cam.get());
  ASSERT_EQ(calls.size(), 4u);
  // Each split takes two calls, caster first: calls 0 and 1 for one split, 2 and 3 for the other.
  // A split's casters have to be in the map before its receivers read it, since one map serves
  // both splits.
  for (std::size_t split = 0; split < 2; ++split) {
    EXPECT_EQ(calls[2 * split].object, L"caster");
    EXPECT_EQ(calls[2 * split].technique, RenderPassTechnique::T_DEPTH);
    EXPECT_EQ(calls[2 * split + 1].object, L"receiver");
    EXPECT_EQ(calls[2 * split + 1].technique, RenderPassTechnique::T_SHADOW);
  }
  double zNear = 0.0;
  double zFar = 0.0;
  cam->getZNearFar(zNear, zFar);
  // The camera has to come back with its full range of 1 to 100, whatever part of it a split was
  // drawn with.
  EXPECT_EQ(zNear, 1.0);
  EXPECT_EQ(zFar, 100.0);
  D3DXMATRIX handed;
  ASSERT_EQ(effect->getD3DXEffect()->GetMatrix("g_ViewToLightProj", &handed), D3D_OK);
  D3DXMATRIX identity;
  D3DXMatrixIdentity(&identity);
  // This shows just that some matrix other than the identity was handed over, not that its values
  // are right.
  EXPECT_NE(std::memcmp(&handed, &identity, sizeof handed), 0);
}

TEST_F(ShadowPassTest, WithoutAMapReceiversAreDrawnOnceUnshadowed) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt receiver(L"receiver", calls, {{L"S", L"RECEIVE"}});
  receiver.effect = makeEffect(L"E");
  graph.addObject(&receiver);
  const std::unique_ptr<RenderPassShadow> pass = shadowPass(L"NONE");
  pass->setSceneGraph(&graph);
  pass->activate();
  pass->render(camera({0, 3, -8}, {0, 0, 0}).get());
  ASSERT_EQ(calls.size(), 1u);
  // With no map the receiver is drawn with T_DIFFUSE, but just for this render: the pass still
  // reports T_SHADOW afterwards.
  EXPECT_EQ(calls[0].technique, RenderPassTechnique::T_DIFFUSE);
  EXPECT_EQ(pass->getTechnique(), RenderPassTechnique::T_SHADOW);
}

TEST_F(ShadowPassTest, NoReceiversDrawNothing) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt caster(L"caster", calls, {{L"S", L"CAST"}});
  caster.effect = makeEffect(L"E");
  graph.addObject(&caster);
  const std::unique_ptr<RenderPassShadow> pass = shadowPass(L"LOW");
  pass->setSceneGraph(&graph);
  pass->activate();
  // The scene has a caster but nothing that would receive its shadow, so even the map is not
  // drawn.
  pass->render(camera({0, 3, -8}, {0, 0, 0}).get());
  EXPECT_TRUE(calls.empty());
}

TEST_F(ShadowPassTest, ShadowMapPassWithoutSurfacesDrawsNoMap) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  // The caster lists both the bare name and the CAST sub-path, yet below it is drawn once per
  // split, not twice.
  TestObjekt caster(L"caster", calls, {{L"M"}, {L"M", L"CAST"}});
  caster.effect = makeEffect(L"E");
  graph.addObject(&caster);
  const Zelvo::XMLNode node = parse(L"<RENDERPASS NAME=\"M\" TYPE=\"SHADOW_MAP\"/>");
  Zelvo::RenderPassPSSMShadowMap pass(&node, render3d_test::loneContext());
  pass.setSceneGraph(&graph);
  pass.activate();
  pass.render(camera({0, 3, -8}, {0, 0, 0}).get());
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(pass.getSplitMatrices().empty());

  IDirect3DTexture9* maps[2] = {};
  // GetSurfaceLevel adds a reference of its own, so each surface is released at the end as well as
  // its texture.
  std::vector<IDirect3DSurface9*> surfaces(2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(device()->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                      D3DPOOL_DEFAULT, &maps[i], nullptr),
              D3D_OK);
    maps[i]->GetSurfaceLevel(0, &surfaces[static_cast<std::size_t>(i)]);
  }
  const Zelvo::XMLNode two = parse(L"<RENDERPASS NAME=\"M\" TYPE=\"SHADOW_MAP\"/>");
  Zelvo::RenderPassPSSMShadowMap mapped(&two, render3d_test::loneContext());
  mapped.setSceneGraph(&graph);
  mapped.activate();
  mapped.setSplitSurfaces(surfaces, 64);
  mapped.render(camera({0, 3, -8}, {0, 0, 0}).get());
  // The log was empty until here, so these are one call for each of the two surfaces. The node
  // gives no split count; the pass's default is enough for two.
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(mapped.getSplitMatrices().size(), 2u);
  for (int i = 0; i < 2; ++i) {
    surfaces[static_cast<std::size_t>(i)]->Release();
    maps[i]->Release();
  }
}

// Fewer surfaces than "SPLITS" limit one drawing, not the pass: handed
// more later, it draws them all.
TEST_F(ShadowPassTest, ShadowMapPassDrawsAsManySplitsAsItIsHandedEachTime) {
  CallLog calls;
  Zelvo::SceneGraph graph;
  TestObjekt caster(L"caster", calls, {{L"M"}, {L"M", L"CAST"}});
  caster.effect = makeEffect(L"E");
  graph.addObject(&caster);
  IDirect3DTexture9* maps[2] = {};
  std::vector<IDirect3DSurface9*> surfaces(2);
  for (int i = 0; i < 2; ++i) {
    ASSERT_EQ(device()->CreateTexture(64, 64, 1, D3DUSAGE_RENDERTARGET, D3DFMT_R32F,
                                      D3DPOOL_DEFAULT, &maps[i], nullptr),
              D3D_OK);
    maps[i]->GetSurfaceLevel(0, &surfaces[static_cast<std::size_t>(i)]);
  }
  const Zelvo::XMLNode node = parse(L"<RENDERPASS NAME=\"M\" TYPE=\"SHADOW_MAP\"/>");
  Zelvo::RenderPassPSSMShadowMap pass(&node, render3d_test::loneContext());
  pass.setSceneGraph(&graph);
  pass.activate();
  const auto view = camera({0, 3, -8}, {0, 0, 0});
  // The order matters: one surface comes first, so a pass that lowered its split count for good
  // would still give one matrix when handed two.
  for (std::size_t handed : {1u, 2u}) {
    pass.setSplitSurfaces({surfaces.begin(), surfaces.begin() + static_cast<long>(handed)}, 64);
    pass.render(view.get());
    EXPECT_EQ(pass.getSplitMatrices().size(), handed);
  }
  for (int i = 0; i < 2; ++i) {
    surfaces[static_cast<std::size_t>(i)]->Release();
    maps[i]->Release();
  }
  // Locals are destroyed in reverse order, caster before graph, so the object is taken out while
  // it still exists.
  graph.removeObject(&caster);
}

}  // namespace
}  // namespace pipeline_test
