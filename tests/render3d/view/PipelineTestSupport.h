#pragma once
// What the tests of the 3D pipeline share: the program's device started on
// a small headless screen inside an open scene, with a manual clock and a
// scratch working folder whose logs the tests read; effects built from
// sources written there; scene objects of the tests' own that record what
// the passes ask of them and draw coloured boxes; cameras.

#include <chrono>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/Window.h>
#include <core/XMLNode.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>
#include <platform/d3d9/DeviceTestHooks.h>
#include <render3d/view/BaseObjekt.h>
#include <render3d/view/Camera.h>
#include <render3d/view/LookAtCamera.h>
#include <render3d/view/MirrorSurface.h>
#include <render3d/view/WaterSurface.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>
#include <tests/render3d/view/RenderContextSupport.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/HeadlessPlatform.h>
#include <tests/support/SurfacePicture.h>

namespace pipeline_test {

// What one object was asked to do, in order, for every object.
struct ObjectCall {
  std::wstring object;
  Zelvo::RenderPassTechnique technique;
  DWORD alphaBlend;  // D3DRS_ALPHABLENDENABLE while it drew
};
using CallLog = std::vector<ObjectCall>;

// A scene object of the tests: a box of one colour between `minimum` and
// `maximum`, member of the pass paths it is given, drawn with one effect
// per technique (or `effect` for all).
template <class Base>
class RecordingObjekt : public Base {
 public:
  RecordingObjekt(const std::wstring& name, CallLog& log,
                  std::vector<std::vector<std::wstring>> paths)
      : Base(name), log_(log), paths_(std::move(paths)) {
    D3DXMatrixIdentity(&world_);
  }

  D3DXVECTOR3 getPosition() const override { return (minimum + maximum) * 0.5f; }
  const D3DXMATRIX& getWorldMatrix() const override { return world_; }
  Zelvo::AABB getBoundingBox() override { return Zelvo::AABB(minimum, maximum); }
  bool isDrawable() override { return drawable; }
  bool isTransparent() override { return transparent; }
  std::uint32_t getPriority() const override { return priority; }
  void setRenderPassTechnique(Zelvo::RenderPassTechnique technique,
                              Zelvo::MyQuality /*quality*/) override {
    technique_ = technique;
  }
  Zelvo::Effect* getEffect() override {
    const auto found = effects.find(technique_);
    return found != effects.end() ? found->second : effect;
  }
  bool isInRenderPass(const std::vector<std::wstring>& path) override {
    for (const std::vector<std::wstring>& mine : paths_) {
      if (mine == path) {
        return true;
      }
    }
    return false;
  }
  // On every effect the object draws with, as the scene objects do.
  void setLightParams(const D3DXVECTOR3& direction, const D3DXCOLOR& diffuse,
                      const D3DXCOLOR& ambient) override {
    ++lightCalls;
    std::vector<Zelvo::Effect*> all{effect};
    for (const auto& [technique, e] : effects) {
      all.push_back(e);
    }
    for (Zelvo::Effect* e : all) {
      if (e && e->getD3DXEffect()) {
        const D3DXVECTOR4 toLight(direction.x, direction.y, direction.z, 0.0f);
        e->getD3DXEffect()->SetVector("g_LightDir", &toLight);
        e->getD3DXEffect()->SetVector("g_LightDiffuse",
                                      reinterpret_cast<const D3DXVECTOR4*>(&diffuse));
        e->getD3DXEffect()->SetVector("g_LightAmbient",
                                      reinterpret_cast<const D3DXVECTOR4*>(&ambient));
      }
    }
  }
  void render(Zelvo::Camera* camera) override {
    IDirect3DDevice9* device = graphics_test::ProgramDevice::d3d().getDevice();
    DWORD blend = 0;
    device->GetRenderState(D3DRS_ALPHABLENDENABLE, &blend);
    log_.push_back({this->getName(), technique_, blend});
    if (camera && color != 0) {
      drawBox(device, *camera);
    }
  }

  D3DXVECTOR3 minimum{-0.5f, -0.5f, -0.5f};
  D3DXVECTOR3 maximum{0.5f, 0.5f, 0.5f};
  bool drawable = true;
  bool transparent = false;
  std::uint32_t priority = 0;
  Zelvo::Effect* effect = nullptr;
  std::map<Zelvo::RenderPassTechnique, Zelvo::Effect*> effects;
  D3DCOLOR color = 0;  // 0: records only
  int lightCalls = 0;

