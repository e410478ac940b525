/*
 * Turns preprocessed tokens into parameters, techniques and function records with a
 * recursive-descent parser that looks at most two tokens ahead. readDeclarations clears the
 * result, copies the tokens and runs the reader, which chooses a parse method by the leading
 * keyword. When a construct is malformed, a message is written and false travels up through the
 * callers, so the result may be left partly filled. The methods share one token position, the
 * structures read so far and the parameter names read so far, which makes source order matter: a
 * structure has to be complete before a declaration can use it.
 */
#include "platform/d3dx9/EffectDeclarations.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <set>

#include <platform/d3dx9/EffectStates.h>

namespace platform::d3dx9 {
namespace {

// With at most 16 components per element, a number array holds no more than 16 * 65536 = 1048576
// values, below kMaxValues. Only structures can go over that limit.
constexpr std::uint32_t kMaxElements = 65536;
// Bounds the recursion of numbers(), so that a long run of opening braces or parentheses gives a
// message instead of exhausting the stack.
constexpr int kMaxNesting = 32;

struct ScalarName {
  std::string_view name;
  D3DXPARAMETER_TYPE type;
};
// Integer types share D3DXPT_INT and floating types share D3DXPT_FLOAT. numericType() matches
// these as prefixes, and no name is the start of another, so their order does not matter.
constexpr ScalarName kScalars[] = {
    {"bool", D3DXPT_BOOL},  {"int", D3DXPT_INT},     {"uint", D3DXPT_INT},    {"dword", D3DXPT_INT},
    {"half", D3DXPT_FLOAT}, {"float", D3DXPT_FLOAT}, {"double", D3DXPT_FLOAT}};

struct ObjectName {
  std::string_view name;
  D3DXPARAMETER_TYPE type;
};
// Compared as whole words and without regard to case, unlike the scalar names, so "Texture2D" and
// "texture2D" are the same type.
constexpr ObjectName kObjects[] = {
    {"string", D3DXPT_STRING},          {"texture", D3DXPT_TEXTURE},
    {"texture1D", D3DXPT_TEXTURE1D},    {"texture2D", D3DXPT_TEXTURE2D},
    {"texture3D", D3DXPT_TEXTURE3D},    {"textureCUBE", D3DXPT_TEXTURECUBE},
    {"sampler", D3DXPT_SAMPLER},        {"sampler1D", D3DXPT_SAMPLER1D},
    {"sampler2D", D3DXPT_SAMPLER2D},    {"sampler3D", D3DXPT_SAMPLER3D},
    {"samplerCUBE", D3DXPT_SAMPLERCUBE}};

constexpr std::string_view kModifiers[] = {
    "uniform",      "extern", "shared", "static",   "const",           "volatile",      "row_major",
    "column_major", "inline", "linear", "centroid", "nointerpolation", "noperspective", "precise"};

// A type as written: the shape of a parameter without its name.
struct TypeInfo {
  D3DXPARAMETER_CLASS parameterClass = D3DXPC_SCALAR;
  // A bare "vector" or "matrix" relies on this default, as it names no scalar type of its own.
  D3DXPARAMETER_TYPE type = D3DXPT_FLOAT;
  std::uint32_t rows = 1;
  std::uint32_t columns = 1;
  // Points into the reader's structs_ map, whose nodes do not move on insertion; shaped() copies
  // the members out.
  const std::vector<Parameter>* members = nullptr;  // of a structure
};

struct Modifiers {
  bool isStatic = false;
  bool shared = false;
  bool rowMajor = false;
};

// Reads the whole of `text` as a number; anything left over makes it fail. Suffixes go first
// because from_chars would stop at them: "1.5f" becomes "1.5", "0x1Fu" becomes "0x1F" and gives
// 31.
bool parseDouble(std::string text, double& value) {
  value = 0;
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    // An 'f' is not stripped here, as it is a hexadecimal digit: "0xFF" has to stay 255.
    while (text.size() > 2 && std::strchr("uUlL", text.back())) {
      text.pop_back();
    }
    std::uint64_t n = 0;
    const auto r = std::from_chars(text.data() + 2, text.data() + text.size(), n, 16);
    value = static_cast<double>(n);
    return r.ec == std::errc() && r.ptr == text.data() + text.size();
  }
  while (!text.empty() && std::strchr("fFhHlLuU", text.back())) {
    text.pop_back();
  }
  const auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  return !text.empty() && r.ec == std::errc() && r.ptr == text.data() + text.size();
}

// Gives the 32 bits kept in Parameter::values. A bool becomes 0 or 1, an integer is cut towards
// zero (2.9 gives 2), and a float keeps its bit pattern (1.0 gives 0x3F800000).
std::uint32_t storedValue(D3DXPARAMETER_TYPE type, double v) {
  if (type == D3DXPT_BOOL) {
    return v != 0.0 ? 1u : 0u;
  }
  if (type == D3DXPT_INT) {
    // Converting a double outside the range of int32, or a NaN, is undefined in C++, so the value
    // is brought into range before the cast.
    const double clamped = std::isnan(v) ? 0.0 : std::clamp(v, -2147483648.0, 2147483647.0);
    return static_cast<std::uint32_t>(static_cast<std::int32_t>(clamped));
  }
  return std::bit_cast<std::uint32_t>(static_cast<float>(v));
}

class DeclarationReader {
 public:
  // Keeps references to all three arguments, so they must outlive the reader. The tokens are
  // modified while reading, see closeAngle().
  DeclarationReader(PreprocessedSource& source, EffectSource& out, std::string& messages)
      : tokens_(source.tokens), out_(out), messages_(messages) {
    out_.files = source.files;
    end_.text = "";
  }

