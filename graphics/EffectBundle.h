#pragma once
// A named set of permutations of effects: each permutation is an effect
// built from one of the bundle's "EFFECT" nodes with the permutation's own
// macros, chosen by name at run time.
//
//   <EFFECT_BUNDLE NAME="Terrain">
//     <EFFECT NAME="TerrainFx"> <FILE FILENAME="data\FX\terrain.fx"/> </EFFECT>
//     <PERMUTATION NAME="Fog" USE_EFFECT="TerrainFx">
//       <MACROS> <MACRO NAME="USE_FOG" DEFINITION="1"/> </MACROS>
//     </PERMUTATION>
//     <PERMUTATION EXISTING_EFFECT="OtherBundle Fog"/>
//   </EFFECT_BUNDLE>
//
// The permutation's macros come after the effect node's own, so they win
// for equal names, on the first build and on every rebuild; each
// permutation has its own cache file.

#include <map>
#include <string>

#include <core/NamedObject.h>
#include <core/Retained.h>
#include <graphics/Effect.h>
#include <graphics/EffectContext.h>
#include <graphics/MacroSet.h>

namespace Zelvo {

struct EffectPermutation {
  MacroSet macros;  // a copy of the permutation's macros
  Retained<Effect> effect;
};

class EffectBundle : public NamedObject {
 public:
  // Builds its permutations with the context, looks other bundles up in
  // its manager and enters its effects there.
  explicit EffectBundle(const EffectContext& context) : context_(context) {}
  EffectBundle(const EffectBundle&) = delete;
  EffectBundle& operator=(const EffectBundle&) = delete;
  ~EffectBundle() override;

  // Builds the permutations; true when the bundle has at least one. The
  // effects built go into the effect manager's list too.
  bool loadPermutations(const XMLNode& node);
  // Exact, case-sensitive names. A failed selection keeps the current one.
  bool selectPermutation(const std::wstring& name);
  Effect* getPermutation(const std::wstring& name) const;
  // Null until a selection succeeded.
  Effect* getCurrentEffect() const { return currentEffect; }

  // Connected to beforeCompile of each effect the bundle builds: adds the
  // permutation's macros (while the first build runs, the pending ones).
  void onBeforeCompile(Effect& effect);

 private:
  bool takeExisting(const XMLNode& permutation, std::wstring& name);
  void buildPermutation(const XMLNode& permutation, const std::vector<const XMLNode*>& effects);

  const EffectContext context_;
  std::map<std::wstring, EffectPermutation> permutations;
  Effect* currentEffect = nullptr;
  MacroSet pendingMacros;
};

}  // namespace Zelvo
