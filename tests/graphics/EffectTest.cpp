// A shader effect built from its node: the tables it lists, the names the
// data gives them, the compiled-effect cache, includes, rebuilding, the
// reports of failed builds and the device's loss.

#include <string>

#include <graphics/D3DInterface.h>
#include <graphics/Effect.h>
#include <tests/graphics/EffectTestSupport.h>

namespace {

using effect_test::EffectFixture;
using Zelvo::Effect;
using Zelvo::XMLNode;

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class EffectTest : public EffectFixture {};

// Covers the cases of renaming: g_View gets a user name, g_Nothing is no parameter of plain.fx and
// must do no harm, and g_Spare has no USER_NAME and keeps its own. The technique Plain is listed
// as Flat.
const wchar_t kNode[] =
    LR"(<EFFECT NAME="Plain">
  <FILE FILENAME="data\FX\plain.fx"/>
  <HANDLE_USERNAME NAME="g_View" USER_NAME="View"/>
  <HANDLE_USERNAME NAME="g_Nothing" USER_NAME="Nothing"/>
  <HANDLE_USERNAME NAME="g_Spare"/>
  <TECHNIQUE_USERNAME NAME="Plain" USER_NAME="Flat"/>
</EFFECT>)";

TEST_F(EffectTest, ABuildListsTechniquesAndParametersUnderTheirNames) {
  Effect effect(context(), false);
  const XMLNode node = parse(kNode);
  ASSERT_TRUE(effect.createFromNode(&node));
  EXPECT_TRUE(effect.isLoaded());
  EXPECT_EQ(effect.getName(), L"Plain");
  ASSERT_NE(effect.getD3DXEffect(), nullptr);
  // Indexes start at 0 and the effect has two techniques, so 1 is the last valid one.
  EXPECT_NE(effect.getTechniqueHandle(1), nullptr);
  EXPECT_EQ(effect.getTechniqueHandle(2), nullptr) << "an index equal to the count";
  EXPECT_NE(effect.getParameterHandle(L"View"), nullptr) << "the user name";
  EXPECT_EQ(effect.getParameterHandle(L"g_View"), nullptr) << "no longer its own";
  EXPECT_NE(effect.getParameterHandle(L"g_Spare"), nullptr) << "a child without USER_NAME";
  ASSERT_EQ(effect.getTechniques().size(), 2u);
  EXPECT_EQ(effect.getTechniques()[0]->name, L"Render2D");
  EXPECT_EQ(effect.getTechniques()[1]->name, L"Flat");
  EXPECT_EQ(effect.getTechniques()[1]->description.Passes, 1u);
  const std::vector<std::wstring> names = {L"View", L"g_Alpha", L"g_Spare", L"g_Tex", L"s"};
  // Runs parallel to the names above. g_Spare is the one parameter that Render2D does not use.
  const std::vector<bool> usedByRender2D = {true, true, false, true, true};
  ASSERT_EQ(effect.getParameters().size(), names.size());
  for (std::size_t k = 0; k < names.size(); ++k) {
    const Zelvo::EffectParameter& p = *effect.getParameters()[k];
    EXPECT_EQ(p.name, names[k]);
    // at() fails on a missing key, so each parameter needs an entry for both techniques, including
    // those that do not use it.
    EXPECT_EQ(p.usedBy.at(effect.getTechniques()[0].get()), usedByRender2D[k]) << names[k];
    EXPECT_FALSE(p.usedBy.at(effect.getTechniques()[1].get())) << names[k];
  }
  float alpha = 0;
  EXPECT_EQ(effect.getD3DXEffect()->GetFloat(effect.getParameterHandle(L"g_Alpha"), &alpha),
            D3D_OK);
  EXPECT_EQ(alpha, 0.5f) << "from an include of an include, read from data\\FX";
  EXPECT_NE(effectLog().find("Zelvo::Effect::createFromNode Plain is OK"), std::string::npos);
  EXPECT_TRUE(boxes().empty());
}