  bool run() {
    while (!atEnd()) {
      if (accept(";")) {
        continue;
      }
      // Anything that is neither a technique nor a structure is taken as a variable or function,
      // so an unknown leading word is reported there as an unknown type.
      const bool ok = peekKeyword("technique") ? technique()
                      : peekKeyword("struct")  ? structure()
                                               : declaration();
      if (!ok) {
        return false;
      }
    }
    return true;
  }

 private:
  // ---- tokens
  bool atEnd() const { return pos_ >= tokens_.size(); }
  // Past the end this gives the empty end_ token, so callers can look ahead without a range check
  // of their own.
  const Token& peek(std::size_t ahead = 0) const {
    return pos_ + ahead < tokens_.size() ? tokens_[pos_ + ahead] : end_;
  }
  // At the end the position stays where it is, so pos_ does not run beyond the token count.
  const Token& take() { return atEnd() ? end_ : tokens_[pos_++]; }
  bool accept(std::string_view s) {
    if (atEnd() || !peek().is(s)) {
      return false;
    }
    ++pos_;
    return true;
  }
  bool peekKeyword(std::string_view word, std::size_t ahead = 0) const {
    const Token& t = peek(ahead);
    return t.kind == TokenKind::Identifier && equalsIgnoringCase(t.text, word);
  }
  bool acceptKeyword(std::string_view word) {
    if (!peekKeyword(word)) {
      return false;
    }
    ++pos_;
    return true;
  }

  // Reports at the current token, or at the last one when the source has run out, since end_ has
  // no useful place. It returns false so that callers can write "return fail(...)".
  bool fail(const std::string& text) {
    const Token& at = atEnd() ? (tokens_.empty() ? end_ : tokens_.back()) : peek();
    messages_ += effectMessage(out_.files, at.file, at.line, "error",
                               atEnd() ? text + " at the end of the source" : text);
    return false;
  }
  // For errors noticed after the offending token was consumed: the caller keeps a reference to it
  // and the message points there.
  bool failAt(const Token& at, const std::string& text) {
    messages_ += effectMessage(out_.files, at.file, at.line, "error", text);
    return false;
  }
  bool expect(std::string_view s) {
    if (accept(s)) {
      return true;
    }
    return fail("'" + std::string(s) + "' expected" +
                (atEnd() ? std::string() : ", not '" + peek().text + "'"));
  }
  bool identifier(std::string& name, const char* what) {
    if (peek().kind != TokenKind::Identifier) {
      return fail(std::string(what) + " expected");
    }
    name = take().text;
    return true;
  }

  // '>' that may be glued to what follows it: "<float a = 1;>= 2" or "<x>>".
  bool closeAngle() {
    if (accept(">")) {
      return true;
    }
    if (atEnd()) {
      return expect(">");
    }
    // The token is shortened in place and pos_ stays on it, so the rest is read next: ">=" becomes
    // "=", which declaration() then accepts as the start of the initial value.
    Token& t = tokens_[pos_];
    if (t.kind == TokenKind::Punctuator && t.text.size() > 1 && t.text[0] == '>') {
      t.text.erase(0, 1);
      return true;
    }
    return expect(">");
  }

  // Counts one level of nesting. Only a call that returned true may be paired with a decrement of
  // depth_, as numbers() does.
  bool nested() {
    if (depth_ >= kMaxNesting) {
      return fail("nested too deeply");
    }
    ++depth_;
    return true;
  }

