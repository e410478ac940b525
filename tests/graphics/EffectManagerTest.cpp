// The effect manager: the effect file's pools, bundles with their
// permutations and effects, the order they load in and the names they may
// share; the "FX_" console commands and their completion; clearing.
//
// The manager is the program's one instance, so every test names its
// objects with a prefix of its own.

#include <string>

#include <core/ConsoleSignals.h>
#include <core/Retained.h>
#include <core/TypedConsoleCommand.h>
#include <graphics/D3DInterface.h>
#include <graphics/EffectBundle.h>
#include <graphics/EffectManager.h>
#include <graphics/EffectPool.h>
#include <tests/graphics/EffectTestSupport.h>

namespace {

using effect_test::EffectFixture;
using Zelvo::Effect;
using Zelvo::EffectManager;
using Zelvo::XMLNode;

// MODE picks the parameters: 1 adds g_Fog.
const char kModes[] = R"(
#if MODE == 1
float g_Fog;
#endif
float g_Base;
technique T { pass { } }
)";

// Adds modes.fx to the shared fixture, along with shortcuts to the manager, its log and the
// console. What a test loads goes into the one manager and can still be there when the next test
// runs.
class EffectManagerTest : public EffectFixture {
 protected:
  void SetUp() override {
    EffectFixture::SetUp();
    // Without a MODE macro the file still compiles, because the preprocessor takes an undefined
    // name in #if as 0; such an effect has g_Base but not g_Fog.
    source("modes.fx", kModes);
  }

  static EffectManager& manager() { return *EffectManager::getInstance(); }
  std::string managerLog() const { return folder.log("ZelvoEffectManager.log"); }

  // The parsed root is a local and is gone once the call returns. Tests that rebuild an effect
  // later therefore also show that the effect does not depend on it.
  void load(const std::wstring& text) {
    const XMLNode root = parse(text);
    manager().load(&root);
  }

  // Gives false for a missing or unloaded effect too, so an EXPECT_FALSE on it means something
  // only after the effect was checked for null. The name is the one in the shader source, not a
  // user name.
  static bool hasParameter(Effect* effect, const char* name) {
    return effect && effect->getD3DXEffect() &&
           effect->getD3DXEffect()->GetParameterByName(nullptr, name) != nullptr;
  }

  // Sends the line through the console's signals rather than to the manager directly, so the
  // manager's connection to them is tested as well. The answer set beforehand survives if no
  // listener takes the command.
  static std::wstring execute(const std::wstring& text) {
    Zelvo::TypedConsoleCommand line(text);
    line.setAnswer(L"Befehl nicht gefunden!");
    Zelvo::getConsoleSignals().execute(line);
    return line.getAnswer();
  }
};

TEST_F(EffectManagerTest, PoolsLoadFirstThenBundlesThenEffects) {
  // The order in the text is the reverse of the order needed: the pooled effect comes before its
  // pool, and the single A_Base before the bundle that has an effect of the same name. The second
  // A_Pool and the second A_Bundle are there to be skipped with a log line.
  load(
      LR"(<EFFECTS>
    <EFFECT NAME="A_Pooled" EFFECT_POOL="A_Pool"><FILE FILENAME="data\FX\modes.fx"/></EFFECT>
    <EFFECT NAME="A_Base"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
    <EFFECT_BUNDLE NAME="A_Bundle">
      <EFFECT NAME="A_Base"><FILE FILENAME="data\FX\modes.fx"/></EFFECT>
      <PERMUTATION NAME="Only"/>
    </EFFECT_BUNDLE>
    <EFFECT_POOL NAME="A_Pool"/>
    <EFFECT_POOL NAME="A_Pool"/>
    <EFFECT_BUNDLE NAME="A_Bundle"/>
  </EFFECTS>)");
  Effect* pooled = manager().getEffect(L"A_Pooled");
  ASSERT_NE(pooled, nullptr);
  ID3DXEffectPool* pool = nullptr;
  // GetPool adds a reference to the pool it returns, which is why it is released after the
  // comparison.
  pooled->getD3DXEffect()->GetPool(&pool);
  EXPECT_EQ(pool, manager().getEffectPool(L"A_Pool")->getD3DXPool())
      << "the pool, named later in the file, was there first";
  if (pool) {
    pool->Release();
  }
  // g_Base tells the two candidates apart: modes.fx declares it, while plain.fx has no such
  // parameter.
  EXPECT_TRUE(hasParameter(manager().getEffect(L"A_Base"), "g_Base"))
      << "the bundle's effect, not the later one of the same name";
  const std::string log = managerLog();
  EXPECT_NE(log.find("Effectpool A_Pool already exists! SKIP loading"), std::string::npos) << log;
  EXPECT_NE(log.find("Effectbundle A_Bundle already exists! SKIP loading"), std::string::npos);
  EXPECT_NE(log.find("Effect A_Base already exists! SKIP loading"), std::string::npos);
  EXPECT_NE(log.find("Zelvo::EffectManager::load Start!"), std::string::npos);
  EXPECT_NE(log.find("Zelvo::EffectManager::load End!"), std::string::npos);
}

