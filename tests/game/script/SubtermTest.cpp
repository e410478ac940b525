/*
 * Turns term texts into trees and checks the values they give, the tokens the nodes keep and the
 * log lines for texts that cannot be read. Most tests go through value(), which tokenizes and
 * evaluates in one step. Everything after the splitting operator becomes its right side, so many
 * expected values differ from ordinary arithmetic. The last tests cover foreign locales, which are
 * process-wide state, and extreme nesting.
 */
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/Retained.h>
#include <game/script/Subterm.h>
#include <tests/core/LogFolder.h>

namespace {

using TimeManagement::Subterm;

// The holder takes over the reference that tokenize returns, so callers release nothing.
Zelvo::Retained<Subterm> term(const std::wstring& text) {
  return Zelvo::Retained<Subterm>::adopt(Subterm::tokenize(text));
}

double value(const std::wstring& text, const std::vector<float>& variables = {5.0f, 7.0f}) {
  return term(text)->evaluate(variables);
}

std::string narrow(const std::wstring& text) {
  return std::string(text.begin(), text.end());
}

TEST(Subterm, EvaluatesTheGrammarAsLevelDataIsWrittenAgainstIt) {
  // Chains group to the right: 10 - 2 - 3 is 10 - (2 - 3) = 11, and 8 / 4 / 2 is 8 / (4 / 2) = 4.
  // A leading minus has an empty left side that counts as 0, so -5 is 0 - 5. A function at the
  // start takes the whole text, and what follows its bracket is dropped: cos[ 0 ] * 2 gives 1,
  // while the parentheses in ( cos[ 0 ] ) * 2 let the operator split and give 2.
  const struct {
    const wchar_t* text;
    double expected;
  } cases[] = {
      // One precedence level: the first operator outside parentheses splits.
      {L"", 0},
      {L"( )", 0},
      {L"( ( ) )", 0},
      {L"-5", -5},
      {L"2 * -3", -6},
      {L"(1+2)*3", 9},
      {L"1 + 2 * 3", 7},
      {L"2 * 3 + 1", 8},
      {L"2*3+1", 8},
      {L"10 - 2 - 3", 11},
      {L"8 / 4 / 2", 4},
      {L"( 2 * 3 ) + 1", 7},
      {L"((2 * 3)) + 1", 7},
      // Lists without an operator outside parentheses.
      {L"1 2", 0},
      {L"( 1 + 2 ) ( 3 )", 0},
      {L"1 ) + 2", 0},
      // Variables of [5, 7].
      {L"VAR0", 5},
      {L"VAR1", 7},
      {L"VAR2", 0},
      {L"VAR 1", 0},
      {L"VAR", 0},
      {L"VARx", 0},
      {L"VAR0 * 10 + VAR1", 85},  // 5 * (10 + 7)
      // Infix words, exact and case-sensitive.
      {L"3 MIN 5", 3},
      {L"3 MAX 5", 5},
      {L"5 MIN 3", 3},
      {L"5 MAX 3", 5},
      {L"7 MOD 3", 1},
      {L"-7 MOD 3", -1},  // 0 - (7 MOD 3)
      {L"3 min 5", 0},
      // Functions: their name touches the bracket; they stand last or in parentheses.
      {L"sin[ 0 ]", 0},
      {L"cos[ 0 ]", 1},
      {L"cos[0]", 1},
      {L"2 * cos[ 0 ]", 2},
      {L"cos[ 0 ] * 2", 1},
      {L"( cos[ 0 ] ) * 2", 2},
      {L"acos[ cos[ 0 ] ]", 0},
      {L"asin[ 1 ] * 2", std::asin(1.0)},
      {L"cos [ 0 ]", 0},
      {L"cos[ 0", 1},
      // Numbers.
      {L"2.5", 2.5},
      {L"1e3", 1000},
      {L"1e-3", -2},  // "1e" - 3: the minus stands alone
      {L"4abc", 4},
      {L"abc", 0},
  };
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(value(c.text), c.expected) << narrow(c.text);
  }
}

TEST(Subterm, LoneOperatorsAndOpenersReadZero) {
  for (const wchar_t* text : {L"+", L"MIN", L"sin[", L"(", L")", L"]", L"( + )", L"sin[ ]"}) {
    EXPECT_EQ(value(text), 0.0) << narrow(text);
  }
}

TEST(Subterm, OperandsAreNotCheckedSoDivisionsByZeroGiveInfinitiesAndNaN) {
  EXPECT_EQ(value(L"1 / 0"), std::numeric_limits<double>::infinity());
  // The minus splits first, so this is 0 - (1 / 0), not a negative number divided by zero.
  EXPECT_EQ(value(L"-1 / 0"), -std::numeric_limits<double>::infinity());
  EXPECT_TRUE(std::isnan(value(L"0 / 0")));
  EXPECT_TRUE(std::isnan(value(L"1 MOD 0")));
  EXPECT_TRUE(std::isnan(value(L"asin[ 2 ]")));
  // Comparisons with NaN take the left side.
  EXPECT_TRUE(std::isnan(value(L"( 0 / 0 ) MIN 1")));
  EXPECT_EQ(value(L"1 MIN ( 0 / 0 )"), 1.0);
  EXPECT_EQ(value(L"1 MAX ( 0 / 0 )"), 1.0);
}