  // ---- types
  bool numericType(const std::string& word, TypeInfo& type) {
    for (const ScalarName& s : kScalars) {
      // The rest of the word after the scalar name is the size: "float3x4" leaves "3x4", giving 3
      // rows and 4 columns, and "int2" leaves "2", giving 2 columns.
      if (word.compare(0, s.name.size(), s.name) != 0) {
        continue;
      }
      const std::string size = word.substr(s.name.size());
      // This is set even if the size then turns out malformed, as with a structure named
      // "intensity". The object and structure branches of parseType() overwrite it.
      type.type = s.type;
      if (size.empty()) {
        type.parameterClass = D3DXPC_SCALAR;
        return true;
      }
      if (size.size() == 1 && size[0] >= '1' && size[0] <= '4') {
        type.parameterClass = D3DXPC_VECTOR;
        // Rows are left alone, so a vector has 1 row only because parseType() starts from a fresh
        // TypeInfo.
        type.columns = static_cast<std::uint32_t>(size[0] - '0');
        return true;
      }
      if (size.size() == 3 && size[0] >= '1' && size[0] <= '4' && size[1] == 'x' &&
          size[2] >= '1' && size[2] <= '4') {
        type.parameterClass = D3DXPC_MATRIX_COLUMNS;
        type.rows = static_cast<std::uint32_t>(size[0] - '0');
        type.columns = static_cast<std::uint32_t>(size[2] - '0');
        return true;
      }
    }
    return false;
  }

  // The position moves only after the number has passed, so the message points at the number
  // itself.
  bool smallNumber(std::uint32_t& n) {
    double v = 0;
    if (peek().kind != TokenKind::Number || !parseDouble(peek().text, v) || v < 1 || v > 4 ||
        v != std::floor(v)) {
      return fail("a size from 1 to 4 expected");
    }
    ++pos_;
    n = static_cast<std::uint32_t>(v);
    return true;
  }

  // vector<float, 3> and matrix<float, 3, 3>: what follows the keyword.
  bool templateType(bool matrix, TypeInfo& type) {
    std::string scalar;
    if (!identifier(scalar, "a scalar type")) {
      return false;
    }
    // The scalar must come without a size: "vector<float3, 2>" is refused because float3 is
    // already a vector.
    if (!numericType(scalar, type) || type.parameterClass != D3DXPC_SCALAR) {
      return fail("'" + scalar + "' is no scalar type");
    }
    type.parameterClass = matrix ? D3DXPC_MATRIX_COLUMNS : D3DXPC_VECTOR;
    if (!expect(",")) {
      return false;
    }
    if (matrix && (!smallNumber(type.rows) || !expect(","))) {
      return false;
    }
    return smallNumber(type.columns) && closeAngle();
  }

  // Built-in names are tried before structures, so a structure that shares a built-in name cannot
  // be reached through it.
  bool parseType(TypeInfo& type) {
    const Token& t = peek();
    if (t.kind != TokenKind::Identifier) {
      return fail("a type expected");
    }
    // Clears what an earlier use left behind; the branches below set only the fields in which they
    // differ from the defaults.
    type = TypeInfo{};
    const std::string word = take().text;
    if (numericType(word, type)) {
      return true;
    }
    if (word == "vector" || word == "matrix") {
      const bool matrix = word == "matrix";
      if (accept("<")) {
        return templateType(matrix, type);
      }
      // Without "<...>" these mean float4 and float4x4.
      type.parameterClass = matrix ? D3DXPC_MATRIX_COLUMNS : D3DXPC_VECTOR;
      type.rows = matrix ? 4 : 1;
      type.columns = 4;
      return true;
    }
    for (const ObjectName& o : kObjects) {
      if (equalsIgnoringCase(o.name, word)) {
        type.parameterClass = D3DXPC_OBJECT;
        type.type = o.type;
        return true;
      }
    }
    const auto s = structs_.find(word);
    if (s != structs_.end()) {
      type.parameterClass = D3DXPC_STRUCT;
      type.type = D3DXPT_VOID;
      type.members = &s->second;
      return true;
    }
    return failAt(t, "unknown type '" + word + "'");
  }

  // Takes modifiers in any order and number. Only three of them influence the result; the others
  // are consumed so that the type follows next.
  Modifiers modifiers() {
    Modifiers m;
    while (peek().kind == TokenKind::Identifier &&
           std::find(std::begin(kModifiers), std::end(kModifiers), peek().text) !=
               std::end(kModifiers)) {
      const std::string& word = take().text;
      m.isStatic |= word == "static";
      m.shared |= word == "shared";
      m.rowMajor |= word == "row_major";
    }
    return m;
  }