TEST_F(EffectTest, ANodeWithoutFileGivesFalseAndLogsOnlyItsEntry) {
  Effect effect(context(), false);
  const XMLNode node = parse(LR"(<EFFECT NAME="NoFile"/>)");
  EXPECT_FALSE(effect.createFromNode(&node));
  EXPECT_FALSE(effect.reload()) << "never built";
  const std::string log = effectLog();
  EXPECT_NE(log.find("Zelvo::Effect::createFromNode"), std::string::npos);
  // The second search starts one character after the first hit, so finding nothing means the word
  // stands in the log exactly once.
  EXPECT_EQ(log.find("createFromNode", log.find("createFromNode") + 1), std::string::npos) << log;
}

// No file is read here; the name is put together from the effect's name, the source's name without
// folder and extension, and the macros in their order as name and definition.
TEST_F(EffectTest, TheCacheFileIsNamedAfterEffectSourceAndMacros) {
  Effect effect(context(), false);
  effect.rename(L"E");
  EXPECT_EQ(effect.getCacheFileName(L"data\\FX\\F.fx"), L"FXCache\\E_F.fxo");
  Zelvo::MacroSet own;
  own.entries = {{"A", "1"}, {"B", "0"}};
  effect.addMacros(own);
  EXPECT_EQ(effect.getCacheFileName(L"data\\FX\\F.fx"), L"FXCache\\E_F_(A_1_B_0).fxo");
  Zelvo::MacroSet merged;
  // The replaced macro moves to the end instead of keeping its place: A_1_B_0 becomes B_0_A_2. The
  // order is part of the file name, so a change to it would miss cache files already written.
  merged.entries = {{"A", "2"}};
  effect.addMacros(merged);
  EXPECT_EQ(effect.getCacheFileName(L"data\\FX\\F.fx"), L"FXCache\\E_F_(B_0_A_2).fxo")
      << "a later macro of a name replaces the earlier one";
  // The folder is static and so applies to all effects, not just this one, until it is set again.
  Effect::cacheFolder = L"";
  EXPECT_EQ(effect.getCacheFileName(L"data\\FX\\F.fx"), L"E_F_(B_0_A_2).fxo");
  // This effect was never built, so the call without an argument can only repeat the name worked
  // out for the last source given.
  EXPECT_EQ(effect.getCacheFileName(), L"E_F_(B_0_A_2).fxo");
}

// The cache is read without looking at the source, so a broken source
// still builds until its cache file is deleted.
TEST_F(EffectTest, AnExistingCacheFileIsUsedEvenWhenTheSourceChanged) {
  const XMLNode node =
      parse(LR"(<EFFECT NAME="Cached"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>)");
  Effect effect(context(), false);
  // The first build compiles the intact source and writes the cache file that the rebuilds below
  // live on.
  ASSERT_TRUE(effect.createFromNode(&node));
  EXPECT_TRUE(exists("FXCache/Cached_plain.fxo"));
  source("plain.fx", "float broken");
  ASSERT_TRUE(effect.reload()) << "read from the cache";
  // Only the switch changes here, not the name, so the reload finds the same cache file and the
  // broken source stays unnoticed.
  effect.setShaderDebugging(true);
  ASSERT_TRUE(effect.reload()) << "the switch is no part of the cache file's name";
  EXPECT_TRUE(boxes().empty());

  effect.deleteCacheFile();
  EXPECT_FALSE(exists("FXCache/Cached_plain.fxo"));
  EXPECT_FALSE(effect.reload()) << "compiled again, and the source is broken";
  // The effect from the last good build is not kept when a rebuild fails.
  EXPECT_EQ(effect.getD3DXEffect(), nullptr);
  EXPECT_FALSE(effect.reload()) << "a failed build cannot be reloaded";
  // Exactly one box, although reload was called twice: after the failure the second call returns
  // false without compiling again.
  EXPECT_EQ(boxes(), std::vector<std::wstring>{L"data\\FX\\plain.fx\nD3DXCreateEffectCompiler() "
                                               L"schlug fehl\neffect(1): error: ';' expected at "
                                               L"the end of the source\n"});
  const std::string log = effectLog();
  EXPECT_NE(log.find("Zelvo::Effect::createFromNode D3DXCreateEffectCompiler() failedCached"),
            std::string::npos)
      << log;
  // -2147467259 is the HRESULT 0x80004005, E_FAIL. One failed compilation leaves two log lines,
  // the compiler's and this one from creating the effect.
  EXPECT_NE(log.find("Zelvo::Effect::createFromNode D3DXCreateEffect() failed NAME: Cached "
                     "HRESULT: -2147467259"),
            std::string::npos)
      << log;
  EXPECT_FALSE(exists("FXCache/Cached_plain.fxo")) << "a failed compilation writes nothing";
}