TEST_F(EffectManagerTest, PermutationsBuildWithTheirOwnMacros) {
  // Fog names no effect and falls back on the first one in the bundle, B_Base, whose MODE 0 it
  // replaces with 1. Lost asks for an effect node that does not exist, and the entry after it has
  // no name; neither may keep the bundle from loading. In B_Empty the only source file is missing.
  load(
      LR"(<EFFECTS>
    <EFFECT_BUNDLE NAME="B_Bundle">
      <EFFECT NAME="B_Base">
        <MACROS><MACRO NAME="MODE" DEFINITION="0"/></MACROS>
        <FILE FILENAME="data\FX\modes.fx"/>
      </EFFECT>
      <EFFECT NAME="B_Plain"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
      <PERMUTATION NAME="Fog"><MACROS><MACRO NAME="MODE" DEFINITION="1"/></MACROS></PERMUTATION>
      <PERMUTATION NAME="Clear" USE_EFFECT="B_Base"/>
      <PERMUTATION NAME="Flat" USE_EFFECT="B_Plain"/>
      <PERMUTATION NAME="Lost" USE_EFFECT="B_Nothing"/>
      <PERMUTATION USE_EFFECT="B_Base"/>
    </EFFECT_BUNDLE>
    <EFFECT_BUNDLE NAME="B_Empty">
      <EFFECT NAME="B_Broken"><FILE FILENAME="data\FX\missing.fx"/></EFFECT>
      <PERMUTATION NAME="Broken"/>
    </EFFECT_BUNDLE>
  </EFFECTS>)");
  Zelvo::EffectBundle* bundle = manager().getEffectBundle(L"B_Bundle");
  ASSERT_NE(bundle, nullptr);
  EXPECT_EQ(manager().getEffectBundle(L"B_Empty"), nullptr) << "no permutation was built";
  Effect* fog = bundle->getPermutation(L"Fog");
  Effect* clear = bundle->getPermutation(L"Clear");
  // Both must exist before the checks below, since a null Clear would pass the EXPECT_FALSE.
  ASSERT_TRUE(fog && clear);
  EXPECT_TRUE(hasParameter(fog, "g_Fog")) << "the permutation's macro overrides the effect's";
  EXPECT_FALSE(hasParameter(clear, "g_Fog"));
  EXPECT_TRUE(hasParameter(bundle->getPermutation(L"Flat"), "g_View"));
  EXPECT_EQ(bundle->getPermutation(L"Lost"), nullptr);
  EXPECT_EQ(fog->getName(), L"B_Base") << "named by its effect node";
  EXPECT_EQ(manager().getEffect(L"B_Base"), fog) << "the first of the two of that name";
  // Both permutations share effect name and source, so the macros are the only part that keeps
  // their cache files apart. Without them, Clear could be built from the file compiled for Fog.
  EXPECT_TRUE(exists("FXCache/B_Base_modes_(MODE_1).fxo"));
  EXPECT_TRUE(exists("FXCache/B_Base_modes_(MODE_0).fxo"));

  EXPECT_EQ(bundle->getCurrentEffect(), nullptr);
  // Permutation names are matched with their case, so "fog" does not find Fog.
  EXPECT_FALSE(bundle->selectPermutation(L"fog"));
  EXPECT_TRUE(bundle->selectPermutation(L"Fog"));
  EXPECT_FALSE(bundle->selectPermutation(L"Nothing"));
  EXPECT_EQ(bundle->getCurrentEffect(), fog) << "a failed selection keeps the last";

  // With the cache file still there, the rebuild would read the compiled effect and never run the
  // source through its macros.
  fog->deleteCacheFile();
  ASSERT_TRUE(fog->reload());
  EXPECT_TRUE(hasParameter(fog, "g_Fog")) << "a rebuild merges the permutation's macros again";
}