  // Builds a parameter without its name. `at` is the type's token, so all names of one declaration
  // report the line of their type.
  static Parameter shaped(const TypeInfo& type, const Modifiers& m, const Token& at) {
    Parameter p;
    p.parameterClass = type.parameterClass;
    // Types are always read as column-major matrices; row_major takes effect only here and leaves
    // other classes untouched.
    if (p.parameterClass == D3DXPC_MATRIX_COLUMNS && m.rowMajor) {
      p.parameterClass = D3DXPC_MATRIX_ROWS;
    }
    p.type = type.type;
    p.rows = type.rows;
    p.columns = type.columns;
    // Objects and structures have no components of their own; valueCount() goes through the
    // members instead.
    if (type.parameterClass == D3DXPC_OBJECT || type.parameterClass == D3DXPC_STRUCT) {
      p.rows = p.columns = 0;
    }
    if (type.members) {
      p.members = *type.members;
    }
    if (m.shared) {
      p.flags |= D3DX_PARAMETER_SHARED;
    }
    p.file = at.file;
    p.line = at.line;
    return p;
  }

  // ---- declarations
  bool structure() {
    take();
    std::string name;
    if (!identifier(name, "a structure name") || !expect("{")) {
      return false;
    }
    std::vector<Parameter> members;
    while (!accept("}")) {
      if (atEnd()) {
        return fail("'}' expected");
      }
      const Modifiers m = modifiers();
      TypeInfo type;
      const Token& at = peek();
      if (!parseType(type)) {
        return false;
      }
      Parameter member = shaped(type, m, at);
      if (!identifier(member.name, "a member name") || !arraySize(member) || !semantics(member) ||
          !expect(";")) {
        return false;
      }
      members.push_back(std::move(member));
    }
    // The structure becomes known only after its closing brace. A member that names it for the
    // first time is therefore an unknown type, and the copied member lists cannot contain
    // themselves.
    structs_[name] = std::move(members);
    return expect(";");
  }

  bool declaration() {
    const Modifiers m = modifiers();
    // "void" is not in the type tables, so it has to be recognised before parseType() would refuse
    // it.
    if (peek().is("void") && peek(1).kind == TokenKind::Identifier && peek(2).is("(")) {
      take();
      return function(take());
    }
    TypeInfo type;
    const Token& at = peek();
    if (!parseType(type)) {
      return false;
    }
    // A name followed by "(" is what tells a function from a variable, since both begin with
    // modifiers and a type.
    if (peek().kind == TokenKind::Identifier && peek(1).is("(")) {
      return function(take());
    }
    while (true) {
      // Each name starts from a new parameter, so in "float a[2], b;" the array size of `a` does
      // not carry over to `b`.
      Parameter p = shaped(type, m, at);
      const Token& nameToken = peek();
      if (!identifier(p.name, "a name") || !arraySize(p) || !semantics(p) || !annotations(p)) {
        return false;
      }
      // For a structure such as one with five float4x4[65536] members this is 5242880 values,
      // above the limit of 4194304, while four such members just fit.
      if (valueCount(p) > kMaxValues) {
        return failAt(nameToken, "'" + p.name + "' is too large");
      }
      if (accept("=") && !initialValue(p)) {
        return false;
      }
      // A static variable is still parsed in full, initial value included, but it is neither
      // stored nor entered in globals_, so a bare use of its name in a state value is not a
      // parameter reference.
      if (!m.isStatic) {
        // The name is registered before the move below, which empties `p`.
        if (!globals_.insert(p.name).second) {
          return failAt(nameToken, "'" + p.name + "' is declared twice");
        }
        out_.description.parameters.push_back(std::move(p));
      }
      if (!accept(",")) {
        return expect(";");
      }
    }
  }

  bool arraySize(Parameter& p) {
    if (!accept("[")) {
      return true;
    }
    double n = 0;
    // Needs a plain number, not an expression. "[1]" gives an array of one element, which differs
    // from 0, the mark of a parameter that is no array.
    if (peek().kind != TokenKind::Number || !parseDouble(peek().text, n) || n < 1 ||
        n > kMaxElements || n != std::floor(n)) {
      return fail("an array size from 1 to " + std::to_string(kMaxElements) + " expected");
    }
    take();
    if (isSampler(p.type)) {
      return fail("arrays of samplers are not supported");
    }
    p.elements = static_cast<std::uint32_t>(n);
    return expect("]");
  }

  // ": SEMANTIC" and ": register(c0)" (also register(vs, c0)), in any number.
  bool semantics(Parameter& p) {
    while (accept(":")) {
      if (!acceptKeyword("register")) {
        if (!identifier(p.semantic, "a semantic")) {
          return false;
        }
        continue;
      }
      std::string reg;
      if (!expect("(") || !identifier(reg, "a register")) {
        return false;
      }
      // In "register(vs, c0)" the first word was read into `reg` and is replaced by the second, so
      // the shader kind is dropped.
      if (accept(",") && !identifier(reg, "a register")) {
        return false;
      }
      double index = -1;
      const char set = static_cast<char>(std::tolower(static_cast<unsigned char>(reg[0])));
      // The letter picks the register set and the rest is its index: "c4" gives set 'c' and index
      // 4. A lone "c" fails, as parseDouble() refuses empty text.
      if ((set != 'c' && set != 's') || !parseDouble(reg.substr(1), index) || index < 0 ||
          index > 255 || index != std::floor(index)) {
        return fail("unsupported register '" + reg + "'");
      }
      p.registerSet = set == 'c' ? RegisterSet::Float : RegisterSet::Sampler;
      p.registerIndex = static_cast<std::uint32_t>(index);
      if (!expect(")")) {
        return false;
      }
    }
    return true;
  }

