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
#include <render3d/BaseObjekt.h>
#include <render3d/Camera.h>
#include <render3d/LookAtCamera.h>
#include <render3d/ReflektionObjekt.h>
#include <render3d/WaterObjekt.h>
#include <tests/graphics/ProgramDevice.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/GoldenImage.h>
#include <tests/support/HeadlessPlatform.h>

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
  void setLightParams(const D3DXVECTOR3& /*direction*/, const D3DXCOLOR& /*diffuse*/,
                      const D3DXCOLOR& /*ambient*/) override {
    ++lightCalls;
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
  // The six faces as triangles in fixed function, through the camera.
  void drawBox(IDirect3DDevice9* device, Zelvo::Camera& camera) {
    struct Vertex {
      float x, y, z;
      D3DCOLOR color;
    };
    const D3DXVECTOR3& a = minimum;
    const D3DXVECTOR3& b = maximum;
    const D3DXVECTOR3 corners[8] = {{a.x, a.y, a.z}, {b.x, a.y, a.z}, {a.x, b.y, a.z},
                                    {b.x, b.y, a.z}, {a.x, a.y, b.z}, {b.x, a.y, b.z},
                                    {a.x, b.y, b.z}, {b.x, b.y, b.z}};
    static const int kFaces[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 4, 6, 2},
                                     {1, 3, 7, 5}, {2, 6, 7, 3}, {0, 1, 5, 4}};
    // Faces lit from above and the front, so that the box reads as one.
    static const float kShade[6] = {0.8f, 0.6f, 0.7f, 0.65f, 1.0f, 0.4f};
    std::vector<Vertex> vertices;
    for (int f = 0; f < 6; ++f) {
      const D3DXCOLOR base(color);
      const D3DCOLOR shaded =
          D3DXCOLOR(base.r * kShade[f], base.g * kShade[f], base.b * kShade[f], base.a);
      for (int i : {0, 1, 2, 0, 2, 3}) {
        const D3DXVECTOR3& p = corners[kFaces[f][i]];
        vertices.push_back({p.x, p.y, p.z, shaded});
      }
    }
    device->SetTransform(D3DTS_WORLD, &world_);
    device->SetTransform(D3DTS_VIEW, &camera.getViewMatrix());
    device->SetTransform(D3DTS_PROJECTION, &camera.getProjectionMatrix());
    device->SetRenderState(D3DRS_LIGHTING, FALSE);
    device->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    device->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    device->SetTexture(0, nullptr);
    device->SetFVF(D3DFVF_XYZ | D3DFVF_DIFFUSE);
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
template <class Base>
class PlaneObjekt : public RecordingObjekt<Base> {
 public:
  using RecordingObjekt<Base>::RecordingObjekt;
  D3DXPLANE getWaterPlane() const override { return D3DXPLANE(0.0f, 1.0f, 0.0f, -height); }
  D3DXPLANE getReversedWaterPlane() const override { return D3DXPLANE(0.0f, -1.0f, 0.0f, height); }
  float getMaxRefractDepth() const override { return 2.0f; }
  float height = 0.0f;
};
using TestWater = PlaneObjekt<Zelvo::WaterObjekt>;
using TestMirror = PlaneObjekt<Zelvo::ReflektionObjekt>;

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

class PipelineTest : public ::testing::Test {
 public:
  static constexpr UINT kWidth = 160;
  static constexpr UINT kHeight = 120;

 protected:
  void SetUp() override {
    graphics_test::engine();
    platform_.emplace(&clock);
    platform_->backend().setDisplayModes(
        {{kWidth, kHeight, 60, 32}, {1024, 768, 60, 32}, {1280, 720, 60, 32}});
    platform_->backend().setUsableArea({0, 0, 1920, 1200});
    startDevice(kWidth, kHeight);
    Zelvo::Effect::useCache = false;
  }

  void TearDown() override {
    effects_.clear();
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
    platform_->folder().write("data/FX/pipeline.fx", kPipelineEffectSource);
    Zelvo::XMLNode node(L"EFFECT");
    node.addAttribute(new Zelvo::XMLAttribute(L"NAME", name));
    node.addAttribute(new Zelvo::XMLAttribute(L"PRE_COMPILE", L"0"));
    auto* file = new Zelvo::XMLNode(L"FILE");
    file->addAttribute(new Zelvo::XMLAttribute(L"FILENAME", L"data\\FX\\pipeline.fx"));
    node.addChild(file);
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

  // The program-wide log as written so far.
  std::string log() const { return platform_->log("logfile.log"); }

  // The back buffer (its alpha means nothing).
  static testing_support::Picture backBuffer() {
    testing_support::Picture p;
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    D3DSURFACE_DESC desc{};
    D3DLOCKED_RECT locked{};
    if (FAILED(device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back)) ||
        FAILED(back->GetDesc(&desc)) ||
        FAILED(device()->CreateOffscreenPlainSurface(desc.Width, desc.Height, desc.Format,
                                                     D3DPOOL_SYSTEMMEM, &copy, nullptr)) ||
        FAILED(device()->GetRenderTargetData(back, copy)) ||
        FAILED(copy->LockRect(&locked, nullptr, D3DLOCK_READONLY))) {
      ADD_FAILURE() << "the back buffer cannot be read";
    } else {
      p.width = static_cast<int>(desc.Width);
      p.height = static_cast<int>(desc.Height);
      p.pixels.resize(static_cast<std::size_t>(p.width) * static_cast<std::size_t>(p.height));
      for (int y = 0; y < p.height; ++y) {
        std::memcpy(&p.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(p.width)],
                    static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                    static_cast<std::size_t>(p.width) * 4);
      }
      copy->UnlockRect();
    }
    if (copy) {
      copy->Release();
    }
    if (back) {
      back->Release();
    }
    return p;
  }

  // A camera at `eye` looking at `at`.
  static std::unique_ptr<Zelvo::LookAtCamera> camera(const D3DXVECTOR3& eye,
                                                     const D3DXVECTOR3& at) {
    auto result = std::make_unique<Zelvo::LookAtCamera>(L"TestCamera");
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
