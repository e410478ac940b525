#pragma once
// What the post-effect tests share: effect sources for the post routines
// (every parameter a post effect sets, at the registers the routines read),
// effects registered with the program's effect manager under names of
// their own, and a small scene drawn through the render manager's passes
// with a frame step that runs the post effects in use.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <render3d/manager/RenderManager.h>
#include <render3d/passes/RenderPass.h>
#include <render3d/renderers/PostEffect.h>
#include <render3d/renderers/PostEffectRenderer.h>
#include <render3d/scenegraph/SceneGraph.h>
#include <tests/render3d/renderers/RegisteredEffects.h>
#include <tests/render3d/view/PipelineTestSupport.h>

namespace pipeline_test {

// The parameters every post routine may read; `declarations` adds more,
// `uses` names them in the pixel function, `technique` replaces the
// technique's body (one pass drawing the routine).
inline std::string postEffectSource(const std::string& routine,
                                    const std::string& declarations = "",
                                    const std::string& uses = "",
                                    const std::string& technique = "") {
  std::string source;
  for (int i = 0; i < 5; ++i) {
    const std::string n = std::to_string(i + 1);
    source += "float4 g_Vec4_Param" + n + " : register(c" + std::to_string(32 + i) + ");\n";
    source += "float g_Float_Param" + n + " : register(c" + std::to_string(37 + i) + ");\n";
    source += "float4x4 g_Matrix_Param" + n + " : register(c" + std::to_string(48 + 4 * i) + ");\n";
  }
  source += R"(float3 g_ZminMaxQuo : register(c42);
float g_time : register(c24);
texture g_Textur_SRC;
texture g_Textur_ORG;
texture g_Textur_EXTRA;
sampler2D sourceSampler : register(s0) = sampler_state {
  Texture = <g_Textur_SRC>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D originalSampler : register(s1) = sampler_state {
  Texture = <g_Textur_ORG>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D extraSampler : register(s2) = sampler_state {
  Texture = <g_Textur_EXTRA>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
)";
  source += declarations;
  source += "float4 " + routine + "(float2 uv : TEXCOORD0) : COLOR {\n  return " + uses +
            "tex2D(sourceSampler, uv) + tex2D(originalSampler, uv) + tex2D(extraSampler, uv)"
            " + g_ZminMaxQuo.x + g_time";
  for (int i = 1; i <= 5; ++i) {
    const std::string n = std::to_string(i);
    source += " + g_Vec4_Param" + n + " + g_Float_Param" + n + " + g_Matrix_Param" + n + "[0]";
  }
  source += ";\n}\n";
  const std::string pass =
      "AlphaBlendEnable = false; ZEnable = false; CullMode = NONE; "
      "PixelShader = compile ps_3_0 " +
      routine + "();";
  source += "technique RenderPost { " + (technique.empty() ? "pass { " + pass + " }" : technique) +
            " }\n";
  source += "technique RenderPost_Deferred { pass { " + pass + " } }\n";
  return source;
}

// "PostBlur" along x or y, its steps given in pixels and turned into
// texels when the effect is bound.
inline std::string blurSource(bool vertical) {
  const std::string steps = vertical ? "{0, 1, 0, 2, 0, 3, 0, 4}" : "{1, 0, 2, 0, 3, 0, 4, 0}";
  return postEffectSource("PostBlur",
                          "float2 g_BlurPixels[4] = " + steps +
                              ";\nfloat4 g_BlurTexels[4] : register(c43) "
                              "<string ConvertPixelsToTexels = \"g_BlurPixels\";>;\n",
                          "g_BlurTexels[0] + ");
}

class PostEffectTest : public PipelineTest {
 protected:
  void TearDown() override {
    manager.reset();
    registered.reset();
    PipelineTest::TearDown();
  }

  // A shader effect in the effect manager, under a name no other test
  // uses, until the test ends; answers the name.
  std::wstring registerEffect(const std::string& source) {
    static int serial = 0;
    const std::string file = "post" + std::to_string(++serial);
    const std::wstring name(file.begin(), file.end());
    writeFile("data/FX/" + file + ".fx", source);
    Zelvo::XMLNode node(L"EFFECT");
    node.addAttribute(new Zelvo::XMLAttribute(L"NAME", name));
    node.addAttribute(new Zelvo::XMLAttribute(L"PRE_COMPILE", L"0"));
    auto* fileNode = new Zelvo::XMLNode(L"FILE");
    fileNode->addAttribute(new Zelvo::XMLAttribute(L"FILENAME", L"data\\FX\\" + name + L".fx"));
    node.addChild(fileNode);
    auto* effect = new Zelvo::Effect(Zelvo::EffectManager::getInstance()->getContext(), false);
    EXPECT_TRUE(effect->createFromNode(&node)) << "the post effect's shader does not build";
    if (!registered) {
      registered.emplace();
    }
    registered->add(effect);
    effect->release();
    return name;
  }

  // A render manager reading `file`, the scene graph handed to it.
  void loadManager(const std::wstring& file) {
    manager = std::make_unique<Zelvo::RenderManager>();
    manager->load(parse(file));
    manager->setSceneGraph(&graph);
  }

  Zelvo::PostEffect* effect(const std::wstring& name) const {
    return manager->findPostEffect(name);
  }
  Zelvo::PostEffectRenderer& renderer() const { return manager->getPostEffectRenderer(); }

  // One frame: the pass "SCENE" into the back buffer, which becomes the
  // source and the kept image; the pass "DEPTH" into the extra target of
  // that name while some effect uses one; every post effect in use, in
  // order, after `step` seconds; the result shown in the back buffer.
  testing_support::Picture frame(Zelvo::Camera& camera, double step = 0.0,
                                 D3DCOLOR background = 0xFF8CA0B4) {
    IDirect3DDevice9* d = device();
    d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, background, 1.0f, 0);
    if (Zelvo::RenderPass* scene = manager->getRenderPass(L"SCENE")) {
      scene->render(&camera);
    }
    IDirect3DSurface9* back = nullptr;
    d->GetRenderTarget(0, &back);
    Zelvo::PostEffectRenderer& images = renderer();
    Zelvo::PassEntry* depth = images.findPass(L"DEPTH");
    Zelvo::RenderPass* depthPass = manager->getRenderPass(L"DEPTH");
    if (depth && depth->m_rendertarget_sur && depthPass) {
      d->SetRenderTarget(0, depth->m_rendertarget_sur.get());
      d->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFFFFFFFF, 1.0f, 0);
      depthPass->render(&camera);
      d->SetRenderTarget(0, back);
    }
    if (images.hasBuffers()) {
      d->StretchRect(back, nullptr, images.m_srctarget_sur.get(), nullptr, D3DTEXF_NONE);
      d->StretchRect(back, nullptr, images.m_original_sur.get(), nullptr, D3DTEXF_NONE);
      for (Zelvo::PostEffect* e : manager->getActivePostEffects()) {
        e->addTime(step);
        e->render(&camera);
      }
      d->StretchRect(images.m_srctarget_sur.get(), nullptr, back, nullptr, D3DTEXF_NONE);
    }
    back->Release();
    return backBuffer();
  }

  Zelvo::SceneGraph graph;
  std::optional<RegisteredEffects> registered;
  std::unique_ptr<Zelvo::RenderManager> manager;
};

}  // namespace pipeline_test
