/*
 * Turns formula text into a tree of nodes and computes its value for a list of variables. The text
 * is cut into tokens, and parse works on spans of that one vector: it peels outer parentheses,
 * splits at the first operator or function at level 0 and builds the operands the same way, one
 * level deeper. Nodes copy the token they keep, so the vector has to outlive just the parse. One
 * Notes object goes down the whole recursion and keeps the first problem, which tokenize logs.
 * evaluate walks the finished tree without changing it.
 */
#include "game/script/Subterm.h"

#include <cmath>
#include <utility>

#include <core/LogModule.h>
#include <platform/crt/NumberText.h>

namespace TimeManagement {

namespace {

// Far beyond any formula of a level; a tree this deep comes only from
// broken or hostile data, which must not exhaust the stack.
constexpr int kMaxDepth = 256;

constexpr std::wstring_view kVariablePrefix = L"VAR";

// Each of these stands alone as a token wherever it is written.
bool standsAlone(wchar_t c) {
  return c == L'(' || c == L')' || c == L'+' || c == L'-' || c == L'*' || c == L'/' || c == L']';
}

std::vector<std::wstring> splitAtBlanks(const std::wstring& text) {
  std::vector<std::wstring> tokens;
  std::wstring token;
  // Empty words are not stored, so runs of blanks leave no tokens. The clear gives the moved-from
  // string a known empty state before the next word.
  const auto flush = [&] {
    if (!token.empty()) {
      tokens.push_back(std::move(token));
      token.clear();
    }
  };
  for (const wchar_t c : text) {
    if (c == L' ') {
      flush();
    } else if (standsAlone(c)) {
      flush();
      tokens.emplace_back(1, c);
    } else {
      token.push_back(c);
      // The bracket stays part of the word it ends: "sin[VAR0]" becomes "sin[", "VAR0", "]", which
      // is the spelling isFunction compares with.
      if (c == L'[') {
        flush();
      }
    }
  }
  flush();
  return tokens;
}

// The list without the parentheses around the whole of it, as often as
// they are there; "( 1 ) + ( 2 )" keeps its own, as its first one closes
// early. An unbalanced "(" closes nowhere, so it counts as enclosing.
std::span<const std::wstring> withoutEnclosingParentheses(std::span<const std::wstring> tokens) {
  if (tokens.empty() || tokens.front() != L"(") {
    return tokens;
  }
  // Where each "(" closes: the ")" that brings the depth counted from it
  // back to 0.
  constexpr std::size_t kNowhere = static_cast<std::size_t>(-1);
  std::vector<std::size_t> closes(tokens.size(), kNowhere);
  std::vector<std::size_t> open;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    if (tokens[i] == L"(") {
      open.push_back(i);
    } else if (tokens[i] == L")" && !open.empty()) {
      closes[open.back()] = i;
      open.pop_back();
    }
  }
  std::size_t first = 0;
  std::size_t end = tokens.size();
  // "( ( 1 ) )" loses both pairs and leaves "1"; "( )" leaves an empty list. A close can lie
  // beyond end - 1 once an unbalanced "(" has been peeled: in "( ( ( 1 ) )" the second "(" closes
  // at 5 while end - 1 is already 4, hence >= and not ==.
  while (end - first >= 2 && tokens[first] == L"(" && tokens[end - 1] == L")" &&
         (closes[first] == kNowhere || closes[first] >= end - 1)) {
    ++first;
    --end;
  }
  return tokens.subspan(first, end - first);
}

bool isFunction(const std::wstring& token) {
  return token == L"sin[" || token == L"cos[" || token == L"asin[" || token == L"acos[";
}

bool isBinaryOperator(const std::wstring& token) {
  return token == L"+" || token == L"-" || token == L"*" || token == L"/" || token == L"MIN" ||
         token == L"MAX" || token == L"MOD";
}

// The token after a function's argument: its matching "]", or the end of
// the list. Nested functions open brackets of their own.
std::size_t closingBracket(std::span<const std::wstring> tokens, std::size_t opener) {
  // Starts at 1 for the opener itself. In "sin[ cos[ VAR0 ] ]" the "cos[" raises it to 2, the "]"
  // at 3 lowers it to 1 and the one at 4 to 0, so 4 is returned.
  int open = 1;
  for (std::size_t i = opener + 1; i < tokens.size(); ++i) {
    if (isFunction(tokens[i])) {
      ++open;
    } else if (tokens[i] == L"]" && --open == 0) {
      return i;
    }
  }
  return tokens.size();
}

}  // namespace

Subterm* Subterm::tokenize(const std::wstring& text) {
  Notes notes;
  const std::vector<std::wstring> tokens = splitAtBlanks(text);
  auto* root = new Subterm(Tokens(tokens), notes, 0);
  if (!notes.problem.empty()) {
    Zelvo::globalLog().write(
        Zelvo::LogLevel::Notable, Zelvo::LogType::Warning,
        L"Subterm: \"" + text + L"\" reads 0 where it has " + notes.problem + L"\n");
  }
  return root;
}

Subterm::Subterm(std::vector<std::wstring> tokens) {
  parse(std::move(tokens));
}

Subterm::Subterm(Tokens tokens, Notes& notes, int depth) {
  parse(tokens, notes, depth);
}

// Problems found on this way in are dropped with the local Notes; the warning line is written by
// tokenize.
void Subterm::parse(std::vector<std::wstring> tokens) {
  Notes notes;
  parse(Tokens(tokens), notes, 0);
}