  bool annotations(std::vector<Parameter>& list) {
    if (!accept("<")) {
      return true;
    }
    // The list also ends at a token that merely begins with '>', such as ">=", which closeAngle()
    // splits. At the end of the source the empty end_ token keeps the loop going, so that the
    // check inside can report it.
    while (!peek().is(">") && !(peek().text.size() > 1 && peek().text[0] == '>')) {
      if (atEnd()) {
        return fail("'>' expected");
      }
      const Token& at = peek();
      TypeInfo type;
      if (!parseType(type)) {
        return false;
      }
      if (type.parameterClass == D3DXPC_STRUCT || isSampler(type.type) || isTexture(type.type)) {
        return failAt(at, "annotations are numbers or strings");
      }
      // No modifiers are read inside annotations, so the default ones are passed.
      Parameter a = shaped(type, Modifiers{}, at);
      a.flags |= D3DX_PARAMETER_ANNOTATION;
      if (!identifier(a.name, "an annotation name") || !arraySize(a)) {
        return false;
      }
      if (accept("=") && !initialValue(a)) {
        return false;
      }
      if (!expect(";")) {
        return false;
      }
      list.push_back(std::move(a));
    }
    return closeAngle();
  }
  bool annotations(Parameter& p) { return annotations(p.annotations); }

  // ---- values
  bool initialValue(Parameter& p) {
    if (isSampler(p.type)) {
      if (!acceptKeyword("sampler_state")) {
        return fail("sampler_state expected");
      }
      if (!expect("{")) {
        return false;
      }
      while (!accept("}")) {
        if (atEnd() || !assignment(p.samplerStates, true)) {
          return atEnd() ? fail("'}' expected") : false;
        }
      }
      return true;
    }
    if (p.parameterClass == D3DXPC_STRUCT || isTexture(p.type)) {
      return fail("'" + p.name + "' takes no initial value");
    }
    if (p.type == D3DXPT_STRING) {
      return stringValues(p);
    }
    std::vector<double> values;
    const Token& at = peek();
    if (!numbers(values)) {
      return false;
    }
    // Grouping by braces and constructors has been flattened by now, and only the total counts:
    // float3 a[2] wants 2 * 3 = 6 values, however they are grouped.
    const std::uint64_t wanted = valueCount(p);
    // One value fills every component: "float4x4 m = 0" becomes 16 zeros. This has to come before
    // the comparison, which would otherwise refuse it.
    if (values.size() == 1) {
      values.assign(wanted, values[0]);
    }
    if (values.size() != wanted) {
      return failAt(at, std::to_string(values.size()) + " values given for '" + p.name + "', " +
                            std::to_string(wanted) + " expected");
    }
    p.values.clear();
    for (double v : values) {
      p.values.push_back(storedValue(p.type, v));
    }
    return true;
  }

  // Without braces exactly one string is read; with braces, one after each comma, so a trailing
  // comma is an error here.
  bool stringValues(Parameter& p) {
    const bool braces = accept("{");
    do {
      if (peek().kind != TokenKind::String || peek().text[0] != '"') {
        return fail("a string expected");
      }
      p.strings.push_back(unquote(take().text));
    } while (braces && accept(","));
    if (braces && !expect("}")) {
      return false;
    }
    // A string that is no array has `elements` 0 but still needs one string.
    if (p.strings.size() != std::max<std::uint32_t>(1, p.elements)) {
      return fail("wrong number of strings for '" + p.name + "'");
    }
    return true;
  }

  // Appends values to `out` and keeps depth_ balanced on failure too. Every nested group comes
  // back through here: "{{1}}" reaches depth 3, two for the braces and one for the number.
  bool numbers(std::vector<double>& out) {
    if (!nested()) {
      return false;
    }
    const bool ok = numbersInside(out);
    --depth_;
    return ok;
  }

  bool numbersInside(std::vector<double>& out) {
    if (accept("{")) {
      return valueList("}", out);
    }
    if (peek().kind == TokenKind::Identifier && peek(1).is("(") && isConstructor(peek().text)) {
      // Skips the constructor's name and its "(", both already checked. The named type is not
      // compared with that of the parameter.
      pos_ += 2;
      return valueList(")", out);
    }
    return scalar(out);
  }