// There are two ways to go without a cache file: PRE_COMPILE="0" for a single effect, and the
// static useCache for all of them. Either must be enough while the other still allows caching.
TEST_F(EffectTest, NoCacheFileWithoutPreCompileOrWithTheCacheOff) {
  struct Case {
    const wchar_t* node;
    bool useCache;
    const char* file;
  };
  const Case cases[] = {
      {LR"(<EFFECT NAME="Once" PRE_COMPILE="0"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>)", true,
       "FXCache/Once_plain.fxo"},
      {LR"(<EFFECT NAME="Off"><FILE FILENAME="data\FX\plain.fx"/></EFFECT>)", false,
       "FXCache/Off_plain.fxo"},
  };
  for (const Case& c : cases) {
    // Set in each row because the switch is static and would otherwise carry over from the row
    // before.
    Effect::useCache = c.useCache;
    Effect effect(context(), false);
    const XMLNode node = parse(c.node);
    EXPECT_TRUE(effect.createFromNode(&node));
    EXPECT_FALSE(exists(c.file)) << c.file;
  }
}

TEST_F(EffectTest, FailedBuildsAreReportedWithTheCompilersText) {
  // Each source fails at a different step: a missing include when the compiler is created, an
  // unknown function when the effect is compiled. Redefining a macro only draws a warning, which
  // must neither stop the build nor open a box.
  source("include.fx", "#include \"gone.fxh\"\n");
  source("unknown.fx", "technique T { pass { PixelShader = compile ps_2_0 Gone(); } }");
  source("warning.fx", "#define A 1\n#define A 2\ntechnique T { pass { } }");
  struct Case {
    const char* file;
    bool loaded;
    std::wstring box;  // empty: none
    std::string logLine;
  };
  // A source file that cannot be read is only logged, whereas compile errors also open a box with
  // the file, the failed call and the compiler's text.
  const Case cases[] = {
      {"include", false,
       L"data\\FX\\include.fx\nD3DXCreateEffectCompiler() schlug fehl\neffect(1): error: cannot "
       L"open include file 'gone.fxh'\n",
       "D3DXCreateEffectCompiler() failedinclude"},
      {"unknown", false,
       L"data\\FX\\unknown.fx\nCompileEffect() schlug fehl\neffect(1): error: function 'Gone' is "
       L"not defined\n",
       "CompileEffect() failedunknown"},
      {"missing", false, L"", "Zelvo::Effect::createFromNode File not loaded"},
      {"warning", true, L"", ""},
  };
  for (const Case& c : cases) {
    // Boxes pile up from row to row; without clearing them, the exact comparison below would also
    // see those of earlier rows.
    platform::win32::clearMessageBoxes();
    const std::string name(c.file);
    // Widening character by character is enough, as the names are plain ASCII. PRE_COMPILE is off,
    // so each row compiles its source and leaves no cache file.
    const XMLNode node = parse(L"<EFFECT NAME=\"" + std::wstring(name.begin(), name.end()) +
                               L"\" PRE_COMPILE=\"0\"><FILE FILENAME=\"data\\FX\\" +
                               std::wstring(name.begin(), name.end()) + L".fx\"/></EFFECT>");
    Effect effect(context(), false);
    EXPECT_EQ(effect.createFromNode(&node), c.loaded) << c.file;
    EXPECT_EQ(boxes(), c.box.empty() ? std::vector<std::wstring>{} : std::vector{c.box}) << c.file;
    EXPECT_NE(effectLog().find(c.logLine), std::string::npos) << c.file;
  }
}

