// The preprocessor in front of the effect compiler: macros, conditionals,
// includes through the caller's include object, and the errors it reports
// with their file and line.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3dx9/EffectPreprocessor.h>
#include <tests/platform/d3dx9/EffectTestSupport.h>

namespace {

using effect_test::MemoryInclude;

// Runs small effect sources through preprocessEffect and compares the success flag, the tokens
// written back as text, and the message text. The tests reach it through preprocess, which
// completes the caller's macro list and packs the three results into one Outcome. Tables of cases
// hold a source next to its exact expected text or message, so a new rule usually needs just one
// more row. Where a source includes others, a MemoryInclude serves them by name and records what
// was opened and closed. In the expected text a single space parts the tokens of a line, whatever
// spacing the source had.
struct Outcome {
  bool ok = false;
  std::string text;      // the tokens, one line per source line
  std::string messages;  // errors and warnings
};

// Takes the macros by value because the list is extended here before its address is handed on.
Outcome preprocess(const std::string& source, std::vector<D3DXMACRO> macros = {},
                   ID3DXInclude* include = nullptr) {
  // The pointer passed below carries no count, so a null name marks the end of the list. With the
  // default empty list this entry is the whole array.
  macros.push_back({nullptr, nullptr});
  platform::d3dx9::PreprocessedSource out;
  Outcome run;
  run.ok = platform::d3dx9::preprocessEffect(source, macros.data(), include, out, run.messages);
  run.text = platform::d3dx9::tokensToText(out.tokens);
  return run;
}

TEST(EffectPreprocessor, ExpandsMacrosAndKeepsTheLinesApart) {
  struct Case {
    const char* name;
    std::string source;
    std::vector<D3DXMACRO> macros;
    std::string text;
  };
  // In the call over several lines, the expansion lands on the line where the macro's name stands,
  // while the semicolon keeps its own, hence the break before it. In the #elif chain A is 2: 2 * 3
  // != 6 is false, B is undefined and 2 << 2 is 8, so "two" is chosen.
  const Case cases[] = {
      {"object-like", "#define N 4\nfloat a[N];", {}, "float a [ 4 ] ;"},
      {"function-like, nested",
       "#define SQ(x) ((x)*(x))\n#define TWICE(y) SQ(y)+SQ(y)\nf = TWICE(a+1);",
       {},
       "f = ( ( a + 1 ) * ( a + 1 ) ) + ( ( a + 1 ) * ( a + 1 ) ) ;"},
      {"a call over several lines",
       "#define ADD(a, b) a + b\nx = ADD(1,\n 2);",
       {},
       "x = 1 + 2\n;"},
      {"stringize and paste",
       "#define STR(x) #x\n#define CAT(a, b) a##b\nstring s = STR(hi \"you\");\nfloat CAT(g_, "
       "Light);",
       {},
       "string s = \"hi \\\"you\\\"\" ;\nfloat g_Light ;"},
      {"pasting an empty argument",
       "#define CAT(a, b) a##b\nfloat CAT(, x) CAT(y, );",
       {},
       "float x y ;"},
      {"a macro naming itself stops", "#define X X + 1\nint y = X;", {}, "int y = X + 1 ;"},
      {"a name without its parentheses", "#define F(a) a\nint F;", {}, "int F ;"},
      {"undef", "#define A 1\n#undef A\nint A;", {}, "int A ;"},
      {"the caller's macros",
       "#if USE_FOG == 1 && defined(EMPTY)\nfog EMPTY;\n#endif",
       {{"USE_FOG", "1"}, {"EMPTY", nullptr}},
       "fog ;"},
      {"#elif chains",
       "#define A 2\n#if A * 3 != 6\none\n#elif !defined B && (A << 2) == "
       "8\ntwo\n#else\nthree\n#endif",
       {},
       "two"},
      {"#ifdef and #ifndef", "#ifdef A\na\n#endif\n#ifndef A\nnot_a\n#endif", {}, "not_a"},
      {"skipped parts are not read", "#if 0\n#bogus\n#if 1\nx\n#endif\n#else\ny\n#endif", {}, "y"},
      {"continuations and comments",
       "#define LONG 1 + \\\n 2\nint v = LONG; // gone\n/* a comment\n over lines */ int w;",
       {},
       "int v = 1 + 2 ;\nint w ;"},
      {"pragma and line are accepted",
       "#pragma pack_matrix(row_major)\n#line 10\nint a;",
       {},
       "int a ;"},
  };
  for (const Case& c : cases) {
    const Outcome run = preprocess(c.source, c.macros);
    // The text is still compared after a failure here, so one run shows the messages and the wrong
    // tokens together.
    EXPECT_TRUE(run.ok) << c.name << ": " << run.messages;
    EXPECT_EQ(run.text, c.text) << c.name;
  }
}

TEST(EffectPreprocessor, ReportsErrorsWithTheirFileAndLine) {
  // The second line of bad.fxh is the faulty one, which shows that lines count from the start of
  // the include. self.fxh includes itself, so just the nesting limit ends it.
  MemoryInclude include({{"bad.fxh", "float a;\n#bogus"}, {"self.fxh", "#include \"self.fxh\""}});
  struct Case {
    std::string source;
    std::string message;
  };
  const Case cases[] = {
      {"float a;\n#include \"missing.fxh\"",
       "effect(2): error: cannot open include file 'missing.fxh'\n"},
      {"#include \"bad.fxh\"", "bad.fxh(2): error: unknown directive #bogus\n"},
      {"#include \"self.fxh\"", "self.fxh(1): error: #include nested too deeply\n"},
      {"#include", "effect(1): error: #include expects \"file\" or <file>\n"},
      {"float a;\n#if 1\nfloat b;", "effect(2): error: #if without #endif\n"},
      {"\n\n#endif", "effect(3): error: #endif without #if\n"},
      {"#if 1\n#else\n#elif 1\n#endif", "effect(3): error: #elif after #else\n"},
      {"#define F(a) a\nF(1, 2)", "effect(2): error: macro 'F' takes 1 arguments, 2 given\n"},
      {"#define F(a) a\n\nF(1", "effect(3): error: unterminated call of macro 'F'\n"},
      {"#define F(a) #b", "effect(1): error: '#' is not followed by a parameter of macro 'F'\n"},
      {"#define F(a, a) a", "effect(1): error: malformed parameter list of macro 'F'\n"},
      {"#define CAT(a, b) a##b\nCAT(+, /)",
       "effect(2): error: pasting '+' and '/' does not give a token\n"},
      {"\n#error stop here", "effect(2): error: #error stop here\n"},
      {"#if 1 / (2 - 2)\n#endif", "effect(1): error: division by zero in #if\n"},
      {"#if 1.5\n#endif", "effect(1): error: '1.5' is not an integer\n"},
      {"#if (1\n#endif", "effect(1): error: ')' expected in #if\n"},
      {"\n/* open", "effect(2): error: unterminated comment\n"},
      {"string s = \"open;", "effect(1): error: unterminated string\n"},
  };
  for (const Case& c : cases) {
    const Outcome run = preprocess(c.source, {}, &include);
    EXPECT_FALSE(run.ok) << c.source;
    EXPECT_EQ(run.messages, c.message) << c.source;
  }
  // The opened list also holds the attempt at missing.fxh, hence the one less. Includes left
  // because of an error inside them count as closed as well.
  EXPECT_EQ(include.closed, static_cast<int>(include.opened.size()) - 1)
      << "every include that opened is closed, the missing one is not";

  // A macro of the caller stands on no source line, so its message carries the name "effect"
  // without a number.
  const Outcome badName = preprocess("", {{"1X", "2"}});
  EXPECT_FALSE(badName.ok);
  EXPECT_EQ(badName.messages, "effect: error: invalid macro name '1X'\n");
}

TEST(EffectPreprocessor, IncludesGoThroughTheCallersIncludeObject) {
  MemoryInclude include({{"common.fxh", "#include <inner.fxh>\nfloat fromCommon;"},
                         {"inner.fxh", "#define FROM_INNER 1\n"}});
  // FROM_INNER is defined two includes down and tested back in the outer source, so definitions
  // must outlive the include that made them.
  const Outcome run =
      preprocess("#include \"common.fxh\"\n#if FROM_INNER\nint seen;\n#endif", {}, &include);
  ASSERT_TRUE(run.ok) << run.messages;
  EXPECT_EQ(run.text, "float fromCommon ;\nint seen ;");
  ASSERT_EQ(include.opened.size(), 2u);
  EXPECT_EQ(include.opened[0].name, "common.fxh");
  EXPECT_EQ(include.opened[0].type, D3DXINC_LOCAL);
  EXPECT_EQ(include.opened[0].parent, nullptr) << "the source itself is no include's data";
  EXPECT_EQ(include.opened[1].name, "inner.fxh");
  EXPECT_EQ(include.opened[1].type, D3DXINC_SYSTEM);
  // The parent is compared by address: the include object must receive the very data pointer it
  // gave out for common.fxh, not a copy of the text.
  EXPECT_EQ(include.opened[1].parent, include.file("common.fxh").data());
  EXPECT_EQ(include.closed, 2);
}

TEST(EffectPreprocessor, ARedefinitionWarnsAndTheLaterOneCounts) {
  const Outcome run = preprocess("#define A 1\n#define A 1\n#define A 2\nint x = A;");
  EXPECT_TRUE(run.ok);
  EXPECT_EQ(run.messages, "effect(3): warning: macro 'A' redefined\n");
  EXPECT_EQ(run.text, "int x = 2 ;");
}

TEST(EffectPreprocessor, RunawayMacrosFailInsteadOfFillingTheMemory) {
  std::string source = "#define M0 x x\n";
  // Every macro names the one before it twice, so the expansion doubles at each step: M0 gives 2
  // tokens, M1 gives 4, and M39 would give 2^40. A limit has to stop it long before that.
  for (int k = 1; k < 40; ++k) {
    source += "#define M" + std::to_string(k) + " M" + std::to_string(k - 1) + " M" +
              std::to_string(k - 1) + "\n";
  }
  source += "M39";
  const Outcome run = preprocess(source);
  EXPECT_FALSE(run.ok);
  EXPECT_NE(run.messages.find("is too large"), std::string::npos) << run.messages;
}

}  // namespace