 private:
  // The six faces as triangles, each face lit a little differently for
  // fixed function; through the camera's matrices, set on the device and on
  // the effect begun (whose routines read them from their registers).
  void drawBox(IDirect3DDevice9* device, Zelvo::Camera& camera) {
    struct Vertex {
      float x, y, z;
      float nx, ny, nz;
      D3DCOLOR color;
      float u, v;
    };
    const D3DXVECTOR3& a = minimum;
    const D3DXVECTOR3& b = maximum;
    const D3DXVECTOR3 corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z},
                                    {b.x, b.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z},
                                    {a.x, b.y, b.z}, {b.x, b.y, b.z}};
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                     {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    static const float kNormals[6][3] = {{0, 0, -1}, {0, 0, 1}, {-1, 0, 0},
                                         {1, 0, 0},  {0, 1, 0}, {0, -1, 0}};
    static const float kShade[6] = {0.8f, 0.6f, 0.7f, 0.65f, 1.0f, 0.4f};
    static const float kCornerUv[4][2] = {{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const D3DXCOLOR base(color);
    std::vector<Vertex> vertices;
    for (int f = 0; f < 6; ++f) {
      const D3DCOLOR shaded =
          D3DXCOLOR(base.r * kShade[f], base.g * kShade[f], base.b * kShade[f], base.a);
      for (int i : {0, 1, 2, 0, 2, 3}) {
        const D3DXVECTOR3& p = corners[kFaces[f][i]];
        vertices.push_back({p.x, p.y, p.z, kNormals[f][0], kNormals[f][1], kNormals[f][2], shaded,
                            kCornerUv[i][0], kCornerUv[i][1]});
      }
    }
    device->SetTransform(D3DTS_WORLD, &world_);
    device->SetTransform(D3DTS_VIEW, &camera.getViewMatrix());
    device->SetTransform(D3DTS_PROJECTION, &camera.getProjectionMatrix());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, nullptr);
    if (Zelvo::Effect* current = getEffect(); current && current->getD3DXEffect()) {
      ID3DXEffect* fx = current->getD3DXEffect();
      D3DXMATRIX worldView, worldViewProjection, inverse, transposeInverse;
      D3DXMatrixMultiply(&worldView, &world_, &camera.getViewMatrix());
      D3DXMatrixMultiply(&worldViewProjection, &worldView, &camera.getProjectionMatrix());
      D3DXMatrixInverse(&inverse, nullptr, &world_);
      D3DXMatrixTranspose(&transposeInverse, &inverse);
      fx->SetMatrix("g_WorldViewProjection", &worldViewProjection);
      fx->SetMatrix("g_World", &world_);
      fx->SetMatrix("g_WorldView", &worldView);
      fx->SetMatrix("g_WorldTransposeInv", &transposeInverse);
      const D3DXVECTOR4 material(base.r, base.g, base.b, base.a);
      fx->SetVector("g_materialcolor", &material);
      D3DXVECTOR3 eye;
      camera.getViewPosition(eye);
      const D3DXVECTOR4 eyeAt(eye.x, eye.y, eye.z, 1.0f);
      fx->SetVector("g_CameraPosWorld", &eyeAt);
      fx->CommitChanges();
    }
    device->SetFVF(D3DFVF_XYZ | D3DFVF_NORMAL | D3DFVF_DIFFUSE | D3DFVF_TEX1);
    device->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(vertices.size() / 3),
                            vertices.data(), sizeof(Vertex));
  }

  CallLog& log_;
  std::vector<std::vector<std::wstring>> paths_;
  Zelvo::RenderPassTechnique technique_ = Zelvo::RenderPassTechnique::T_DIFFUSE;
  D3DXMATRIX world_;
};

using TestObjekt = RecordingObjekt<Zelvo::BaseObjekt>;

// Water whose surface is the plane y = height.
template <class Surface>
class PlaneObjekt : public RecordingObjekt<Zelvo::BaseObjekt>, public Surface {
 public:
  using RecordingObjekt<Zelvo::BaseObjekt>::RecordingObjekt;
  D3DXPLANE getWaterPlane() const override { return D3DXPLANE(0.0f, 1.0f, 0.0f, -height); }
  D3DXPLANE getReversedWaterPlane() const override { return D3DXPLANE(0.0f, -1.0f, 0.0f, height); }
  float getMaxRefractDepth() const override { return 2.0f; }
  float height = 0.0f;
};
using TestWater = PlaneObjekt<Zelvo::WaterSurface>;
using TestMirror = PlaneObjekt<Zelvo::MirrorSurface>;

