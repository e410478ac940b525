/*
 * Evaluates the expression of an #if from its tokens in one pass, computing values while parsing
 * rather than building a tree. The ternary level calls the binary level, which climbs precedences
 * from a table and takes its operands from the unary and primary levels; parentheses lead back to
 * the top. Values are signed 64-bit throughout, with wrapping arithmetic done on the unsigned type
 * because signed overflow is undefined in C++. A false return passes up through the levels to the
 * caller, with the message in the shared error string.
 */
#include "platform/d3dx9/EffectCondition.h"

#include <array>
#include <cctype>
#include <limits>
#include <string_view>

namespace platform::d3dx9 {
namespace {

struct BinaryOperator {
  std::string_view text;
  int precedence;  // higher binds tighter
};

// Entries are matched against a token's whole text, so < and << cannot be confused and their order
// here does not matter.
constexpr std::array<BinaryOperator, 18> kBinary = {{
    {"||", 1},
    {"&&", 2},
    {"|", 3},
    {"^", 4},
    {"&", 5},
    {"==", 6},
    {"!=", 6},
    {"<", 7},
    {">", 7},
    {"<=", 7},
    {">=", 7},
    {"<<", 8},
    {">>", 8},
    {"+", 9},
    {"-", 9},
    {"*", 10},
    {"/", 10},
    {"%", 10},
}};

using U = std::uint64_t;

std::int64_t wrap(U v) {
  return static_cast<std::int64_t>(v);
}

bool parseInteger(std::string text, std::int64_t& value) {
  value = 0;
  // Suffixes are dropped before the base is known; none of these letters is a hex digit, so 0x1FUL
  // becomes 0x1F.
  while (!text.empty() &&
         (text.back() == 'u' || text.back() == 'U' || text.back() == 'l' || text.back() == 'L')) {
    text.pop_back();
  }
  int base = 10;
  std::size_t k = 0;
  if (text.size() > 1 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    base = 16;
    k = 2;
  } else if (text.size() > 1 && text[0] == '0') {
    base = 8;
    k = 1;
  }
  if (k >= text.size()) {
    return base == 8;  // "0"; "0x" and "" are no numbers
  }
  U result = 0;
  for (; k < text.size(); ++k) {
    const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[k])));
    int d = -1;
    if (c >= '0' && c <= '9') {
      d = c - '0';
    } else if (c >= 'a' && c <= 'f') {
      d = c - 'a' + 10;
    }
    // Refuses 08, whose digit is too large for octal, as well as 1.5, whose point is no digit.
    if (d < 0 || d >= base) {
      return false;
    }
    // Too large a number wraps modulo 2^64: 0xFFFFFFFFFFFFFFFF comes out as -1.
    result = result * static_cast<U>(base) + static_cast<U>(d);
  }
  value = wrap(result);
  return true;
}

class Parser {
 public:
  Parser(const std::vector<Token>& tokens, std::string& error) : tokens_(tokens), error_(error) {}

  bool run(std::int64_t& value) {
    if (tokens_.empty()) {
      return fail("#if without an expression");
    }
    if (!conditional(value)) {
      return false;
    }
    if (pos_ != tokens_.size()) {
      return fail("unexpected '" + tokens_[pos_].text + "' in #if");
    }
    return true;
  }

 private:
  bool fail(std::string message) {
    // The first message wins; a string that is not empty on entry is left as it is.
    if (error_.empty()) {
      error_ = std::move(message);
    }
    return false;
  }

  bool next(std::string_view s) {
    if (pos_ < tokens_.size() && tokens_[pos_].is(s)) {
      ++pos_;
      return true;
    }
    return false;
  }

  bool conditional(std::int64_t& value) {
    if (!binary(1, value)) {
      return false;
    }
    if (!next("?")) {
      return true;
    }
    // Each branch is itself a conditional, so chains group to the right: 1 ? 2 : 0 ? 3 : 4 gives
    // 2.
    std::int64_t a = 0, b = 0;
    if (!conditional(a)) {
      return false;
    }
    if (!next(":")) {
      return fail("':' expected in #if");
    }
    if (!conditional(b)) {
      return false;
    }
    value = value ? a : b;
    return true;
  }

  const BinaryOperator* binaryAt() const {
    // Tokens outside the table, such as a closing parenthesis or a question mark, end the binary
    // level and are left for its callers.
    if (pos_ >= tokens_.size() || tokens_[pos_].kind != TokenKind::Punctuator) {
      return nullptr;
    }
    for (const BinaryOperator& op : kBinary) {
      if (tokens_[pos_].text == op.text) {
        return &op;
      }
    }
    return nullptr;
  }