TEST_F(EffectManagerTest, ExistingEffectsComeFromBundlesLoadedBefore) {
  // EXISTING_EFFECT holds a bundle name and a permutation name; the two spaces in "C_First  Fog"
  // must not upset the split. A reference without NAME takes over the name of the permutation it
  // points to, so C_Later lists it as Fog. C_First refers to C_Later before that bundle is loaded.
  load(
      LR"(<EFFECTS>
    <EFFECT_BUNDLE NAME="C_First">
      <EFFECT NAME="C_Fx"><FILE FILENAME="data\FX\modes.fx"/></EFFECT>
      <PERMUTATION NAME="Fog"><MACROS><MACRO NAME="MODE" DEFINITION="1"/></MACROS></PERMUTATION>
      <PERMUTATION EXISTING_EFFECT="C_Later Fog"/>
      <PERMUTATION EXISTING_EFFECT="C_Later Own" NAME="Own"/>
    </EFFECT_BUNDLE>
    <EFFECT_BUNDLE NAME="C_Later">
      <EFFECT NAME="C_Fx2"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
      <PERMUTATION EXISTING_EFFECT="C_First  Fog"/>
    </EFFECT_BUNDLE>
  </EFFECTS>)");
  Zelvo::EffectBundle* first = manager().getEffectBundle(L"C_First");
  Zelvo::EffectBundle* later = manager().getEffectBundle(L"C_Later");
  ASSERT_TRUE(first && later);
  // The same object, not an equal one: C_Later shares the effect instead of building from its own
  // plain.fx.
  EXPECT_EQ(later->getPermutation(L"Fog"), first->getPermutation(L"Fog"));
  EXPECT_TRUE(hasParameter(first->getPermutation(L"Own"), "g_Base"))
      << "a later bundle does not resolve: the permutation builds its own";
  EXPECT_EQ(first->getPermutation(L"Fog")->getRefCount(), 3)
      << "its bundle, the manager's list and the other bundle";
}

