/*
 * Turns effect source into one flat list of tokens, with the directives carried out and the macros
 * expanded, and formats the messages for what goes wrong. The caller's macros are defined first,
 * then the source is read line by line: ordinary lines collect until a directive or the end of the
 * file, and are then expanded with the macros known at that point. An include is read the same way
 * in the middle of its parent, sharing the macro table, the output and the expansion count. An
 * error adds a message and returns false through all callers, while a warning lets the work go on.
 */
#include "platform/d3dx9/EffectPreprocessor.h"

#include <algorithm>
#include <map>

#include <platform/d3dx9/EffectCondition.h>

namespace platform::d3dx9 {
namespace {

constexpr const char* kSourceName = "effect";
// The main source is at depth 0, so includes may nest 32 deep. This also ends a file that includes
// itself.
constexpr int kMaxIncludeDepth = 32;
// Expansion recurses through expand and substitute, so this bounds the use of the stack;
// kMaxExpandedTokens bounds the amount of text.
constexpr int kMaxExpansionDepth = 200;
// Macros that double their text on every level could otherwise fill the
// memory, or take ages, before any depth limit is reached: the tokens that
// expansions make, on all levels together, are counted against this.
constexpr std::size_t kMaxExpandedTokens = 4'000'000;

struct Macro {
  bool functionLike = false;
  std::vector<std::string> params;
  std::vector<Token> body;
};

// Bodies are compared by token text alone, so definitions that differ just in spacing count as the
// same and give no warning.
bool sameDefinition(const Macro& a, const Macro& b) {
  return a.functionLike == b.functionLike && a.params == b.params &&
         std::equal(a.body.begin(), a.body.end(), b.body.begin(), b.body.end(),
                    [](const Token& x, const Token& y) { return x.text == y.text; });
}

// Gives -1 for anything that is not a parameter, and for every token of an object-like macro.
int paramIndex(const Macro& m, const Token& t) {
  if (!m.functionLike || t.kind != TokenKind::Identifier) {
    return -1;
  }
  const auto found = std::find(m.params.begin(), m.params.end(), t.text);
  return found == m.params.end() ? -1 : static_cast<int>(found - m.params.begin());
}

// Space between two tokens, however wide, becomes one blank, and space before the first is
// dropped. Quotes and backslashes are escaped inside string tokens only, so that the result reads
// back as the same text: a + "b" becomes "a + \"b\"".
std::string stringize(const std::vector<Token>& arg) {
  std::string text = "\"";
  for (std::size_t j = 0; j < arg.size(); ++j) {
    if (j > 0 && arg[j].spaceBefore) {
      text += ' ';
    }
    for (char c : arg[j].text) {
      if (arg[j].kind == TokenKind::String && (c == '"' || c == '\\')) {
        text += '\\';
      }
      text += c;
    }
  }
  return text + "\"";
}

// One open #if group of a file.
struct Conditional {
  bool active;  // its current branch is read
  bool taken;   // a branch was read already (or none may be: the parent is skipped)
  bool elseSeen;
  int line;
};

using Arguments = std::vector<std::vector<Token>>;

// Holds the state of one run. The output and the messages are references to the caller's objects,
// which have to outlive it.
class Preprocessor {
 public:
  Preprocessor(ID3DXInclude* include, PreprocessedSource& out, std::string& messages)
      : include_(include), out_(out), messages_(messages) {
    // The main source gets index 0, and the caller's macros are lexed under that index too.
    // Included files are numbered from 1 as they are opened.
    out_.files = {kSourceName};
  }

  // The array ends at the first entry with a null name; a null array defines nothing.
  bool defineFromCaller(const D3DXMACRO* macros) {
    for (const D3DXMACRO* m = macros; m && m->Name; ++m) {
      std::vector<Token> name, body;
      int line = 0;
      std::string error;
      // The name has to be a single identifier, so a name such as F(x) is refused and the macros
      // defined here are all object-like.
      if (!lexSource(m->Name, 0, name, line, error) || name.size() != 1 ||
          name[0].kind != TokenKind::Identifier || name[0].text == "defined") {
        return fail(0, 0, "invalid macro name '" + std::string(m->Name) + "'");
      }
      if (m->Definition && !lexSource(m->Definition, 0, body, line, error)) {
        return fail(0, 0, "macro '" + name[0].text + "': " + error);
      }
      if (!body.empty()) {
        body[0].spaceBefore = false;
      }
      Macro macro;
      macro.body = std::move(body);
      // A name given twice takes the later definition, without the warning that define gives.
      macros_[name[0].text] = std::move(macro);
    }
    return true;
  }

