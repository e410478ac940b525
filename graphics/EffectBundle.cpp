/*
 * Builds named variants of shader effects, each from an effect node plus its own macros, or
 * borrows one from another bundle. While a variant is being built its macros wait in
 * pendingMacros, and the effect's beforeCompile signal fetches them through onBeforeCompile. Once
 * built, the effect is stored in the permutation map and appended to the manager's list, and can
 * be selected by name.
 */
#include "graphics/EffectBundle.h"

#include <core/XMLNodeReading.h>
#include <graphics/Effect.h>
#include <graphics/EffectManager.h>

namespace Zelvo {

EffectBundle::~EffectBundle() {
  for (auto& [name, permutation] : permutations) {
    permutation.effect.reset();
  }
  permutations.clear();
}

bool EffectBundle::loadPermutations(const XMLNode& node) {
  // Holds pointers to the children of node, so they are valid only while that node lives.
  std::vector<const XMLNode*> effects;
  for (const XMLNode& effect : childrenNamed(node, L"EFFECT")) {
    effects.push_back(&effect);
  }
  if (const XMLAttribute* name = node.getAttribute(L"NAME")) {
    rename(name->getValue());
  }
  // Without an effect node no permutation is processed, not even one that only names an existing
  // effect.
  if (!effects.empty()) {
    for (const XMLNode& permutation : childrenNamed(node, L"PERMUTATION")) {
      buildPermutation(permutation, effects);
    }
  }
  return !permutations.empty();
}

// "EXISTING_EFFECT" "Bundle Permutation": that bundle's permutation, when
// the manager has them, under the same permutation name.
bool EffectBundle::takeExisting(const XMLNode& permutation, std::wstring& name) {
  XMLAttribute* existing = permutation.getAttribute(L"EXISTING_EFFECT");
  if (!existing) {
    return false;
  }
  std::wstring bundleName;
  {
    // The value is split at spaces: "Water Deep" means permutation Deep of bundle Water, so
    // neither name can itself contain a space.
    const XMLValueList items = existing->getValueList(L' ');
    if (items.get(0)) {
      bundleName = items.get(0)->getValue();
    }
    if (items.get(1)) {
      name = items.get(1)->getValue();
    }
  }
  const EffectBundle* bundle = context_.effects.getEffectBundle(bundleName);
  Effect* effect = bundle ? bundle->getPermutation(name) : nullptr;
  if (!effect) {
    // The caller then goes on with the permutation's own "NAME", which overwrites whatever was put
    // into name here.
    return false;
  }
  // A name already taken keeps its permutation.
  permutations.emplace(name, EffectPermutation{MacroSet(), Retained<Effect>(effect)});
  return true;
}

void EffectBundle::buildPermutation(const XMLNode& permutation,
                                    const std::vector<const XMLNode*>& effects) {
  // Emptied first so that macros of the previous permutation do not reach this one.
  pendingMacros = MacroSet();
  std::wstring name;
  if (takeExisting(permutation, name)) {
    return;
  }
  const XMLAttribute* nameAttribute = permutation.getAttribute(L"NAME");
  if (!nameAttribute) {
    return;
  }
  name = nameAttribute->getValue();
  if (const XMLNode* macros = permutation.getChild(L"MACROS")) {
    pendingMacros = MacroSet(macros);
  }
  // The first effect node is the default. "USE_EFFECT" picks another by name, and a name that
  // matches none skips the permutation.
  const XMLNode* effectNode = effects.front();
  if (const XMLAttribute* use = permutation.getAttribute(L"USE_EFFECT")) {
    effectNode = nullptr;
    for (const XMLNode* candidate : effects) {
      const XMLAttribute* candidateName = candidate->getAttribute(L"NAME");
      if (candidateName && candidateName->getValue() == use->getValue()) {
        effectNode = candidate;
        break;
      }
    }
    if (!effectNode) {
      return;
    }
  }
  const auto effect = Retained<Effect>::adopt(new Effect(context_, false));
  // Connected before createFromNode, which emits the signal; the effect is not in the map yet, so
  // the handler uses pendingMacros.
  effect->beforeCompile.connect(this, &EffectBundle::onBeforeCompile);
  // Set before the build, so a "NAME" on the effect node replaces it for the effect, while the map
  // key stays the permutation's name.
  effect->rename(name);
  if (!effect->createFromNode(effectNode)) {
    return;
  }
  // A name already taken leaves the effect to the manager's list alone.
  permutations.emplace(name, EffectPermutation{pendingMacros, effect});
  // Reached only after a successful build, so the manager gets no failed effects from here.
  context_.effects.appendEffect(effect.get());
}

bool EffectBundle::selectPermutation(const std::wstring& name) {
  Effect* effect = getPermutation(name);
  if (!effect) {
    return false;
  }
  // An unknown name returns earlier and leaves the current selection as it was.
  currentEffect = effect;
  return true;
}

Effect* EffectBundle::getPermutation(const std::wstring& name) const {
  const auto found = permutations.find(name);
  return found == permutations.end() ? nullptr : found->second.effect.get();
}

void EffectBundle::onBeforeCompile(Effect& effect) {
  // On a reload the effect is already in the map and gets its own macros again; pendingMacros may
  // by then belong to another permutation. addMacros drops overridden entries, so repeated builds
  // do not pile them up.
  for (const auto& [name, permutation] : permutations) {
    if (permutation.effect == &effect) {
      effect.addMacros(permutation.macros);
      return;
    }
  }
  effect.addMacros(pendingMacros);
}

}  // namespace Zelvo