  // The values up to `close`; braces may end with a comma.
  bool valueList(std::string_view close, std::vector<double>& out) {
    // Testing for `close` first accepts an empty list and a comma before the end. An empty list
    // adds nothing, so initialValue() then refuses it by count.
    while (!accept(close)) {
      if (!numbers(out)) {
        return false;
      }
      if (!accept(",")) {
        return expect(close);
      }
    }
    return true;
  }

  // Only the answer matters; the type that numericType() fills in is thrown away.
  bool isConstructor(const std::string& word) {
    TypeInfo t;
    return numericType(word, t) || word == "vector" || word == "matrix";
  }

  // Appends exactly one value when it succeeds, which literal() relies on when it reads v[0].
  // Signs multiply up, so "-(-(2))" gives 2.
  bool scalar(std::vector<double>& out) {
    double sign = 1;
    while (peek().is("-") || peek().is("+")) {
      if (take().is("-")) {
        sign = -sign;
      }
    }
    if (accept("(")) {
      std::vector<double> inner;
      // Goes through numbers() so that parentheses count towards the nesting limit. That also
      // admits lists such as (float2(1, 2)), which the size check below turns away.
      if (!numbers(inner) || !expect(")")) {
        return false;
      }
      if (inner.size() != 1) {
        return fail("one value expected in parentheses");
      }
      out.push_back(sign * inner[0]);
      return true;
    }
    double v = 0;
    if (peek().kind == TokenKind::Number && parseDouble(peek().text, v)) {
      take();
      out.push_back(sign * v);
      return true;
    }
    if (peekKeyword("true") || peekKeyword("false")) {
      // The sign applies to true as well: "-true" is -1, which storedValue() turns into 1 for a
      // bool.
      out.push_back(equalsIgnoringCase(take().text, "true") ? sign : 0.0);
      return true;
    }
    return fail(atEnd() ? "a value expected" : "'" + peek().text + "' is no constant value");
  }

  // ---- state assignments
  bool assignment(std::vector<StateAssignment>& out, bool inSampler) {
    const Token& at = peek();
    std::string name;
    if (!identifier(name, "a state name")) {
      return false;
    }
    const StateInfo* info = findState(name);
    if (!info) {
      return failAt(at, "unknown state '" + name + "'");
    }
    const bool fitsSampler =
        info->target == StateTarget::Sampler || info->target == StateTarget::Texture;
    // This also keeps shader states out of sampler_state blocks, where shader() would find no pass
    // to write to.
    if (inSampler && !fitsSampler) {
      return failAt(at, "'" + name + "' cannot be set in a sampler_state");
    }
    StateAssignment a;
    a.target = info->target;
    a.state = info->state;
    a.format = formatOf(info->values);
    a.file = at.file;
    a.line = at.line;
    // Inside a sampler_state an index is not accepted, and a.index stays 0.
    if (!inSampler && accept("[")) {
      double index = -1;
      if (info->indexLimit == 0) {
        return failAt(at, "'" + name + "' takes no index");
      }
      if (peek().kind != TokenKind::Number || !parseDouble(take().text, index) || index < 0 ||
          index >= info->indexLimit || index != std::floor(index)) {
        return failAt(at, "the index of '" + name + "' is out of range");
      }
      a.index = static_cast<std::uint32_t>(index);
      if (!expect("]")) {
        return false;
      }
    }
    if (!expect("=")) {
      return false;
    }
    bool ok = false;
    switch (info->target) {
      case StateTarget::VertexShader:
        ok = shader(a, "vs_");
        break;
      case StateTarget::PixelShader:
        ok = shader(a, "ps_");
        break;
      case StateTarget::Texture:
      case StateTarget::SamplerBinding:
        ok = reference(a, true);
        break;
      default:
        ok = stateValue(*info, a);
        break;
    }
    if (!ok || !expect(";")) {
      return false;
    }
    out.push_back(std::move(a));
    return true;
  }

  // <name>, (name) or, where nothing else fits, name.
  bool reference(StateAssignment& a, bool bareNameToo) {
    // The token after the bracket is checked so that a number in parentheses, such as "(1)", is
    // left for literal(). The name is not looked up here, so "<name>" may refer to a parameter
    // declared further down.
    const bool angle = peek().is("<") && peek(1).kind == TokenKind::Identifier;
    const bool paren = peek().is("(") && peek(1).kind == TokenKind::Identifier && peek(2).is(")");
    if (angle || paren) {
      take();
      a.name = take().text;
      a.source = ValueSource::Parameter;
      return angle ? closeAngle() : expect(")");
    }
    if (peekKeyword("null")) {
      take();
      return true;  // the literal 0: no texture
    }
    if (bareNameToo && peek().kind == TokenKind::Identifier) {
      a.name = take().text;
      a.source = ValueSource::Parameter;
      return true;
    }
    return fail("a parameter expected: <name>");
  }