  bool run(std::string_view source) { return processFile(0, source, nullptr, 0); }

 private:
  // Returns false in every case, so that callers can report and leave in one statement.
  bool fail(int file, int line, const std::string& text) {
    messages_ += effectMessage(out_.files, file, line, "error", text);
    return false;
  }
  bool fail(const Token& at, const std::string& text) { return fail(at.file, at.line, text); }

  // The innermost group is enough to look at, because a group opened inside a skipped part is
  // itself made inactive when it is pushed.
  static bool active(const std::vector<Conditional>& conds) {
    return conds.empty() || conds.back().active;
  }

  bool processFile(int file, std::string_view text, LPCVOID data, int depth) {
    std::vector<Token> tokens;
    int errorLine = 0;
    std::string error;
    // The whole file is split into tokens before any directive is obeyed, so text that cannot be
    // lexed is an error even inside a skipped group.
    if (!lexSource(text, file, tokens, errorLine, error)) {
      return fail(file, errorLine, error);
    }
    std::vector<Conditional> conds;
    std::vector<Token> pending;
    for (std::size_t i = 0; i < tokens.size();) {
      std::size_t end = i + 1;
      while (end < tokens.size() && !tokens[end].lineStart) {
        ++end;
      }
      if (!(tokens[i].lineStart && tokens[i].is("#"))) {
        if (active(conds)) {
          // Lines are gathered rather than expanded one at a time, because the arguments of a
          // macro call may run over several lines.
          pending.insert(pending.end(), tokens.begin() + static_cast<std::ptrdiff_t>(i),
                         tokens.begin() + static_cast<std::ptrdiff_t>(end));
        }
        i = end;
        continue;
      }
      // The text before a directive has to be expanded before the directive acts. Otherwise a
      // #define or #undef would change lines above it.
      if (!flush(pending)) {
        return false;
      }
      const std::vector<Token> line(tokens.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                                    tokens.begin() + static_cast<std::ptrdiff_t>(end));
      if (!directive(tokens[i], line, conds, data, depth)) {
        return false;
      }
      i = end;
    }
    if (!flush(pending)) {
      return false;
    }
    // The groups belong to this call, so an #if has to be closed in the file that opened it.
    if (!conds.empty()) {
      return fail(file, conds.back().line, "#if without #endif");
    }
    return true;
  }

  bool flush(std::vector<Token>& pending) {
    std::vector<std::string> disabled;
    const bool ok = expand(pending, out_.tokens, disabled, 0);
    pending.clear();
    return ok;
  }

  bool directive(const Token& hash, const std::vector<Token>& line, std::vector<Conditional>& conds,
                 LPCVOID data, int depth) {
    // A # alone on its line is allowed and does nothing.
    if (line.empty()) {
      return true;
    }
    const std::string& d = line[0].text;
    if (d == "if" || d == "ifdef" || d == "ifndef") {
      bool value = false;
      // In a skipped part the condition is not evaluated, so a malformed one there is no error,
      // but the group is still pushed so that its #endif finds a partner.
      if (active(conds) && !condition(d, line, value)) {
        return false;
      }
      // Inside a skipped part `taken` starts true, which keeps each later #elif and #else of the
      // group inactive. For a plain #if 0 both flags start false, so its #else is read.
      conds.push_back({active(conds) && value, value || !active(conds), false, hash.line});
      return true;
    }
    if (d == "elif" || d == "else" || d == "endif") {
      return continueConditional(d, line, conds);
    }
    if (!active(conds)) {
      return true;  // anything else in a skipped part is not even looked at
    }
    if (d == "define") {
      return define(line);
    }
    if (d == "undef") {
      if (line.size() < 2 || line[1].kind != TokenKind::Identifier) {
        return fail(hash, "macro name expected after #undef");
      }
      // Removing a name that was never defined does nothing.
      macros_.erase(line[1].text);
      return true;
    }
    if (d == "include") {
      return includeFile(hash, line, data, depth);
    }
    if (d == "error") {
      std::vector<Token> rest(line.begin() + 1, line.end());
      const std::string text = stringize(rest);
      // stringize joins the tokens with their spacing; the two quotes it puts round them are cut
      // off again.
      return fail(hash, "#error " + text.substr(1, text.size() - 2));
    }
    // Accepted and dropped. A #line therefore does not change the line numbers in messages.
    if (d == "pragma" || d == "line") {
      return true;
    }
    return fail(hash, "unknown directive #" + d);
  }

