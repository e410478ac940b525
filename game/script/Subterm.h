#pragma once
// A formula of level data (an object's depth, the value a HUD element shows):
// an expression tree built once from text and evaluated against a list of
// numbers, the variables "VAR0", "VAR1", ...
//
//   Subterm* depth = Subterm::tokenize(L"VAR0 * 10 + 5");   // one reference, ours
//   double d = depth->evaluate({2.0f});                       // 2 * (10 + 5) = 30
//   depth->release();
//
// The language, as level data is written against it:
//  - tokens are separated by blanks; "(", ")", "+", "-", "*", "/" and "]"
//    stand alone wherever they are written, "[" ends the word before it, so
//    a function is its name touching the bracket: "sin[ VAR0 ]";
//  - numbers (read without regard to the process locale), "VAR" followed by
//    an index, the infix operators + - * / MIN MAX MOD and the functions
//    sin[ cos[ asin[ acos[ (radians);
//  - ONE precedence level: a list is split at its first operator outside
//    parentheses, so operators group to the right: "2 * 3 + 1" is 2 * (3 + 1),
//    "10 - 2 - 3" is 10 - (2 - 3); a missing side is 0, so "-5" is 0 - 5;
//  - a function stands last in its list or inside parentheses: after its
//    closing bracket the rest of the list is dropped.
// Whatever the text, a tree comes out: what cannot be read counts as 0, and
// tokenize writes one warning per term that has such a part. No operand is
// checked, so a division by zero gives an infinity or NaN.
//
// A node owns one reference on each child; releasing the root frees the
// tree. Trees never change after they are built.

#include <span>
#include <string>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>

namespace TimeManagement {

class Subterm : public Zelvo::NamedObject {
 public:
  // Builds the tree of `text` (the root has one reference, the caller's);
  // a term that cannot be read as written is named in one warning line.
  static Subterm* tokenize(const std::wstring& text);

  // The tree of one token list.
  explicit Subterm(std::vector<std::wstring> tokens);
  Subterm(const Subterm&) = delete;
  Subterm& operator=(const Subterm&) = delete;
  ~Subterm() override = default;

  // Fills this node from the token list, in place of what it held.
  void parse(std::vector<std::wstring> tokens);

  // The value for these variables; an index the list does not have reads 0.
  double evaluate(const std::vector<float>& variables) const;

  // The operator, function, number or variable of this node; empty where
  // the list had no operator to split at.
  const std::wstring& getToken() const { return token_; }
  const Subterm* getLeft() const { return left_.get(); }
  const Subterm* getRight() const { return right_.get(); }

 private:
  // What evaluate does with the node, decided once from its token.
  enum class Kind { Constant, Variable, Sin, Cos, Asin, Acos, Add, Sub, Mul, Div, Min, Max, Mod };

  // What a parse leaves to report: the first problem met, if any.
  struct Notes {
    std::wstring problem;
    void note(const wchar_t* what) {
      if (problem.empty()) {
        problem = what;
      }
    }
  };

  using Tokens = std::span<const std::wstring>;

  Subterm(Tokens tokens, Notes& notes, int depth);
  void parse(Tokens tokens, Notes& notes, int depth);
  // Makes this node a leaf, or an operator or function node with children.
  void setLeaf(std::wstring token, Notes& notes);
  void setOperator(const std::wstring& token);

  std::wstring token_;
  Zelvo::Retained<Subterm> left_;
  Zelvo::Retained<Subterm> right_;
  Kind kind_ = Kind::Constant;
  // A constant's value, a variable's index.
  double constant_ = 0.0;
  std::size_t index_ = 0;
};

}  // namespace TimeManagement