  // Leaves the function name in the assignment and the call's arguments in the current PassSource.
  // For NULL the name stays empty, which means no shader.
  bool shader(StateAssignment& a, std::string_view profilePrefix) {
    a.source = ValueSource::Shader;
    if (peekKeyword("null")) {
      take();
      return true;
    }
    if (peekKeyword("asm")) {
      return fail("assembly shaders are not supported");
    }
    if (!acceptKeyword("compile")) {
      return fail("compile expected");
    }
    std::string profile;
    if (!identifier(profile, "a shader profile")) {
      return false;
    }
    // Only the "vs_" or "ps_" prefix is checked, and the profile is not stored.
    if (!equalsIgnoringCase(profile.substr(0, 3), profilePrefix)) {
      return fail("'" + profile + "' is no " +
                  (profilePrefix == "vs_" ? std::string("vertex") : std::string("pixel")) +
                  " shader profile");
    }
    const Token& at = peek();
    if (!identifier(a.name, "a function name") || !expect("(")) {
      return false;
    }
    ShaderCall call;
    call.file = at.file;
    call.line = at.line;
    if (!skipBalanced("(", ")", call.arguments)) {
      return false;
    }
    // pass() must already have added this entry. a.target, set by assignment(), picks the half to
    // fill.
    PassSource& pass = out_.passes.back().back();
    (a.target == StateTarget::VertexShader ? pass.vertex : pass.pixel) = std::move(call);
    return true;
  }

  bool stateValue(const StateInfo& info, StateAssignment& a) {
    if ((peek().is("<") && peek(1).kind == TokenKind::Identifier) ||
        (peek().is("(") && peek(1).kind == TokenKind::Identifier && peek(2).is(")"))) {
      return reference(a, false);
    }
    if (peek().kind == TokenKind::Identifier) {
      DWORD bits = 0;
      do {
        DWORD v = 0;
        const Token& t = peek();
        // The state's own value names win over parameters of the same name. A bare parameter name
        // works only if it was declared earlier, as globals_ holds just what has been read so far.
        if (t.kind == TokenKind::Identifier && valueByName(info.values, t.text, v)) {
          take();
        } else if (t.kind == TokenKind::Identifier && globals_.count(t.text) && bits == 0) {
          return reference(a, true);
        } else if (!literal(info, v)) {
          return false;
        }
        // Flags are combined with OR, and a number may follow a name: a name worth 1 followed by
        // "| 4" gives 5.
        bits |= v;
      } while (accept("|"));
      a.value = bits;
      return true;
    }
    return literal(info, a.value);
  }

  bool literal(const StateInfo& info, DWORD& value) {
    std::vector<double> v;
    const Token& at = peek();
    if (at.kind == TokenKind::Identifier) {
      return failAt(at, "'" + at.text + "' is no value of state '" + std::string(info.name) + "'");
    }
    if (!scalar(v)) {
      return false;
    }
    if (formatOf(info.values) == ValueFormat::Float) {
      value = std::bit_cast<std::uint32_t>(static_cast<float>(v[0]));
    } else if (formatOf(info.values) == ValueFormat::Bool) {
      value = v[0] != 0 ? 1 : 0;
    } else {
      // The range covers both signed and unsigned 32-bit values. -1 goes through int32 and becomes
      // 0xFFFFFFFF, while 0xFFFF0000 is above the int32 range and is converted directly.
      const double d = std::isnan(v[0]) ? 0.0 : std::clamp(v[0], -2147483648.0, 4294967295.0);
      value = d < 0 ? static_cast<DWORD>(static_cast<std::int32_t>(d)) : static_cast<DWORD>(d);
    }
    return true;
  }

  // ---- functions and techniques
  // From just after `open` to just after the matching `close`, noting the
  // identifiers that do not follow a '.'.
  bool skipBalanced(std::string_view open, std::string_view close,
                    std::vector<std::string>& identifiers) {
    int level = 1;
    while (level > 0) {
      if (atEnd()) {
        return fail("'" + std::string(close) + "' expected");
      }
      const Token& t = take();
      if (t.is(open)) {
        ++level;
      } else if (t.is(close)) {
        // Only the given pair of brackets is counted, so parentheses inside a body do not affect
        // the level.
        --level;
      } else if (t.kind == TokenKind::Identifier && !(pos_ >= 2 && tokens_[pos_ - 2].is("."))) {
        identifiers.push_back(t.text);
      }
    }
    return true;
  }