  bool continueConditional(const std::string& d, const std::vector<Token>& line,
                           std::vector<Conditional>& conds) {
    if (conds.empty()) {
      return fail(line[0], "#" + d + " without #if");
    }
    if (d == "endif") {
      conds.pop_back();
      return true;
    }
    Conditional& c = conds.back();
    if (c.elseSeen) {
      return fail(line[0], "#" + d + " after #else");
    }
    if (d == "else") {
      c.elseSeen = true;
      // The #else is read only if no branch before it was: after #if 0 and #elif 1, `taken` is
      // true and the #else is skipped.
      c.active = !c.taken;
      c.taken = true;
      return true;
    }
    c.active = false;
    // Once a branch was read, the conditions of later #elif lines are not evaluated, so errors in
    // them go unreported.
    if (c.taken) {
      return true;
    }
    bool value = false;
    // The rest of an #elif line has the form of an #if line, so it is passed on as one.
    if (!condition("if", line, value)) {
      return false;
    }
    c.active = c.taken = value;
    return true;
  }

  bool condition(const std::string& kind, const std::vector<Token>& line, bool& value) {
    if (kind != "if") {
      if (line.size() < 2 || line[1].kind != TokenKind::Identifier) {
        return fail(line[0], "macro name expected after #" + kind);
      }
      value = macros_.count(line[1].text) != 0;
      if (kind == "ifndef") {
        value = !value;
      }
      return true;
    }
    // `defined` is resolved before macros are expanded, since expansion would replace the very
    // name it asks about. Each use becomes the number 1 or 0.
    std::vector<Token> replaced;
    for (std::size_t k = 1; k < line.size(); ++k) {
      if (!line[k].is("defined")) {
        replaced.push_back(line[k]);
        continue;
      }
      const bool paren = k + 1 < line.size() && line[k + 1].is("(");
      const std::size_t nameAt = k + (paren ? 2 : 1);
      if (nameAt >= line.size() || line[nameAt].kind != TokenKind::Identifier ||
          (paren && (nameAt + 1 >= line.size() || !line[nameAt + 1].is(")")))) {
        return fail(line[k], "macro name expected after defined");
      }
      // Copied from the `defined` token so that the number keeps its file, line and spacing.
      Token number = line[k];
      number.kind = TokenKind::Number;
      number.text = macros_.count(line[nameAt].text) ? "1" : "0";
      replaced.push_back(number);
      // Stops on the last token used, as the loop steps on from there: the name itself, or the
      // closing parenthesis when there is one.
      k = nameAt + (paren ? 1 : 0);
    }
    std::vector<Token> expanded;
    std::vector<std::string> disabled;
    if (!expand(replaced, expanded, disabled, 0)) {
      return false;
    }
    std::int64_t result = 0;
    std::string error;
    if (!evaluateCondition(expanded, result, error)) {
      return fail(line[0], error);
    }
    value = result != 0;
    return true;
  }

  bool define(const std::vector<Token>& line) {
    if (line.size() < 2 || line[1].kind != TokenKind::Identifier) {
      return fail(line[0], "macro name expected after #define");
    }
    const Token& name = line[1];
    if (name.text == "defined") {
      return fail(name, "'defined' cannot be a macro name");
    }
    Macro m;
    std::size_t k = 2;
    // The parenthesis has to touch the name. With a space between, as in #define F (x), the macro
    // is object-like and its body is (x).
    if (k < line.size() && line[k].is("(") && !line[k].spaceBefore) {
      m.functionLike = true;
      // k moves past the opening parenthesis before the call and is left on the first token of the
      // body, or at the end of the line when the body is empty.
      if (!parameters(line, ++k, m)) {
        return fail(name, "malformed parameter list of macro '" + name.text + "'");
      }
    }
    m.body.assign(line.begin() + static_cast<std::ptrdiff_t>(k), line.end());
    if (!m.body.empty()) {
      m.body[0].spaceBefore = false;
    }
    // A ## joins the tokens on both its sides, and substitute takes the one after it without
    // checking that the body goes on.
    if (!m.body.empty() && (m.body.front().is("##") || m.body.back().is("##"))) {
      return fail(name, "'##' cannot stand at either end of macro '" + name.text + "'");
    }
    // In an object-like macro a # is an ordinary token, so only function-like bodies are checked.
    // substitute relies on this when it uses the parameter's index unchecked.
    for (std::size_t b = 0; m.functionLike && b < m.body.size(); ++b) {
      if (m.body[b].is("#") && (b + 1 >= m.body.size() || paramIndex(m, m.body[b + 1]) < 0)) {
        return fail(name, "'#' is not followed by a parameter of macro '" + name.text + "'");
      }
    }
    // A redefinition that differs gives a warning and still takes effect.
    const auto old = macros_.find(name.text);
    if (old != macros_.end() && !sameDefinition(old->second, m)) {
      messages_ += effectMessage(out_.files, name.file, name.line, "warning",
                                 "macro '" + name.text + "' redefined");
    }
    macros_[name.text] = std::move(m);
    return true;
  }