TEST_F(EffectManagerTest, ConsoleCommandsRebuildEffects) {
  load(LR"(<EFFECTS><EFFECT NAME="D_Fx"><FILE FILENAME="data\FX\plain.fx"/></EFFECT></EFFECTS>)");
  Effect* effect = manager().getEffect(L"D_Fx");
  ASSERT_NE(effect, nullptr);
  // Deriving from has_slots disconnects the counter when it goes out of scope, which matters
  // because the effect stays in the manager after this test.
  struct Counter : sigslot::has_slots<> {
    void onReloaded(Effect&) { ++count; }
    int count = 0;
  } reloads;
  effect->reloaded.connect(&reloads, &Counter::onReloaded);
  source("plain.fx", "float broken");  // the cache file keeps the effect building

  struct Case {
    const wchar_t* line;
    const wchar_t* answer;
    // The count is cumulative, so the rows depend on their order and cannot be moved or removed
    // singly.
    int reloads;  // so far
    bool loaded;
  };
  // Switching debugging to the state it already has answers as usual but rebuilds nothing, so the
  // count stays at 1. The argument 1 of FX_reloadEffect deletes the cache file; the broken source
  // is then compiled, the build fails and no reload is signalled. As the answer is the same either
  // way, count and loaded state are checked too.
  const Case cases[] = {
      {L"FX_reloadEffect", L"FX_reloadEffect eff; l\u00E4dt Effekt neu", 0, true},
      {L"FX_reloadEffect d_fx", L"Effekt nicht gefunden!", 0, true},
      {L"FX_reloadEffect D_Fx", L"Effekt neu geladen!", 1, true},
      {L"FX_enableShaderDebugging D_Fx 0", L"Effekt neu kompiliert!", 1, true},
      {L"FX_enableShaderDebugging D_Fx 1", L"Effekt neu kompiliert!", 2, true},
      {L"FX_enableShaderDebugging D_Fy 1", L"Effekt nicht gefunden!", 2, true},
      {L"FX_reloadAllEffects 1", L"alle Effekte neu geladen", 3, true},
      {L"FX_reloadEffect D_Fx 0", L"Effekt neu geladen!", 4, true},
      {L"FX_reloadEffect D_Fx 1", L"Effekt neu geladen!", 4, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(execute(c.line), c.answer) << c.line;
    EXPECT_EQ(reloads.count, c.reloads) << c.line;
    EXPECT_EQ(effect->isLoaded(), c.loaded) << c.line;
  }
  EXPECT_TRUE(effect->getShaderDebugging());

  // The source is mended just long enough for D_Other to build and write its cache file, then
  // broken again.
  source("plain.fx", effect_test::kPlainSource);
  load(
      LR"(<EFFECTS><EFFECT NAME="D_Other"><FILE FILENAME="data\FX\plain.fx"/></EFFECT></EFFECTS>)");
  source("plain.fx", "float broken");
  // The flag that deletes the cache files is the second argument, so a first one has to be filled
  // in. The table's "FX_reloadAllEffects 1" left the cache alone for that reason.
  EXPECT_EQ(execute(L"FX_reloadAllEffects x 1"), L"alle Effekte neu geladen");
  EXPECT_FALSE(manager().getEffect(L"D_Other")->isLoaded()) << "its cache file was deleted first";
}

TEST_F(EffectManagerTest, CompletionOffersEffectNamesInTheSameCase) {
  load(
      LR"(<EFFECTS>
    <EFFECT NAME="E_Water"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
    <EFFECT NAME="E_Wolken"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
    <EFFECT NAME="E_sky"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
  </EFFECTS>)");
  struct Case {
    const wchar_t* line;
    std::vector<std::wstring> candidates;
  };
  // A candidate is the whole line, with the command in its registered spelling even if it was
  // typed in lower case. The effect's name, in contrast, must match in case, so "e_w" finds
  // nothing. FX_reloadAllEffects takes no effect name and offers none.
  const Case cases[] = {
      {L"FX_reloadEffect E_W", {L"FX_reloadEffect E_Water", L"FX_reloadEffect E_Wolken"}},
      {L"fx_enableshaderdebugging E_s", {L"FX_enableShaderDebugging E_sky"}},
      {L"FX_reloadEffect e_w", {}},
      {L"FX_reloadAllEffects E_", {}},
  };
  for (const Case& c : cases) {
    std::vector<std::wstring> candidates;
    Zelvo::getConsoleSignals().complete(Zelvo::TypedConsoleCommand(c.line), candidates);
    EXPECT_EQ(candidates, c.candidates) << c.line;
  }
  std::vector<std::wstring> all;
  // Asking the manager directly keeps candidates of other listeners out of the count. It is
  // compared with the manager's own list because effects of other tests may be in it.
  manager().onComplete(Zelvo::TypedConsoleCommand(L"FX_reloadEffect"), all);
  EXPECT_EQ(all.size(), manager().getEffects().size()) << "without an argument, every effect";
}

TEST_F(EffectManagerTest, ClearingDropsOnlyTheManagersReferences) {
  load(
      LR"(<EFFECTS>
    <EFFECT_POOL NAME="F_Pool"/>
    <EFFECT_BUNDLE NAME="F_Bundle">
      <EFFECT NAME="F_Base"><FILE FILENAME="data\FX\modes.fx"/></EFFECT>
      <PERMUTATION NAME="Only"/>
    </EFFECT_BUNDLE>
    <EFFECT NAME="F_Kept"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>
  </EFFECTS>)");
  // The reference has to be taken before clearing; a bare pointer from getEffect would not keep
  // the effect alive.
  const Zelvo::Retained<Effect> kept(manager().getEffect(L"F_Kept"));
  ASSERT_NE(kept.get(), nullptr);
  manager().clear();
  EXPECT_TRUE(manager().getEffects().empty());
  EXPECT_EQ(manager().getEffect(L"F_Kept"), nullptr);
  EXPECT_EQ(manager().getEffectPool(L"F_Pool"), nullptr);
  EXPECT_EQ(manager().getEffectBundle(L"F_Bundle"), nullptr);
  EXPECT_EQ(kept->getRefCount(), 1) << "the holder's reference is all that is left";
  // The effect is still whole and usable, not merely allocated.
  EXPECT_TRUE(hasParameter(kept.get(), "g_View"));

  load(LR"(<EFFECTS><EFFECT NAME="F_Kept"><FILE FILENAME="data\FX\plain.fx"/></EFFECT></EFFECTS>)");
  EXPECT_NE(manager().getEffect(L"F_Kept"), nullptr) << "the name is free again, unwarned";
  // The old effect is still held here, so its address cannot have been reused and a different
  // pointer proves a new object.
  EXPECT_NE(manager().getEffect(L"F_Kept"), kept.get());
  EXPECT_EQ(managerLog().find("Effect F_Kept already exists"), std::string::npos);
}

// Both ways of reaching the manager must lead to one object, or effects loaded through one would
// be missing from the other.
TEST_F(EffectManagerTest, TheDeviceInterfaceHandsOutTheManager) {
  EXPECT_EQ(d3d().getEffectManager(), &manager());
}

}  // namespace