// A build compiles the text of the file; a UTF-16 file is shorter as text
// than as bytes.
TEST_F(EffectTest, AUtf16SourceCompilesFromItsText) {
  // The byte order mark of little-endian UTF-16.
  std::string bytes = "\xFF\xFE";
  for (const char c : std::string(effect_test::kPlainSource)) {
    // Each ASCII character becomes two bytes, the second zero, so 100 characters make a file of
    // 202 bytes with the mark. Passing that size on as the text's length would send the compiler
    // past the end of the text.
    bytes += std::string{c, '\0'};
  }
  source("wide.fx", bytes);
  const XMLNode node =
      parse(LR"(<EFFECT NAME="Wide" PRE_COMPILE="0"><FILE FILENAME="data\FX\wide.fx"/></EFFECT>)");
  Effect effect(context(), false);
  EXPECT_TRUE(effect.createFromNode(&node));
  EXPECT_TRUE(boxes().empty());
}

TEST_F(EffectTest, ReloadBuildsFromTheLastNodeAndTellsItsListeners) {
  struct Listener : sigslot::has_slots<> {
    void onReloaded(Effect& e) { names.push_back(e.getName()); }
    std::vector<std::wstring> names;
  } listener;
  Effect effect(context(), false);
  // Connected before the first build, so that the empty list after it shows that nothing was
  // signalled.
  effect.reloaded.connect(&listener, &Listener::onReloaded);
  const XMLNode node = parse(kNode);
  ASSERT_TRUE(effect.createFromNode(&node));
  EXPECT_TRUE(listener.names.empty()) << "a first build is no reload";
  ASSERT_TRUE(effect.reload());
  EXPECT_EQ(listener.names, std::vector<std::wstring>{L"Plain"});
  // A rebuild that skipped the HANDLE_USERNAME children would list the parameter as g_View again,
  // and this lookup would give null.
  EXPECT_NE(effect.getParameterHandle(L"View"), nullptr) << "user names apply again";
}

// Every rebuild connects the effect to the device's signals again; the
// loss then reaches it several times, and the device still resets: the
// effect lets go of its default-pool texture.
TEST_F(EffectTest, TheDevicesLossReachesTheEffectHoweverOftenItWasBuilt) {
  Effect effect(context(), false);
  const XMLNode node = parse(kNode);
  ASSERT_TRUE(effect.createFromNode(&node));
  // Together with the first build this makes three, so the loss is signalled to the effect three
  // times; letting go of its resources repeatedly must do no harm.
  ASSERT_TRUE(effect.reload());
  ASSERT_TRUE(effect.reload());
  // A render target has to live in the default pool, and Direct3D 9 refuses to reset a device
  // while such a resource still exists.
  IDirect3DTexture9* target = nullptr;
  ASSERT_EQ(device()->CreateTexture(4, 4, 1, D3DUSAGE_RENDERTARGET, D3DFMT_A8R8G8B8,
                                    D3DPOOL_DEFAULT, &target, nullptr),
            D3D_OK);
  ASSERT_EQ(effect.getD3DXEffect()->SetTexture("g_Tex", target), D3D_OK);
  // The effect holds its own reference since SetTexture. Dropping this one leaves it the sole
  // owner, so the reset succeeds only if the effect releases the texture on loss.
  target->Release();
  // The scene is closed for the reset and opened again at the end, which leaves the device as the
  // test found it.
  device()->EndScene();
  ASSERT_TRUE(resetAfterLoss()) << "the effect still held its texture";
  ID3DXEffect* fx = effect.getD3DXEffect();
  UINT passes = 0;
  // Running a pass shows that the effect came back after the reset and did not merely let go of
  // its texture.
  ASSERT_EQ(fx->Begin(&passes, 0), D3D_OK);
  EXPECT_EQ(fx->BeginPass(0), D3D_OK);
  fx->EndPass();
  fx->End();
  device()->BeginScene();
}

}  // namespace