  // From just after "(" to just after ")".
  static bool parameters(const std::vector<Token>& line, std::size_t& k, Macro& m) {
    if (k < line.size() && line[k].is(")")) {
      ++k;
      return true;
    }
    while (k < line.size() && line[k].kind == TokenKind::Identifier) {
      // A repeated name is refused. A trailing comma is too: the loop then meets something that is
      // no identifier and ends in failure.
      if (std::find(m.params.begin(), m.params.end(), line[k].text) != m.params.end()) {
        return false;
      }
      m.params.push_back(line[k].text);
      ++k;
      if (k < line.size() && line[k].is(")")) {
        ++k;
        return true;
      }
      if (k >= line.size() || !line[k].is(",")) {
        return false;
      }
      ++k;
    }
    return false;
  }

  bool includeFile(const Token& hash, const std::vector<Token>& line, LPCVOID parentData,
                   int depth) {
    std::vector<Token> rest(line.begin() + 1, line.end());
    // `rest` is captured by reference, so the second call tests the expanded tokens.
    const auto named = [&rest] {
      return rest.size() == 1 && (rest[0].kind == TokenKind::HeaderName ||
                                  (rest[0].kind == TokenKind::String && rest[0].text[0] == '"'));
    };
    // The name may come from a macro. It is expanded only when the line does not already hold a
    // file name, and has to give exactly one token that is one.
    if (!named()) {
      std::vector<Token> expanded;
      std::vector<std::string> disabled;
      if (!expand(rest, expanded, disabled, 0)) {
        return false;
      }
      rest = std::move(expanded);
      if (!named()) {
        return fail(hash, "#include expects \"file\" or <file>");
      }
    }
    const bool system = rest[0].kind == TokenKind::HeaderName;
    const std::string name =
        system ? rest[0].text.substr(1, rest[0].text.size() - 2) : unquote(rest[0].text);
    if (depth + 1 > kMaxIncludeDepth) {
      return fail(hash, "#include nested too deeply");
    }
    LPCVOID data = nullptr;
    UINT bytes = 0;
    // Without an include handler every #include fails. parentData is the buffer of the including
    // file, null for the main source, from which a handler can tell where to look.
    if (!include_ || FAILED(include_->Open(system ? D3DXINC_SYSTEM : D3DXINC_LOCAL, name.c_str(),
                                           parentData, &data, &bytes))) {
      return fail(hash, "cannot open include file '" + name + "'");
    }
    if (!data && bytes > 0) {
      include_->Close(data);
      return fail(hash, "cannot open include file '" + name + "'");
    }
    // The index is taken before the name is added, so it is the new entry's position. A file
    // included twice gets two entries.
    const int file = static_cast<int>(out_.files.size());
    out_.files.push_back(name);
    const bool ok =
        processFile(file, std::string_view(static_cast<const char*>(data), bytes), data, depth + 1);
    // Closed after processFile returns, on success and failure alike: the text is read from this
    // buffer, and nested includes are handed it as their parent.
    include_->Close(data);
    return ok;
  }

