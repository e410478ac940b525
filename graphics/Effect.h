#pragma once
// One named shader effect, built from an "EFFECT" node of the effect file:
//
//   <EFFECT NAME="Sprite" PRE_COMPILE="1" EFFECT_POOL="Common">
//     <MACROS> <MACRO NAME="USE_FOG" DEFINITION="1"/> </MACROS>
//     <FILE FILENAME="data\FX\sprite.fx"/>
//     <HANDLE_USERNAME NAME="g_View" USER_NAME="View"/>
//     <TECHNIQUE_USERNAME NAME="Render2D" USER_NAME="Flat"/>
//   </EFFECT>
//
// The source is compiled with the Direct3DX effect compiler, its includes
// read from the source's folder through the file layer. The compiled form
// may be kept in the cache folder, one ".fxo" file per effect name, source
// file and macro set, and is then read from there instead (also when the
// source changed since: only deleting the file, or another name, source or
// macro set, compiles anew). After a build the effect lists its techniques
// and parameters with their handles under their names or the user names
// the node gives them. Users draw through getD3DXEffect().
//
// Every successful build connects onLostDevice and onResetDevice to the
// device interface again, so after rebuilds they run several times per
// reset; the Direct3DX effect takes that calmly. Log: "ZelvoEffect.log".

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/sigslot.h>
#include <graphics/EffectContext.h>
#include <graphics/MacroSet.h>
#include <platform/d3dx9/D3DXEffect.h>

namespace Zelvo {

struct EffectTechnique {
  std::wstring name;  // the compiler's, or a user name
  D3DXHANDLE handle = nullptr;
  D3DXTECHNIQUE_DESC description{};
};

struct EffectParameter {
  std::wstring name;  // the compiler's, or a user name
  D3DXHANDLE handle = nullptr;
  D3DXPARAMETER_DESC description{};
  std::map<EffectTechnique*, bool> usedBy;  // for every technique
};

class Effect : public NamedObject {
 public:
  // Whether effects use the cache at all; the game switches it off.
  static bool useCache;
  // Relative to the working directory.
  static std::wstring cacheFolder;

  // Built on the context's device, with its manager's pools, reading
  // through its file layer.
  Effect(const EffectContext& context, const bool& shaderDebugging);
  Effect(const Effect&) = delete;
  Effect& operator=(const Effect&) = delete;
  ~Effect() override;

  // Builds the effect from its node; answers whether it is loaded. A null
  // node, like one without "FILE", gives false.
  bool createFromNode(const XMLNode* node);
  // Builds again from the node of the last successful build; only a loaded
  // effect does. Emits reloaded when that succeeds.
  bool reload();
  // Releases the Direct3DX effect and forgets techniques and parameters;
  // macros, definition, cache name, switches and connections stay.
  void clear();

  // Null while not built.
  ID3DXEffect* getD3DXEffect() const { return d3dxEffect.get(); }
  // Null when `index` is not below the number of techniques.
  D3DXHANDLE getTechniqueHandle(const unsigned int& index) const;
  D3DXHANDLE getParameterHandle(const std::wstring& name) const;
  // Moves the record found under `name` to `userName`; false when none is.
  bool renameParameter(const std::wstring& name, const std::wstring& userName);
  bool renameTechnique(const std::wstring& name, const std::wstring& userName);
  // Appends the entries, then drops every entry that a later one of the
  // same name overrides.
  void addMacros(const MacroSet& more);
  // Cache folder, effect name, source name without extension, the macros
  // when there are any, ".fxo": "FXCache\E_F_(A_1_B_0).fxo". Also stored.
  const std::wstring& getCacheFileName(const std::wstring& sourcePath);
  void deleteCacheFile();

  void onLostDevice();
  void onResetDevice();

  bool isLoaded() const { return loaded; }
  bool getShaderDebugging() const { return shaderDebugging; }
  void setShaderDebugging(bool on) { shaderDebugging = on; }
  const MacroSet& getMacros() const { return macros; }
  const std::wstring& getCacheFileName() const { return cacheFileName; }
  const std::vector<std::unique_ptr<EffectTechnique>>& getTechniques() const { return techniques; }
  const std::vector<std::unique_ptr<EffectParameter>>& getParameters() const { return parameters; }

  sigslot::signal1<Effect&> reloaded;
  // During every build, after the source is open and before it is compiled
  // or read from the cache: bundles add their macros here.
  sigslot::signal1<Effect&> beforeCompile;

 private:
  class Build;

  // The steps of createFromNode, in order.
  void readSettings(const XMLNode& node);
  // The Direct3DX pool of the manager's pool named by "EFFECT_POOL"; null
  // without one.
  ID3DXEffectPool* poolOf(const XMLNode& node) const;
  // Opens the source, lets the bundles add their macros and compiles (or
  // reads the cache); answers whether the effect is loaded.
  bool compile(const XMLNode& fileNode, ID3DXEffectPool* pool);
  void followDevice();
  void listTechniques();
  void listParameters();
  void applyUserNames(const XMLNode& node);

  const EffectContext context;
  Retained<ID3DXEffect> d3dxEffect;
  bool preCompile = true;
  std::map<std::wstring, EffectParameter*> parametersByName;
  std::vector<std::unique_ptr<EffectParameter>> parameters;
  std::map<std::wstring, EffectTechnique*> techniquesByName;
  std::vector<std::unique_ptr<EffectTechnique>> techniques;
  XMLNode definition;
  bool loaded = false;
  bool shaderDebugging;
  MacroSet macros;
  std::wstring cacheFileName;
};

}  // namespace Zelvo
