#pragma once
// Deferred rendering: the G-buffer (colour, normal, linear depth, misc), a
// light image, a back-buffer image (the composed picture) and the forward
// copy of the render size, the six effects
// that light and compose them, the G-buffer and shadow passes, the active
// and template lights, and the light post effects.
//
// It switches on only when it was requested (the console's "RP_DEF") and
// the device draws into four targets at once, and it stays on only while
// its images could be made; each switch is announced once by
// enabledChanged, on which the render manager swaps the forward renderer's
// pass lists. Device loss releases the images and keeps the switch; reset
// and a new render size make them again.
//
// "DEFERRED_RENDERING" keys, read in this order (all optional):
// "CLEAR_EFFECT", "POINT_LIGHT_EFFECT", "DIRECTIONAL_LIGHT_EFFECT",
// "EMISSIVE_LIGHT_EFFECT", "SPOT_LIGHT_EFFECT", "COMPOSE_EFFECT" (effect
// names), "KUGEL_MESH" (the point lights' sphere mesh), "GBUFFER_PASS",
// "SHADOWPASS_SPOT", "SHADOWPASS_DIRECTION" (a "SHADOW_MAP" pass),
// "SHADOWPASS_POINT" (a "CUBE_MAP" pass) (pass names), "ACTIVE_LIGHTS" and
// "VORLAGE_LIGHTS" ("LIGHT" children, DeferredLight.h; a light replaces one
// of its name), "LIGHT_POSTEFFECTS" ("ENABLE", "ENABLE_ONLY_WITH_SOFT_SHADOWS",
// "POSTEFFECT" children), then "ENABLE". A name that finds nothing, or a
// pass of the wrong kind, is logged and leaves the slot empty.
//
// The frame (DeferredRendererFrame.cpp): the clear effect fills the four
// G-buffer images and the G-buffer pass draws the scene's objects into
// them at once (technique "T_DEFERRED_3RT"); the shadow maps of the lights
// that cast are drawn where due (DeferredRendererShadows.cpp); the
// emissive effect puts the lights' ambient colour into the light image,
// and every active light adds its own through the effect of its kind (a
// combination through its child lights): a directional light in a quad
// over the screen once per shadow split, a point or spot light over its
// sphere volume with the effect's second technique where the camera is
// outside it (DeferredRendererVolumes.cpp), else in a quad; the light post
// effects soften the light image, in ascending "PRIORITY"; the compose
// effect draws colour times light into the back-buffer image, which is
// copied into the target that was set and from there into the forward
// copy. What each light is drawn with (DeferredRendererLights.cpp): a sky
// light ("SKYLIGHT") shines away from the scene graph's sun, its colour
// times the sun's, and adds the sun's ambient colour to its own; a point
// or spot light's intensity fades by the camera's distance
// ("INTENSITY_FADING"), and one faded out is neither drawn nor casting;
// its shadow loses samples with that distance, or goes ("SHADOW_DEGRADE",
// DeferredLight.h). The effects' parameters: "g_Textur_Deferred_Color",
// "_Normal", "_Depth", "_Misc", "_Light", "_Shadow" (textures; the shadow
// a cube for point lights), "g_InverseView" (matrix), "g_ViewScale" (1 /
// projection _11, _22), "g_DeferredLightPos" (xyz, w radius),
// "g_DeferredLightDir", "g_DeferredLightColor" (rgb colour x intensity, a
// specular multiplier), "g_DeferredLightShape" (cos(theta / 2), falloff
// theta, falloff radius), "g_DeferredAmbient", "g_DeferredClearColor" (the
// forward renderer's clear colour), "g_DeferredShadowMatrix" (world to the
// map's light clip space), "g_DeferredShadowDepth" (the map's depth row a,
// b; texel size per unit of light depth; bias in texels),
// "g_DeferredShadowParams" (density, 0 without a shadow; samples per side;
// the view depths lit, near and far, far 0 all),
// "g_DeferredShadowFalloff" (the second and third "SHADOW_DENSITY"
// numbers), "g_DeferredVolume" (the volume's world x view x projection).

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include <core/Retained.h>
#include <core/sigslot.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <render3d/renderers/PostEffectRenderer.h>
#include <render3d/view/RenderContext.h>

namespace Zelvo {

class Camera;
class D3DInterface;
class DeferredLight;
struct DeferredShadowMap;
class Effect;
class ForwardRenderer;
class Mesh;
class PostEffect;
class RenderPass;
class RenderPassCubeMap;
class RenderPassPSSMShadowMap;
class SceneGraph;
class SunLightSystem;
class XMLNode;

class DeferredRenderer : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // The context comes from the render manager, with its services; the
  // forward renderer's clear colour is the G-buffer's.
  DeferredRenderer(const RenderContext& context, const ForwardRenderer& forward);
  ~DeferredRenderer() override;
  DeferredRenderer(const DeferredRenderer&) = delete;
  DeferredRenderer& operator=(const DeferredRenderer&) = delete;

