#pragma once
// The one registry of shader effects, effect pools and effect bundles,
// filled from the effect file ("data\FX\effecte.fxf"):
//
//   <EFFECTS>
//     <EFFECT_POOL NAME="Common"/>
//     <EFFECT_BUNDLE NAME="Terrain"> ... </EFFECT_BUNDLE>
//     <EFFECT NAME="Sprite"> <FILE FILENAME="data\FX\sprite.fx"/> </EFFECT>
//   </EFFECTS>
//
// All pools load first, then all bundles, then all effects, each kind in
// file order; a name a kind has already is skipped with a warning. Lookups
// take the first object of exactly that name; clear() empties the registry.
// The console commands "FX_reloadAllEffects", "FX_reloadEffect" and
// "FX_enableShaderDebugging" rebuild effects in place. Log:
// "ZelvoEffectManager.log".

#include <string>
#include <vector>

#include <core/ConsoleCommandReceiver.h>
#include <graphics/EffectContext.h>

namespace Zelvo {

class Effect;
class EffectBundle;
class EffectPool;
class XMLNode;

class EffectManager : public ConsoleCommandReceiver {
 public:
  // Made on the first call, destroyed at program exit.
  static EffectManager* getInstance();

  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;
  ~EffectManager() override;

  void load(const XMLNode* root);
  // Drops every effect, bundle and pool, each with the reference this
  // manager holds: lookups find nothing until the next load.
  void clear();

  // Null when there is none; no reference is added.
  Effect* getEffect(const std::wstring& name) const;
  EffectPool* getEffectPool(const std::wstring& name) const;
  EffectBundle* getEffectBundle(const std::wstring& name) const;

  void reloadAll();
  void deleteAllCacheFiles();

  // Appends under the program-wide lock and takes a reference: effects of
  // the file and of the bundles' permutations.
  void appendEffect(Effect* effect);
  // Takes every entry of the effect out, each with its reference; false
  // when it was not there.
  bool removeEffect(Effect* effect);

  const std::vector<Effect*>& getEffects() const { return effects; }
  // What the effects and bundles this manager makes are built with: the
  // program's device and file layer, and this manager.
  EffectContext getContext();

 private:
  EffectManager();

  void loadPool(const XMLNode& node);
  void loadBundle(const XMLNode& node);
  void loadEffect(const XMLNode& node);

  std::vector<Effect*> effects;
  std::vector<EffectBundle*> bundles;
  std::vector<EffectPool*> pools;
};

}  // namespace Zelvo