  // Appends `in` to `out` with its macros replaced. `disabled` names the macros whose replacements
  // are being scanned at this moment, and is back to its former content on return.
  bool expand(const std::vector<Token>& in, std::vector<Token>& out,
              std::vector<std::string>& disabled, int depth) {
    if (depth > kMaxExpansionDepth) {
      return fail(in.empty() ? Token{} : in[0], "macros nested too deeply");
    }
    for (std::size_t i = 0; i < in.size(); ++i) {
      const Token& t = in[i];
      const auto found =
          t.kind == TokenKind::Identifier && !t.noExpand ? macros_.find(t.text) : macros_.end();
      if (found == macros_.end()) {
        out.push_back(t);
        continue;
      }
      // A macro is not expanded inside its own replacement. With #define a a + 1, the text a gives
      // a + 1 and the inner a is marked, so that no later scan expands it either.
      if (std::find(disabled.begin(), disabled.end(), t.text) != disabled.end()) {
        out.push_back(t);
        out.back().noExpand = true;  // it stays itself from now on
        continue;
      }
      const Macro& m = found->second;
      Arguments args;
      std::size_t next = i + 1;
      if (m.functionLike) {
        // The name of a function-like macro without a parenthesis after it is an ordinary
        // identifier.
        if (next >= in.size() || !in[next].is("(")) {
          out.push_back(t);
          continue;
        }
        if (!arguments(in, next, args, t) || !argumentCount(m, args, t)) {
          return false;
        }
      }
      std::vector<Token> body, expanded;
      if (!substitute(m, args, body, disabled, depth, t)) {
        return false;
      }
      // The name is disabled for the scan of the replacement only, not while the arguments were
      // expanded in substitute. F(F(1)) therefore expands both calls.
      disabled.push_back(t.text);
      const bool ok = expand(body, expanded, disabled, depth + 1);
      disabled.pop_back();
      if (!ok) {
        return false;
      }
      // The replacement takes the position of the call, so that later messages point to where the
      // macro was used and not to its definition.
      for (Token& e : expanded) {
        e.file = t.file;
        e.line = t.line;
        e.lineStart = false;
      }
      if (!expanded.empty()) {
        expanded[0].spaceBefore = t.spaceBefore;
        expanded[0].lineStart = t.lineStart;
      }
      out.insert(out.end(), expanded.begin(), expanded.end());
      // Nested expansions have already added their own tokens, so text that passes through several
      // levels is counted once for each.
      expandedTokens_ += expanded.size();
      if (expandedTokens_ > kMaxExpandedTokens) {
        return fail(t, "the expansion of macro '" + t.text + "' is too large");
      }
      if (m.functionLike) {
        // `next` is just past the closing parenthesis; the loop adds the one taken off here.
        i = next - 1;
      }
    }
    return true;
  }

  // From the "(" at `k` to just after the matching ")".
  bool arguments(const std::vector<Token>& in, std::size_t& k, Arguments& args, const Token& site) {
    // Starts with one empty argument, so F() gives one empty argument, not none.
    args.assign(1, {});
    int level = 0;
    for (; k < in.size(); ++k) {
      const Token& t = in[k];
      // Only the outermost parentheses are dropped. Inner ones are counted and kept, and commas
      // within them do not split: F((a,b),c) has two arguments, (a,b) and c.
      if (t.is("(") && level++ == 0) {
        continue;
      }
      if (t.is(")") && --level == 0) {
        ++k;
        return true;
      }
      if (t.is(",") && level == 1) {
        args.emplace_back();
        continue;
      }
      args.back().push_back(t);
    }
    // The input ends at the next directive, so a call cannot continue across one.
    return fail(site, "unterminated call of macro '" + site.text + "'");
  }

  bool argumentCount(const Macro& m, Arguments& args, const Token& site) {
    // For a macro without parameters the single empty argument of F() means no arguments. With one
    // parameter it stays and counts as an empty argument.
    if (m.params.empty() && args.size() == 1 && args[0].empty()) {
      args.clear();
    }
    if (args.size() == m.params.size()) {
      return true;
    }
    return fail(site, "macro '" + site.text + "' takes " + std::to_string(m.params.size()) +
                          " arguments, " + std::to_string(args.size()) + " given");
  }