  bool binary(int minPrecedence, std::int64_t& value) {
    if (!unary(value)) {
      return false;
    }
    for (const BinaryOperator* op = binaryAt(); op && op->precedence >= minPrecedence;
         op = binaryAt()) {
      ++pos_;
      std::int64_t right = 0;
      // One level higher on the right makes equal operators group to the left: in 8 - 3 - 2 the
      // right side takes just the 3, and the loop then subtracts 2 to give 3.
      if (!binary(op->precedence + 1, right)) {
        return false;
      }
      if (!apply(op->text, value, right)) {
        return false;
      }
    }
    return true;
  }

  bool apply(std::string_view op, std::int64_t& a, std::int64_t b) {
    const U ua = static_cast<U>(a), ub = static_cast<U>(b);
    // C++ leaves shifts by 64 or more undefined, so the count keeps its low six bits: 1 << 65
    // gives 2.
    const unsigned shift = static_cast<unsigned>(ub & 63u);
    if ((op == "/" || op == "%") && b == 0) {
      return fail("division by zero in #if");
    }
    if (op == "||") {
      a = (a || b);
    } else if (op == "&&") {
      a = (a && b);
    } else if (op == "|") {
      a = wrap(ua | ub);
    } else if (op == "^") {
      a = wrap(ua ^ ub);
    } else if (op == "&") {
      a = wrap(ua & ub);
    } else if (op == "==") {
      a = (a == b);
    } else if (op == "!=") {
      a = (a != b);
    } else if (op == "<") {
      a = (a < b);
    } else if (op == ">") {
      a = (a > b);
    } else if (op == "<=") {
      a = (a <= b);
    } else if (op == ">=") {
      a = (a >= b);
    } else if (op == "<<") {
      a = wrap(ua << shift);
    } else if (op == ">>") {
      a = a >> shift;
    } else if (op == "+") {
      a = wrap(ua + ub);
    } else if (op == "-") {
      a = wrap(ua - ub);
    } else if (op == "*") {
      a = wrap(ua * ub);
    } else if (b == -1) {
      // Only / and % get this far, as the other operators were matched above. Dividing the lowest
      // value by -1 has no 64-bit result, so the negation wraps back to that value.
      a = op == "/" ? wrap(U{0} - ua) : 0;  // the one quotient that overflows
    } else if (op == "/") {
      a = a / b;
    } else {
      a = a % b;
    }
    return true;
  }

  // Nesting is bounded so that no line can exhaust the stack.
  bool unary(std::int64_t& value) {
    if (++depth_ > kMaxDepth) {
      return fail("#if expression nested too deeply");
    }
    const bool ok = unaryOperand(value);
    --depth_;
    return ok;
  }

  bool unaryOperand(std::int64_t& value) {
    if (next("-")) {
      if (!unary(value)) {
        return false;
      }
      value = wrap(U{0} - static_cast<U>(value));
      return true;
    }
    if (next("+")) {
      return unary(value);
    }
    if (next("!")) {
      if (!unary(value)) {
        return false;
      }
      value = !value;
      return true;
    }
    if (next("~")) {
      if (!unary(value)) {
        return false;
      }
      value = wrap(~static_cast<U>(value));
      return true;
    }
    return primary(value);
  }

  bool primary(std::int64_t& value) {
    if (pos_ >= tokens_.size()) {
      return fail("#if expression ends too early");
    }
    if (next("(")) {
      if (!conditional(value)) {
        return false;
      }
      return next(")") || fail("')' expected in #if");
    }
    const Token& t = tokens_[pos_++];
    if (t.kind == TokenKind::Identifier) {
      // Identifiers other than true count as 0, so macros have to be replaced before evaluation if
      // their values are to matter.
      value = t.text == "true" ? 1 : 0;
      return true;
    }
    if (t.kind == TokenKind::Number) {
      if (!parseInteger(t.text, value)) {
        return fail("'" + t.text + "' is not an integer");
      }
      return true;
    }
    return fail("unexpected '" + t.text + "' in #if");
  }

  static constexpr int kMaxDepth = 200;

  const std::vector<Token>& tokens_;
  std::string& error_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace

bool evaluateCondition(const std::vector<Token>& tokens, std::int64_t& value, std::string& error) {
  // Later steps write into value as they go, so after a false return it may hold part of a result.
  value = 0;
  Parser parser(tokens, error);
  return parser.run(value);
}

}  // namespace platform::d3dx9
