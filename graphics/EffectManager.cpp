/*
 * Fills three lists of raw pointers from the effect file and answers lookups and console commands
 * from them. load sends each child node to the loader of its kind, which turns away a taken name
 * before building anything. A bundle or effect enters its list only when its own loading succeeds;
 * a pool enters even without a Direct3DX pool. Each entry stands for one reference, which clear
 * and removeEffect give back. Effects of bundles share the list with the file's own, so reloads
 * reach both.
 */
#include "graphics/EffectManager.h"

#include <algorithm>

#include <core/FindByName.h>
#include <core/GOBManager.h>
#include <core/LogLine.h>
#include <core/LogScope.h>
#include <core/ProgramCriticalSection.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectPool.h>

namespace Zelvo {
namespace {

ModuleLogger& log() {
  return moduleLog(LogModule::EffectManager);
}

// The node's "NAME", or null.
const std::wstring* nameOf(const XMLNode& node) {
  const XMLAttribute* name = node.getAttribute(L"NAME");
  return name ? &name->getValue() : nullptr;
}

// Only logs; the caller has to return by itself.
void skipDuplicate(const wchar_t* kind, const std::wstring& name) {
  logLine(log(), LogLevel::Major, LogType::Warning, {kind, name, L" already exists! SKIP loading"});
}

}  // namespace

namespace effect_manager_commands {
namespace {

constexpr wchar_t kEffectMissing[] = L"Effekt nicht gefunden!";

// With a second argument other than 0 the effects' cache files go first.
bool deletesCache(const TypedConsoleCommand& line) {
  return line.getArgCount() >= 2 && line.getArgBool(1);
}

void reloadAllEffects(EffectManager& manager, TypedConsoleCommand& line) {
  // The cache files go before the reload, so that it cannot pick up an old one.
  if (deletesCache(line)) {
    manager.deleteAllCacheFiles();
  }
  manager.reloadAll();
  line.setAnswer(L"alle Effekte neu geladen");
}

void reloadEffect(EffectManager& manager, TypedConsoleCommand& line) {
  Effect* effect = manager.getEffect(line.getArg(0));
  if (!effect) {
    line.setAnswer(kEffectMissing);
    return;
  }
  if (deletesCache(line)) {
    effect->deleteCacheFile();
  }
  effect->reload();
  line.setAnswer(L"Effekt neu geladen!");
}

void enableShaderDebugging(EffectManager& manager, TypedConsoleCommand& line) {
  Effect* effect = manager.getEffect(line.getArg(0));
  if (!effect) {
    line.setAnswer(kEffectMissing);
    return;
  }
  const bool debugging = line.getArgBool(1);
  // Only a changed flag needs the rebuild: 1 for an effect that already has debugging on leaves it
  // as it is.
  if (effect->getShaderDebugging() != debugging) {
    effect->setShaderDebugging(debugging);
    effect->reload();
  }
  line.setAnswer(L"Effekt neu kompiliert!");
}

// The effects whose names begin with the first argument.
void offerEffects(EffectManager& manager, const TypedConsoleCommand& line,
                  std::vector<std::wstring>& completions) {
  const std::wstring typed = line.getArg(0);
  // An empty argument is a prefix of every name, so it offers all effects.
  for (const Effect* effect : manager.getEffects()) {
    if (effect->getName().starts_with(typed)) {
      completions.push_back(effect->getName());
    }
  }
}

// The number in each row matches the arguments its handler reads unchecked: 2 for getArg(0) with
// getArgBool(1). The optional cache flag is not counted, as deletesCache checks for it.
const ConsoleCommandRow<EffectManager> kCommands[] = {
    {L"FX_reloadAllEffects", 0, L"FX_reloadAllEffects; l\u00E4dt alle Effekte neu",
     &reloadAllEffects},
    {L"FX_reloadEffect", 1, L"FX_reloadEffect eff; l\u00E4dt Effekt neu", &reloadEffect,
     &offerEffects},
    {L"FX_enableShaderDebugging", 2,
     L"FX_enableShaderDebugging eff 0/1; kompiliert den Effekt neu mit Shaderdebugging an/aus",
     &enableShaderDebugging, &offerEffects},
};

}  // namespace
}  // namespace effect_manager_commands

EffectManager* EffectManager::getInstance() {
  static EffectManager instance;
  return &instance;
}

EffectManager::EffectManager() {
  addCommands(effect_manager_commands::kCommands);
}

EffectManager::~EffectManager() {
  clear();
}

void EffectManager::load(const XMLNode* root) {
  LogScope scope(log(), L"Zelvo::EffectManager::load Start!");
  if (root) {
    // Pools come first because bundles and effects look them up by name while they are built.
    for (const XMLNode& node : childrenNamed(*root, L"EFFECT_POOL")) {
      loadPool(node);
    }
    for (const XMLNode& node : childrenNamed(*root, L"EFFECT_BUNDLE")) {
      loadBundle(node);
    }
    // The bundles' effects are in the list by now, so a node here with the name of one of them is
    // skipped.
    for (const XMLNode& node : childrenNamed(*root, L"EFFECT")) {
      loadEffect(node);
    }
  }
  scope.leave();
  logLine(log(), LogLevel::Detail, LogType::Information, {L"Zelvo::EffectManager::load", L" End!"});
}

void EffectManager::clear() {
  releaseAll(effects);
  releaseAll(pools);
  releaseAll(bundles);
}

void EffectManager::loadPool(const XMLNode& node) {
  // A node without "NAME" skips the duplicate test and is loaded.
  const std::wstring* name = nameOf(node);
  if (name && getEffectPool(*name)) {
    skipDuplicate(L"Effectpool ", *name);
    return;
  }
  pools.push_back(new EffectPool(&node));
}

void EffectManager::loadBundle(const XMLNode& node) {
  const std::wstring* name = nameOf(node);
  if (name && getEffectBundle(*name)) {
    skipDuplicate(L"Effectbundle ", *name);
    return;
  }
  // The handle takes over the new object's first reference. On success the list adds a second and
  // the handle's end leaves one; on failure the handle's end destroys the bundle.
  const auto bundle = Retained<EffectBundle>::adopt(new EffectBundle(getContext()));
  if (bundle->loadPermutations(node)) {
    ZELVO_PROGRAM_CRITICAL {
      bundles.push_back(bundle.get());
      bundle->retain();
    }
  }
}

void EffectManager::loadEffect(const XMLNode& node) {
  const std::wstring* name = nameOf(node);
  if (name && getEffect(*name)) {
    skipDuplicate(L"Effect ", *name);
    return;
  }
  const auto effect = Retained<Effect>::adopt(new Effect(getContext(), false));
  if (effect->createFromNode(&node)) {
    appendEffect(effect.get());
  }
}

// Does not look for duplicates: an effect appended twice has two entries and two references.
void EffectManager::appendEffect(Effect* effect) {
  ZELVO_PROGRAM_CRITICAL {
    effects.push_back(effect);
    effect->retain();
  }
}

bool EffectManager::removeEffect(Effect* effect) {
  std::ptrdiff_t removed = 0;
  ZELVO_PROGRAM_CRITICAL {
    const auto first = std::remove(effects.begin(), effects.end(), effect);
    removed = std::distance(first, effects.end());
    effects.erase(first, effects.end());
  }
  // The list held one reference per entry.
  std::vector<Effect*> dropped(static_cast<std::size_t>(removed), effect);
  releaseAll(dropped);
  return removed > 0;
}

// Looked up when asked for: the device interface makes this manager in its
// own construction.
EffectContext EffectManager::getContext() {
  // Dereferences the device instance, so the device interface must exist before anything is
  // loaded.
  return EffectContext{*D3DInterface::getInstance(), *this, GOBManager::getInstance()};
}

Effect* EffectManager::getEffect(const std::wstring& name) const {
  return findByName(effects, name);
}

EffectPool* EffectManager::getEffectPool(const std::wstring& name) const {
  return findByName(pools, name);
}

EffectBundle* EffectManager::getEffectBundle(const std::wstring& name) const {
  return findByName(bundles, name);
}

void EffectManager::reloadAll() {
  // Walks the list itself, so a reload must not add or remove entries: that would invalidate the
  // loop's iterators.
  for (Effect* effect : effects) {
    effect->reload();
  }
}

void EffectManager::deleteAllCacheFiles() {
  for (Effect* effect : effects) {
    effect->deleteCacheFile();
  }
}

}  // namespace Zelvo