  bool function(const Token& nameToken) {
    FunctionSource f;
    f.name = nameToken.text;
    // Needed only to call skipBalanced(); the names in the parameter list are not kept.
    std::vector<std::string> parameters;
    if (!expect("(") || !skipBalanced("(", ")", parameters)) {
      return false;
    }
    std::string semantic;
    if (accept(":") && !identifier(semantic, "a semantic")) {
      return false;
    }
    if (!accept(";")) {
      if (!expect("{") || !skipBalanced("{", "}", f.identifiers)) {
        return false;
      }
      f.defined = true;
      // Several functions with one name, as with overloads, are listed once here, while
      // out_.functions gets a record for each.
      std::vector<std::string>& names = out_.description.functions;
      if (std::find(names.begin(), names.end(), f.name) == names.end()) {
        names.push_back(f.name);
      }
    }
    out_.functions.push_back(std::move(f));
    return true;
  }

  bool technique() {
    take();
    Technique t;
    if (peek().kind == TokenKind::Identifier) {
      t.name = take().text;
    }
    if (!annotations(t.annotations) || !expect("{")) {
      return false;
    }
    // Both lists grow together, so passes[t] belongs to techniques[t]. The technique has to be in
    // place before its passes are read, because pass() appends to the last one.
    out_.description.techniques.push_back(std::move(t));
    out_.passes.emplace_back();
    while (!accept("}")) {
      if (!acceptKeyword("pass")) {
        return fail("pass expected");
      }
      if (!pass()) {
        return false;
      }
    }
    return true;
  }

  bool pass() {
    Pass p;
    if (peek().kind == TokenKind::Identifier) {
      p.name = take().text;
    }
    if (!annotations(p.annotations) || !expect("{")) {
      return false;
    }
    // Added before the assignments, since shader() writes into the last entry. The Pass itself is
    // appended at the end, at the same index.
    out_.passes.back().emplace_back();
    while (!accept("}")) {
      if (atEnd()) {
        return fail("'}' expected");
      }
      if (!assignment(p.states, false)) {
        return false;
      }
      // assignment() has just appended this entry. If a pass sets a shader twice, the later name
      // stands, and NULL clears it.
      const StateAssignment& a = p.states.back();
      if (a.target == StateTarget::VertexShader) {
        p.vertexShader = a.name;
      }
      if (a.target == StateTarget::PixelShader) {
        p.pixelShader = a.name;
      }
    }
    out_.description.techniques.back().passes.push_back(std::move(p));
    return true;
  }

  // Token texts may be shortened, but tokens are not added or removed, so the Token references
  // held across calls stay valid.
  std::vector<Token>& tokens_;
  EffectSource& out_;
  std::string& messages_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  Token end_;
  std::map<std::string, std::vector<Parameter>> structs_;
  // Names of the non-static variables, used to find duplicates and to recognise bare parameter
  // names in state values.
  std::set<std::string> globals_;
};

}  // namespace

// Stops at kMaxValues + 1 after every step, so large nested arrays cannot overflow: the biggest
// product is (kMaxValues + 1) * 65536, about 2^38. Textures, samplers and strings count 0.
std::uint64_t valueCount(const Parameter& p) {
  std::uint64_t one = 0;
  if (p.parameterClass == D3DXPC_STRUCT) {
    for (const Parameter& m : p.members) {
      one = std::min(one + valueCount(m), kMaxValues + 1);
    }
  } else if (isNumber(p)) {
    one = std::uint64_t{p.rows} * p.columns;
  }
  return std::min(one * std::max<std::uint32_t>(1, p.elements), kMaxValues + 1);
}

bool isNumber(const Parameter& p) {
  return p.parameterClass != D3DXPC_OBJECT && p.parameterClass != D3DXPC_STRUCT;
}

// Relies on the texture types being consecutive in D3DXPARAMETER_TYPE, as the sampler types are
// for isSampler().
bool isTexture(D3DXPARAMETER_TYPE type) {
  return type >= D3DXPT_TEXTURE && type <= D3DXPT_TEXTURECUBE;
}

bool isSampler(D3DXPARAMETER_TYPE type) {
  return type >= D3DXPT_SAMPLER && type <= D3DXPT_SAMPLERCUBE;
}

bool readDeclarations(const PreprocessedSource& source, EffectSource& out, std::string& messages) {
  // Must come before the reader is built, as its constructor stores the file names in `out`.
  // `messages` is only appended to.
  out = EffectSource{};
  PreprocessedSource copy = source;  // the reader splits glued '>' tokens in place
  DeclarationReader reader(copy, out, messages);
  return reader.run();
}

}  // namespace platform::d3dx9