// Every effect parameter the passes set, and one technique per kind of
// drawing; the passes draw through fixed function here.
inline const char kPipelineEffectSource[] = R"(float4x4 g_ViewToLightProj;
texture g_ShadowTexture;
float4x4 g_TexProj;
texture g_ReflectionMap;
texture g_RefractionMap;
texture g_DepthMap;
float g_fWaterHeight;
float g_MaxWaterRefracDepth;
float3 g_CameraPos;
float2 g_depth;
technique Plain { pass { } }
)";

// An effect whose one technique is named after a scene routine, with the
// parameters at the registers the routines read; the shader functions name
// every parameter so that the effect loads them all.
inline std::string routineEffectSource(const std::string& routine) {
  return R"(float4x4 g_WorldViewProjection : register(c0);
float4x4 g_World : register(c4);
float4x4 g_WorldView : register(c8);
float4x4 g_WorldTransposeInv : register(c12);
float4x4 g_ViewToLightProj : register(c16);
float4 g_LightDir : register(c20);
float4 g_LightDiffuse : register(c21);
float4 g_LightAmbient : register(c22);
float4 g_CameraPosWorld : register(c23);
float4 g_materialcolor : register(c25);
float4 g_MaskColor : register(c26) = {1, 1, 1, 1};
float g_SpecExpon : register(c27) = 24;
float g_Ks : register(c28) = 0.25;
float4 g_tiling_wave : register(c32) = {1, 1, 0, 0};
float4 g_height_wave : register(c33);
float4 g_geschwindigkeit : register(c34);
float4 g_tiling : register(c35) = {1, 1, 0, 0};
float4 g_WaterColor : register(c36) = {0.2, 0.45, 0.55, 1};
float4 g_WaterFogColor : register(c37) = {0.05, 0.15, 0.2, 1};
float g_FresnelFaktor : register(c38) = 2;
float g_fWaterHeight : register(c39);
float g_MaxWaterRefracDepth : register(c40);
float g_Kr : register(c42);
texture g_ShadowTexture;
texture g_CubeMap;
texture g_ReflectionMap;
texture g_RefractionMap;
texture g_DepthMap;
sampler2D shadowSampler : register(s2) = sampler_state {
  Texture = <g_ShadowTexture>; MinFilter = POINT; MagFilter = POINT; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D reflectionSampler : register(s3) = sampler_state {
  Texture = <g_ReflectionMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D refractionSampler : register(s4) = sampler_state {
  Texture = <g_RefractionMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
sampler2D depthSampler : register(s5) = sampler_state {
  Texture = <g_DepthMap>; MinFilter = LINEAR; MagFilter = LINEAR; AddressU = CLAMP; AddressV = CLAMP; };
samplerCUBE cubeSampler : register(s6) = sampler_state {
  Texture = <g_CubeMap>; MinFilter = LINEAR; MagFilter = LINEAR; };
float4 VS(float4 p : POSITION) : POSITION {
  return mul(p, g_WorldViewProjection) + mul(p, g_World) + mul(p, g_WorldView)
       + mul(p, g_WorldTransposeInv) + mul(p, g_ViewToLightProj) + g_CameraPosWorld
       + g_tiling_wave + g_tiling + g_geschwindigkeit + g_fWaterHeight + g_MaxWaterRefracDepth;
}
float4 PS(float2 uv : TEXCOORD0) : COLOR {
  return tex2D(shadowSampler, uv) + tex2D(reflectionSampler, uv) + tex2D(refractionSampler, uv)
       + tex2D(depthSampler, uv) + g_LightDir + g_LightDiffuse + g_LightAmbient + g_materialcolor
       + g_MaskColor + g_SpecExpon + g_Ks + g_height_wave + g_WaterColor + g_WaterFogColor
       + g_FresnelFaktor + g_fWaterHeight + g_MaxWaterRefracDepth + g_CameraPosWorld
       + texCUBE(cubeSampler, g_LightDir.xyz) * g_Kr;
}
technique )" +
         routine +
         R"( { pass { VertexShader = compile vs_3_0 VS(); PixelShader = compile ps_3_0 PS(); } }
)";
}

class PipelineTest : public ::testing::Test {
 public:
  static constexpr UINT kWidth = 160;
  static constexpr UINT kHeight = 120;

 protected:
  void SetUp() override {
    graphics_test::engine();
    platform_.emplace(&clock);
    platform_->backend().setDisplayModes({{kWidth, kHeight, 60, 32},
                                          {320, 240, 60, 32},
                                          {640, 480, 60, 32},
                                          {1024, 768, 60, 32},
                                          {1280, 720, 60, 32}});
    platform_->backend().setUsableArea({0, 0, 1920, 1200});
    startDevice(kWidth, kHeight);
    Zelvo::Effect::useCache = false;
  }

  void TearDown() override {
    effects_.clear();
    // What a test loaded into the program's effect registry goes with its
    // device: the next test of the program loads its own.
    Zelvo::EffectManager::getInstance()->clear();
    if (device()) {
      device()->EndScene();
    }
    graphics_test::ProgramDevice::detach();
    Zelvo::Effect::useCache = true;
    platform_.reset();
  }

  // The device in the display mode nearest width x height, in a scene.
  void startDevice(UINT width, UINT height) {
    auto& params = graphics_test::ProgramDevice::params();
    params = Zelvo::D3DInitParams(&window);
    params.displayMode = D3DDISPLAYMODE{width, height, 60, D3DFMT_X8R8G8B8};
    ASSERT_TRUE(graphics_test::ProgramDevice::d3d().init(params));
    ASSERT_EQ(device()->BeginScene(), D3D_OK);
    device()->Clear(0, nullptr, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER, 0xFF000000, 1.0f, 0);
  }

  static Zelvo::D3DInterface& d3d() { return graphics_test::ProgramDevice::d3d(); }
  static IDirect3DDevice9* device() { return d3d().getDevice(); }

  // An effect of the test source under `name`; the fixture owns it.
  Zelvo::Effect* makeEffect(const std::wstring& name) {
    return buildEffect(name, "pipeline", kPipelineEffectSource);
  }
  // An effect drawing through the scene routine of that name.
  Zelvo::Effect* makeRoutineEffect(const std::string& routine) {
    return buildEffect(std::wstring(routine.begin(), routine.end()), routine,
                       routineEffectSource(routine));
  }

  Zelvo::Effect* buildEffect(const std::wstring& name, const std::string& file,
                             const std::string& source) {
    platform_->folder().write("data/FX/" + file + ".fx", source);
    Zelvo::XMLNode node(L"EFFECT");
    node.addAttribute(new Zelvo::XMLAttribute(L"NAME", name));
    node.addAttribute(new Zelvo::XMLAttribute(L"PRE_COMPILE", L"0"));
    auto* fileNode = new Zelvo::XMLNode(L"FILE");
    fileNode->addAttribute(new Zelvo::XMLAttribute(
        L"FILENAME", L"data\\FX\\" + std::wstring(file.begin(), file.end()) + L".fx"));
    node.addChild(fileNode);
    auto effect =
        std::make_unique<Zelvo::Effect>(Zelvo::EffectManager::getInstance()->getContext(), false);
    EXPECT_TRUE(effect->createFromNode(&node)) << "the test effect does not build";
    effects_.push_back(std::move(effect));
    return effects_.back().get();
  }

  static Zelvo::XMLNode parse(const std::wstring& text) {
    Zelvo::XMLNode node;
    EXPECT_TRUE(node.load(text, 1)) << "the node text does not read";
    return node;
  }

  // A file of the scratch working folder.
  void writeFile(const std::string& path, const std::string& bytes) {
    platform_->folder().write(path, bytes);
  }

  // The program-wide log as written so far.
  std::string log() const { return platform_->log("logfile.log"); }

  // The back buffer (its alpha means nothing).
  static testing_support::Picture backBuffer() {
    return testing_support::backBufferPicture(device());
  }

  // A camera at `eye` looking at `at`.
  static std::unique_ptr<Zelvo::LookAtCamera> camera(const D3DXVECTOR3& eye,
                                                     const D3DXVECTOR3& at) {
    auto result =
        std::make_unique<Zelvo::LookAtCamera>(L"TestCamera", render3d_test::loneContext());
    result->setZNearFar(1.0, 100.0);
    result->setPosition(eye);
    result->setLookAt(at);
    return result;
  }

  platform::win32::ManualClock clock;
  Zelvo::Window window;

 private:
  std::optional<testing_support::HeadlessPlatform> platform_;
  std::vector<std::unique_ptr<Zelvo::Effect>> effects_;
};

}  // namespace pipeline_test
