#pragma once
// One full-screen image operation: a shader effect drawn as a quad over
// the post-effect renderer's images, with five vectors, five floats and
// five matrices for the shader ("g_Vec4_Param1".."5", "g_Float_Param1"..,
// "g_Matrix_Param1"..), named parameters through which the console and the
// render manager reach them, optional extra targets it reads and fixed
// textures it binds.
//
// "POSTEFFECT" keys: "NAME", "TYPE" (the kind, PostEffectFactory.h),
// "EFFECT" (the shader effect's name), "MAKE_ORIGINAL" (1: the result also
// becomes the kept image), "CLEAR_COLOR" (hex), "CLEAR_TARGET", "ENABLE",
// "SKIP_PRIORITY" (skipped while the skip level is above it), "PRIORITY"
// ("HIGH" 2500, "MED" 1500, "LOW" 500 or a number + 1500, then + a second
// number), "SETMATRICES"; children "SCALING" X Y, "EXTRA_PASS" (NAME,
// CLEAR_COLOR, SPECIAL_FORMAT, USE_TYPE NEVER/FORWARD/DEFERRED/ALWAYS,
// HANDLE_NAME), VEC4_PARAM_i (X Y Z W), FLOAT_PARAM_i (VALUE),
// MATRIX_PARAM_i (VALUE: 16 numbers), "STRING_MAPPING" (STRING, MAPPING,
// PARAM_NR 0-4, INITIAL_VALUE / INITIAL_VECTOR / INITIAL_MATRIX) and
// "STATIC_TEXTURE" (StaticPostEffectTexture.h).
//
// Drawing (render): the technique "RenderPost" ("RenderPost_Deferred" in
// deferred mode, with the G-buffer textures) reads "g_Textur_SRC" (the
// previous effect's result), "g_Textur_ORG" (the kept image), extra
// targets and fixed textures, "g_time" and "g_ZminMaxQuo" (near, far,
// far / near); each pass scales the quad by its "fScaleX" / "fScaleY"
// annotations times "SCALING", reading the region the pass before wrote.
// The result lands in the destination and is copied into the source.

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <core/NamedObject.h>
#include <platform/d3d9/D3D9.h>
#include <platform/d3dx9/D3DXEffect.h>
#include <platform/d3dx9/D3DXMath.h>

namespace Zelvo {

class Camera;
class D3DInterface;
class DeferredRenderer;
class Effect;
class PostEffectRenderer;
class StaticPostEffectTexture;
class XMLNode;

// One parameter as the console lists it: its mapping name and its kind
// (1 a vector, 12 a matrix, anything else a float).
struct PostEffectParam {
  std::wstring name;
  int kind = 0;
};

class PostEffect : public NamedObject {
 public:
  static constexpr int kParamCount = 5;

  // What a named parameter addresses ("MAPPING" words in mappingKindOf).
  enum MappingKind : int {
    kFloat = 0,
    kVector = 1,
    kVectorX = 2,  // .. kVectorW = 5
    kScaleX = 6,
    kScaleY = 7,
    kScaleXY = 8,
    kInvScaleX = 9,
    kInvScaleY = 10,
    kInvScaleXY = 11,
    kMatrix = 12,
    kMatrixElement = 13,  // + 4 (row - 1) + (column - 1), up to 28
    kEnable = 29,
  };
  struct StringMapping {
    int kind = 0;
    int paramNr = 0;
  };
  // Bit 0: used drawing forward, bit 1: drawing deferred.
  struct ExtraPass {
    std::wstring name;
    std::uint32_t clearColor = 0xFF000000;
    D3DFORMAT format = D3DFMT_A8R8G8B8;
    std::string handleName = "g_Textur_EXTRA";
    int useType = 3;
  };

  PostEffect(const XMLNode* node, PostEffectRenderer* renderer, DeferredRenderer* deferred);
  ~PostEffect() override;
  PostEffect& operator=(const PostEffect&) = delete;

  // The "MAPPING" word's kind; false for a word that names none.
  static bool mappingKindOf(const std::wstring& word, int& kind);

  virtual PostEffect* clone() const;
  // True when a target was added to the renderer's table.
  virtual bool registerExtraPasses();
  // True when a target left the table.
  virtual bool unregisterExtraPasses();
  virtual void render(Camera* camera);
  virtual void bindEffect();
  virtual void addTime(double step);
  virtual PostEffect* find(const std::wstring& name);