  // Builds the replacement from the body, before it is scanned again. Operands of # and ## are
  // used as written; other parameters are replaced by their fully expanded arguments.
  bool substitute(const Macro& m, const Arguments& args, std::vector<Token>& out,
                  std::vector<std::string>& disabled, int depth, const Token& site) {
    bool lastEmpty = false;  // the operand before a ## was an empty argument
    for (std::size_t k = 0; k < m.body.size(); ++k) {
      const Token& b = m.body[k];
      if (m.functionLike && b.is("#")) {
        Token s = b;
        s.kind = TokenKind::String;
        s.text = stringize(args[static_cast<std::size_t>(paramIndex(m, m.body[++k]))]);
        out.push_back(s);
        lastEmpty = false;
        continue;
      }
      if (b.is("##")) {
        if (!paste(m, args, m.body[++k], out, lastEmpty, site)) {
          return false;
        }
        continue;
      }
      const int p = paramIndex(m, b);
      if (p < 0) {
        out.push_back(b);
        lastEmpty = false;
        continue;
      }
      const std::vector<Token>& arg = args[static_cast<std::size_t>(p)];
      const std::size_t first = out.size();
      // The argument before a ## goes in unexpanded, because the paste needs its last token as it
      // was written.
      if (k + 1 < m.body.size() && m.body[k + 1].is("##")) {
        out.insert(out.end(), arg.begin(), arg.end());
      } else if (!expand(arg, out, disabled, depth + 1)) {
        return false;
      }
      if (out.size() > first) {
        // The first token of an argument is spaced as the parameter was in the body, not as it was
        // in the call.
        out[first].spaceBefore = b.spaceBefore;
      }
      // Tells a following ## that nothing of its left operand is in `out`, so that it does not
      // join to an unrelated token before it.
      lastEmpty = arg.empty();
    }
    return true;
  }

  // Joins the last token of `out` with the first of the right operand; the operand's other tokens
  // follow unchanged.
  bool paste(const Macro& m, const Arguments& args, const Token& operand, std::vector<Token>& out,
             bool& lastEmpty, const Token& site) {
    const int p = paramIndex(m, operand);
    std::vector<Token> right =
        p >= 0 ? args[static_cast<std::size_t>(p)] : std::vector<Token>{operand};
    // An empty right operand leaves the left one, and lastEmpty, as they were, so a further ## in
    // a chain still sees the same left side.
    if (right.empty()) {
      return true;
    }
    // With nothing on the left the right operand is taken over without a join.
    if (lastEmpty || out.empty()) {
      out.insert(out.end(), right.begin(), right.end());
      lastEmpty = false;
      return true;
    }
    const std::string text = out.back().text + right[0].text;
    if (!isSingleToken(text)) {
      return fail(site, "pasting '" + out.back().text + "' and '" + right[0].text +
                            "' does not give a token");
    }
    // Lexed again to learn the kind of the joined token: x and 1 give the identifier x1. Clearing
    // noExpand lets the new name be expanded as a macro when the replacement is scanned.
    std::vector<Token> lexed;
    int line = 0;
    std::string error;
    lexSource(text, 0, lexed, line, error);
    out.back().text = text;
    out.back().kind = lexed[0].kind;
    out.back().noExpand = false;
    out.insert(out.end(), right.begin() + 1, right.end());
    return true;
  }

  ID3DXInclude* include_;
  PreprocessedSource& out_;
  std::string& messages_;
  // Kept across includes, so a macro defined in an included file is known to the rest of its
  // parent.
  std::map<std::string, Macro> macros_;
  // Never reset during a run, so the limit holds for all files together.
  std::size_t expandedTokens_ = 0;
};

}  // namespace

// Clears `out` but adds to `messages`, which may hold warnings even on success. After a failure
// `out` keeps the tokens made so far.
bool preprocessEffect(std::string_view source, const D3DXMACRO* macros, ID3DXInclude* include,
                      PreprocessedSource& out, std::string& messages) {
  out = PreprocessedSource{};
  Preprocessor pre(include, out, messages);
  return pre.defineFromCaller(macros) && pre.run(source);
}

// Gives text such as effect(12): error: message, with a newline at the end. An index outside
// `files` falls back to the name of the main source.
std::string effectMessage(const std::vector<std::string>& files, int file, int line,
                          std::string_view kind, std::string_view text) {
  std::string message =
      file >= 0 && static_cast<std::size_t>(file) < files.size() ? files[file] : kSourceName;
  if (line > 0) {
    message += "(" + std::to_string(line) + ")";
  }
  message += ": ";
  message += kind;
  message += ": ";
  message += text;
  return message + "\n";
}

std::string tokensToText(const std::vector<Token>& tokens) {
  std::string text;
  for (std::size_t k = 0; k < tokens.size(); ++k) {
    if (k > 0) {
      const bool sameLine =
          tokens[k].file == tokens[k - 1].file && tokens[k].line == tokens[k - 1].line;
      text += sameLine ? " " : "\n";
    }
    text += tokens[k].text;
  }
  return text;
}

}  // namespace platform::d3dx9