// Clears the node first, so that one already filled can be parsed again. index_ may keep an old
// value, as it is read for Kind::Variable alone and setLeaf sets it there.
void Subterm::parse(Tokens tokens, Notes& notes, int depth) {
  token_.clear();
  left_.reset();
  right_.reset();
  kind_ = Kind::Constant;
  constant_ = 0.0;
  tokens = withoutEnclosingParentheses(tokens);
  if (tokens.empty()) {
    setLeaf(L"0", notes);
    return;
  }
  if (tokens.size() == 1) {
    setLeaf(tokens.front(), notes);
    return;
  }
  // Single tokens have returned above, so a leaf is still read at the limit. Operators group to
  // the right, so a flat sum goes one level deeper per operator: its 257th operator is the first
  // that is not read.
  if (depth >= kMaxDepth) {
    notes.note(L"a part nested too deeply");
    setLeaf(L"0", notes);
    return;
  }
  // adopt takes over the reference the new node starts with. An empty range is allowed and becomes
  // the leaf "0" without a note; that is how "2*-3" works: 2 * (0 - 3) = -6.
  const auto part = [&](std::size_t from, std::size_t to) {
    return Zelvo::Retained<Subterm>::adopt(
        new Subterm(tokens.subspan(from, to - from), notes, depth + 1));
  };
  int level = 0;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    const std::wstring& token = tokens[i];
    if (token == L")") {
      --level;
    } else if (token == L"(") {
      ++level;
    } else if (level != 0) {
      // Operators and functions inside parentheses belong to a deeper list and are left for the
      // child that receives it.
      continue;
    } else if (isBinaryOperator(token)) {
      left_ = part(0, i);
      right_ = part(i + 1, tokens.size());
      setOperator(token);
      return;
    } else if (isFunction(token)) {
      // Brackets do not change level, but a function is met before anything in its argument: "sin[
      // VAR0 + 1 ]" becomes a sin[ node over "VAR0 + 1", not a split at "+".
      const std::size_t close = closingBracket(tokens, i);
      if (close == tokens.size()) {
        notes.note(L"a function without its closing bracket");
      } else if (close + 1 < tokens.size()) {
        notes.note(L"words after a function's closing bracket");
      }
      left_ = part(i + 1, close);
      setOperator(token);
      return;
    }
  }
  // Reached with two or more tokens, such as "1 2". The node stays the constant 0 with an empty
  // token, as set at the top.
  notes.note(L"no operator outside parentheses");
}

// The table has to name every word that isBinaryOperator and isFunction accept. A word missing
// here would leave the node a Constant, and its operands would not be evaluated.
void Subterm::setOperator(const std::wstring& token) {
  static const std::pair<const wchar_t*, Kind> kinds[] = {
      {L"+", Kind::Add},    {L"-", Kind::Sub},      {L"*", Kind::Mul},      {L"/", Kind::Div},
      {L"MIN", Kind::Min},  {L"MAX", Kind::Max},    {L"MOD", Kind::Mod},    {L"sin[", Kind::Sin},
      {L"cos[", Kind::Cos}, {L"asin[", Kind::Asin}, {L"acos[", Kind::Acos},
  };
  token_ = token;
  for (const auto& [word, kind] : kinds) {
    if (token == word) {
      kind_ = kind;
    }
  }
}

void Subterm::setLeaf(std::wstring token, Notes& notes) {
  token_ = std::move(token);
  kind_ = Kind::Constant;
  if (token_.starts_with(kVariablePrefix)) {
    std::size_t digits = 0;
    const std::int32_t index = platform::crt::parseInt32(
        std::wstring_view(token_).substr(kVariablePrefix.size()), 10, &digits);
    // "VAR12" gives index 12. "VAR" alone or a negative index stays a constant 0; the sign is
    // checked before the cast, which would turn -1 into a huge index.
    if (digits > 0 && index >= 0) {
      kind_ = Kind::Variable;
      index_ = static_cast<std::size_t>(index);
    } else {
      notes.note(L"a variable without an index");
    }
    return;
  }
  if (isBinaryOperator(token_) || isFunction(token_)) {
    notes.note(L"an operator without operands");
    return;
  }
  std::size_t consumed = 0;
  constant_ = platform::crt::parseDouble(token_, &consumed);
  if (consumed == 0) {
    notes.note(L"a word that is no number");
  } else if (consumed < token_.size()) {
    notes.note(L"a number followed by other characters");
  }
}

double Subterm::evaluate(const std::vector<float>& variables) const {
  const auto value = [&variables](const Zelvo::Retained<Subterm>& part) {
    return part ? part->evaluate(variables) : 0.0;
  };
  switch (kind_) {
    case Kind::Constant:
      return constant_;
    case Kind::Variable:
      return index_ < variables.size() ? static_cast<double>(variables[index_]) : 0.0;
    case Kind::Sin:
      return std::sin(value(left_));
    case Kind::Cos:
      return std::cos(value(left_));
    case Kind::Asin:
      return std::asin(value(left_));
    case Kind::Acos:
      return std::acos(value(left_));
    case Kind::Add:
      return value(left_) + value(right_);
    case Kind::Sub:
      return value(left_) - value(right_);
    case Kind::Mul:
      return value(left_) * value(right_);
    case Kind::Div:
      return value(left_) / value(right_);
    case Kind::Min: {
      const double a = value(left_);
      const double b = value(right_);
      // With a NaN on either side the comparison is false and the left value is returned; MAX
      // below does the same.
      return a > b ? b : a;
    }
    case Kind::Max: {
      const double a = value(left_);
      const double b = value(right_);
      return b > a ? b : a;
    }
    case Kind::Mod:
      // The result has the sign of the left operand: VAR0 MOD 3 is -1 for VAR0 = -7.
      return std::fmod(value(left_), value(right_));
  }
  return 0.0;
}

}  // namespace TimeManagement