TEST(Subterm, TheTreeKeepsItsTokens) {
  // Parentheses leave no node of their own: the right child of the product is the sum itself.
  const Zelvo::Retained<Subterm> root = term(L"2 * ( VAR0 + 1 )");
  EXPECT_EQ(root->getToken(), L"*");
  EXPECT_EQ(root->getLeft()->getToken(), L"2");
  const Subterm* sum = root->getRight();
  EXPECT_EQ(sum->getToken(), L"+");
  EXPECT_EQ(sum->getLeft()->getToken(), L"VAR0");
  const Zelvo::Retained<Subterm> function = term(L"sin[ 1 ] + 2");
  EXPECT_EQ(function->getToken(), L"sin[");
  // The "+ 2" after the closing bracket is not kept anywhere in the tree.
  EXPECT_EQ(function->getRight(), nullptr);
}

TEST(Subterm, NumbersReadTheSameWhateverTheLocale) {
  // A comma as the decimal mark for C++ streams, and for the C runtime where
  // such a locale is installed.
  struct Comma : std::numpunct<wchar_t> {
    wchar_t do_decimal_point() const override { return L','; }
  };
  // The new locale owns the facet and deletes it with its last copy.
  const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new Comma));
  // Copied into a string because a later setlocale call may overwrite the buffer it returned.
  const std::string previousC = std::setlocale(LC_ALL, nullptr);
  for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8"}) {
    // A null result means the locale is not installed and leaves the current one in place, so the
    // loop stops at the first that works.
    if (std::setlocale(LC_ALL, name)) {
      break;
    }
  }
  EXPECT_DOUBLE_EQ(value(L"1.5 + 1"), 2.5);
  // The comma ends the number even when the locale calls it the decimal mark, so only the 1 is
  // read.
  EXPECT_DOUBLE_EQ(value(L"1,5"), 1.0);
  // The checks above are EXPECTs, which carry on after a failure, so both locales are put back for
  // later tests either way.
  std::setlocale(LC_ALL, previousC.c_str());
  std::locale::global(previous);
}

TEST(Subterm, ATermThatCannotBeReadAsWrittenIsNamedInTheLog) {
  testing_support::LogFolder logs;
  for (const wchar_t* text : {L"VAR0 * ( 2", L"VAR", L"3 apples", L"MOD", L"sin[ 1"}) {
    // The term is only built, never evaluated: the log lines come from reading the text.
    term(text);
  }
  term(L"2 * ( ( cos[ 0 ] ) - 1 ) / VAR1 MOD 3");  // sound
  const std::string log = logs.log("logfile.log");
  EXPECT_NE(log.find("\"VAR0 * ( 2\" reads 0 where it has no operator outside parentheses"),
            std::string::npos)
      << log;
  EXPECT_NE(log.find("\"VAR\" reads 0 where it has a variable without an index"),
            std::string::npos);
  EXPECT_NE(log.find("\"3 apples\" reads 0"), std::string::npos);
  EXPECT_NE(log.find("\"MOD\" reads 0 where it has an operator without operands"),
            std::string::npos);
  EXPECT_NE(log.find("\"sin[ 1\" reads 0 where it has a function without its closing bracket"),
            std::string::npos);
  EXPECT_EQ(log.find("cos[ 0 ] - 1"), std::string::npos);
}

TEST(Subterm, HostileNestingNeitherExhaustsTheStackNorHangs) {
  // Deep parentheses are stripped in a loop; a long chain of operators
  // nests one node per operator and is cut at a depth no formula reaches.
  EXPECT_EQ(value(std::wstring(100000, L'(') + L"4" + std::wstring(100000, L')')), 4.0);
  std::wstring chain = L"1";
  for (int i = 0; i < 2000; ++i) {
    chain += L" + 1";
  }
  const double sum = value(chain);
  // Uncut, the chain would give 2001. A smaller sum shows that the depth limit took effect, and
  // the lower bound that it leaves room for long formulas.
  EXPECT_GE(sum, 200.0);
  EXPECT_LT(sum, 2001.0);
  std::wstring functions;
  for (int i = 0; i < 2000; ++i) {
    functions += L"cos[ ( ";
  }
  // No bracket is closed here, and the value depends on where the nesting is cut. Any cosine lies
  // within -1 and 1, and a NaN would fail the comparison.
  EXPECT_LE(std::abs(value(functions + L"0")), 1.0);
}

}  // namespace