  // The process-wide request; only the console's "RP_DEF" writes it.
  static bool deferredRequested;

  void load(const XMLNode& node);

  // Answers whether deferred rendering is on afterwards.
  bool setEnabled(const bool& on);
  bool isEnabled() const { return enabled; }
  // Makes the images (on) or lets them go (off); false when they could not
  // be made.
  bool createBuffers(const bool& on);
  void releaseBuffers();
  bool hasBuffers() const { return buffersCreated; }

  // The four G-buffer images; true only when all four exist.
  bool getGBufferTextures(IDirect3DTexture9*& color, IDirect3DTexture9*& normal,
                          IDirect3DTexture9*& depth, IDirect3DTexture9*& misc) const;
  IDirect3DTexture9* getLightTexture() const { return lightTexture.get(); }
  IDirect3DTexture9* getBackbufferTexture() const { return backbufferTexture.get(); }
  // The composed picture, copied after each frame for the objects drawn
  // forward over it.
  IDirect3DTexture9* getForwardTexture() const { return forwardTexture.get(); }

  void setSceneGraph(SceneGraph* graph);
  void setHDRMode(const std::uint32_t& bits);
  std::uint32_t getHDRMode() const { return hdrMode; }
  void setLightPostEffectsEnabled(const bool& on) { lightPostEffectsEnabled = on; }
  bool areLightPostEffectsEnabled() const { return lightPostEffectsEnabled; }
  bool areLightPostEffectsOnlyWithSoftShadows() const { return lightPostEffectsOnlySoft; }
  // The renderer of the light post effects, made with the deferred
  // renderer: its images come and go with the device, as the render
  // manager's post-effect images do. It owns the light post effects, one
  // reference each.
  PostEffectRenderer& getLightPostEffectRenderer() { return lightPostEffectRenderer; }

  // False for null or a light already active; otherwise takes a reference.
  bool addActiveLight(DeferredLight* light);
  // Drops every entry of the light and its reference; true when one was.
  bool removeActiveLight(DeferredLight* light);
  // The first active light of exactly that name, else null.
  DeferredLight* findActiveLight(const std::wstring& name) const;
  const std::vector<DeferredLight*>& getActiveLights() const { return activeLights; }

  // The template lights scene objects clone, unique by name. Adding a light
  // whose name (or object) is taken: with `replace` the old one goes, else
  // false and nothing changes.
  bool addVorlageLight(DeferredLight* light, bool replace);
  bool removeVorlageLight(DeferredLight* light);
  DeferredLight* findVorlageLight(const std::wstring& name) const;
  const std::vector<DeferredLight*>& getVorlageLights() const { return vorlageLights; }

  // Writes the images into `folder` (made first; an existing folder gets
  // nothing), or into the working folder when it is empty: "m_light_tex.dds",
  // "m_color_tex.png", "m_normal_tex.png", "m_depth_tex.dds",
  // "m_misc_tex.dds", "m_forward_tex.dds", "m_backbuffer_tex.dds". Images that do not exist
  // give no file. Answers the number of files written.
  int saveAll(const std::wstring& folder);

  // One deferred frame seen by `camera` into render target 0 as it is set
  // (DeferredRendererFrame.cpp); draws nothing without the images, the
  // clear effect or the compose effect.
  void render(Camera* camera);

  Effect* getEffect(int slot) const { return effects[static_cast<std::size_t>(slot)].get(); }
  Mesh* getSphereMesh() const { return sphereMesh.get(); }
  RenderPass* getGBufferPass() const { return gBufferPass.get(); }
  RenderPass* getSpotShadowPass() const { return spotShadowPass.get(); }
  RenderPassCubeMap* getPointShadowPass() const { return pointShadowPass.get(); }
  RenderPassPSSMShadowMap* getDirectionalShadowPass() const { return directionalShadowPass.get(); }

  // The effect slots, in the order of their keys.
  enum EffectSlot { kClear, kPointLight, kDirectionalLight, kEmissiveLight, kSpotLight, kCompose };
  static constexpr int kEffectSlots = 6;

  sigslot::signal1<const bool&> enabledChanged;

 private:
  void onDeviceReset();
  void onRenderSizeChanged(RenderServices& services);
  bool makeImages();
  void freeImages();
  void loadEffect(const XMLNode& node, const wchar_t* key, int slot);
  void loadSphereMesh(const XMLNode& node);
  void loadPasses(const XMLNode& node);
  void loadLights(const XMLNode& node);
  void loadLightPostEffects(const XMLNode& node);
  // The HDR bits of the light post effects: "POST" (4) follows "DEFERRED" (2).
  std::uint32_t lightPostEffectHDRMode() const;