  virtual bool setFloatByName(const std::wstring& name, float value);
  virtual bool setVectorByName(const std::wstring& name, const D3DXVECTOR4& value);
  virtual bool setMatrixByName(const std::wstring& name, const D3DXMATRIX& value);
  // Indices outside 0-4 change nothing.
  virtual void setVec4Param(const D3DXVECTOR4& value, int index);
  virtual void setFloatParam(float value, int index);
  virtual void setMatrixParam(const D3DXMATRIX& value, int index);
  // -1 (in every component) when the name answers nothing of that form.
  virtual float getFloatByName(const std::wstring& name);
  virtual D3DXVECTOR4 getVectorByName(const std::wstring& name);
  virtual D3DXMATRIX getMatrixByName(const std::wstring& name);
  // Zero for indices outside 0-4.
  virtual D3DXVECTOR4 getVec4Param(int index);
  virtual float getFloatParam(int index);
  virtual D3DXMATRIX getMatrixParam(int index);

  virtual void preRender(Camera* camera);
  virtual void postRender(Camera* camera);
  virtual void setSkipPriority(std::uint32_t value);
  virtual std::uint32_t getSkipPriority() const { return skipPriority; }
  virtual void setSkipLevel(const std::uint32_t& level);
  virtual void setEnabled(bool on);
  virtual bool isEnabled() const { return enabled; }
  virtual void setDeferred(const bool& on);
  virtual bool isActive() const;

  int getPriority() const { return priority; }
  // One record per named parameter, in the order the file gave them.
  std::vector<PostEffectParam> getParamList() const;

  bool isBound() const { return bound; }
  bool isDeferred() const { return deferredMode; }
  float getTime() const { return time; }
  const std::vector<ExtraPass>& getExtraPasses() const { return extraPasses; }
  const std::vector<StaticPostEffectTexture*>& getStaticTextures() const { return staticTextures; }
  float getScaleX() const { return scaleX; }
  float getScaleY() const { return scaleY; }
  bool getSetMatrices() const { return setMatrices; }

 protected:
  // The copy starts unbound and unregistered; fixed textures are copied.
  PostEffect(const PostEffect& other);

  // Draws the quad once per pass of the technique begun.
  void drawPasses(ID3DXEffect* fx, D3DXHANDLE technique);
  const StringMapping* findMapping(const std::wstring& name) const;
  static bool validIndex(int index) { return index >= 0 && index < kParamCount; }
  float screenWidth() const;

  D3DInterface* d3d;
  PostEffectRenderer* renderer;
  Effect* effect = nullptr;
  std::wstring effectName;
  std::vector<ExtraPass> extraPasses;
  std::vector<std::pair<std::wstring, StringMapping>> stringMappings;
  std::vector<StaticPostEffectTexture*> staticTextures;
  std::array<D3DXVECTOR4, kParamCount> vec4Params{};
  std::array<float, kParamCount> floatParams{};
  std::array<D3DXMATRIX, kParamCount> matrixParams{};
  float time = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  std::array<D3DXHANDLE, kParamCount> vec4Handles{};
  std::array<D3DXHANDLE, kParamCount> floatHandles{};
  std::array<D3DXHANDLE, kParamCount> matrixHandles{};
  bool makeOriginal = true;
  bool bound = false;
  bool bindAttempted = false;
  bool enabled = true;
  bool setMatrices = false;
  bool passesRegistered = false;
  int priority = 1500;
  std::uint32_t skipPriority = 0xFFFFFFFF;
  std::uint32_t skipLevel = 0;
  bool deferredMode = false;
  DeferredRenderer* deferredRenderer;
  std::uint32_t clearColor = 0xFF000000;
  bool clearTarget = true;

 private:
  // The steps of construction from the node, in the order they run.
  void readSettings(const XMLNode& node);
  void readExtraPass(const XMLNode& node);
  void readParams(const XMLNode& node);
  void readStringMapping(const XMLNode& node);
  // "ConvertPixelsToTexels": pixel sizes of one parameter in texels of
  // the render size, into the annotated one.
  void convertPixelsToTexels(ID3DXEffect* fx);
  void onEffectReloaded(Effect& reloaded);
  // Sets the textures, times and parameters the technique reads.
  void setShaderInputs(ID3DXEffect* fx, Camera* camera);
  void scaleQuad(ID3DXEffect* fx, UINT pass);
};

}  // namespace Zelvo