  // DeferredRendererFrame.cpp
  void fillGBuffer(Camera* camera);
  void drawLights(const Camera& camera);
  void drawLight(DeferredLight& light, const Camera& camera);
  // The light post effects over the light image.
  void softenLight(Camera& camera);
  void composeInto(IDirect3DSurface9* target);
  // Draws the quad with the effect's first technique, or the sphere mesh
  // with its second, the images set while it draws.
  void drawQuad(Effect* effect);
  void drawVolume(Effect* effect);
  void drawPasses(Effect* effect, int technique, const std::function<void()>& draw);

  // DeferredRendererShadows.cpp
  // Whether the light casts a shadow at the current quality level: a
  // shadow type and map size for it, and the pass of its kind.
  bool castsShadow(const DeferredLight& light) const;
  bool hasShadow(DeferredLight& light) const;
  RenderPass* shadowPassOf(const DeferredLight& light) const;
  // Draws the casters of every light (and child light) whose shadow is
  // due; answers how many soft shadows are in use.
  int drawShadows(const std::vector<DeferredLight*>& lights, Camera& camera);
  bool drawShadow(DeferredLight& light, Camera& camera);
  bool drawSpotShadow(DeferredLight& light);
  bool drawDirectionalShadow(DeferredLight& light, Camera& camera);
  bool drawPointShadow(DeferredLight& light);
  // The light's shadow (the map, or none) on the effect.
  void setShadowInputs(ID3DXEffect* fx, DeferredLight& light, const DeferredShadowMap* map);

  // DeferredRendererLights.cpp
  // The scene's sun for a sky light ("SKYLIGHT") while a scene graph is
  // set, else null.
  const SunLightSystem* skyOf(const DeferredLight& light) const;
  // Where the light shines: a sky light away from the sun.
  D3DXVECTOR3 directionOf(const DeferredLight& light) const;
  // Its colour times its intensity, faded by the camera's distance; a sky
  // light's colour times the sun's.
  D3DXCOLOR colorOf(const DeferredLight& light) const;
  // The ambient colours of the lights and their children, added up; a sky
  // light adds the sun's.
  D3DXCOLOR ambientOf(const std::vector<DeferredLight*>& lights) const;
  // Faded to nothing for the camera of this frame: neither drawn nor casting.
  bool isFadedOut(const DeferredLight& light) const;
  // The shadow's samples per side: by the quality level for soft shadows,
  // less what the camera's distance degrades.
  float shadowTapsOf(const DeferredLight& light) const;

  // DeferredRendererVolumes.cpp
  // The mesh's scale that encloses a unit sphere; 0 (logged) when it
  // cannot serve as a light's volume.
  static float enclosingScale(Mesh& mesh);
  // The light's volume to clip space; false when the light is to be drawn
  // over the whole screen (no volume, no volume technique, the camera
  // inside or near it).
  bool volumeTransform(const DeferredLight& light, const Camera& camera, Effect* effect,
                       D3DXMATRIX& out) const;

  RenderContext context;
  D3DInterface* d3d;  // the context's device
  const ForwardRenderer& forward;
  // Made before the renderer listens to the device, so that it makes its
  // images first and lets them go first.
  PostEffectRenderer lightPostEffectRenderer;
  bool buffersCreated = false;
  Retained<IDirect3DVertexBuffer9> quadBuffer;
  Retained<IDirect3DTexture9> colorTexture;
  Retained<IDirect3DTexture9> normalTexture;
  Retained<IDirect3DTexture9> depthTexture;
  Retained<IDirect3DTexture9> miscTexture;
  Retained<IDirect3DSurface9> colorSurface;
  Retained<IDirect3DSurface9> normalSurface;
  Retained<IDirect3DSurface9> depthSurface;
  Retained<IDirect3DSurface9> miscSurface;
  Retained<IDirect3DTexture9> lightTexture;
  Retained<IDirect3DSurface9> lightSurface;
  Retained<IDirect3DTexture9> backbufferTexture;
  Retained<IDirect3DSurface9> backbufferSurface;
  Retained<IDirect3DTexture9> forwardTexture;
  Retained<IDirect3DSurface9> forwardSurface;
  SceneGraph* sceneGraph = nullptr;
  std::array<Retained<Effect>, kEffectSlots> effects;
  std::uint32_t hdrMode = 0;
  bool lightPostEffectsEnabled = false;
  bool lightPostEffectsOnlySoft = true;
  bool enabled = false;
  Retained<RenderPass> gBufferPass;
  Retained<RenderPass> spotShadowPass;
  Retained<RenderPassCubeMap> pointShadowPass;
  Retained<RenderPassPSSMShadowMap> directionalShadowPass;
  Retained<Mesh> sphereMesh;
  float sphereScale = 0.0f;  // enclosingScale of the sphere mesh
  std::uint32_t frameNumber = 0;
  D3DXVECTOR3 frameEye{0.0f, 0.0f, 0.0f};  // where the camera of this frame stands
  std::vector<DeferredLight*> activeLights;
  std::vector<DeferredLight*> vorlageLights;
};

}  // namespace Zelvo
