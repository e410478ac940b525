#pragma once
// One line typed into the console, split into a command name and arguments.
// Name and arguments are kept as typed and lower-cased (A to Z only), so
// handlers and getters never convert again. The console edits the line,
// re-splits it after every change, presets the answer and shows what the
// handler writes into it.
//
// Only the blank U+0020 separates: a tab belongs to its token. Runs of blanks
// and blanks at either end give no empty arguments. A line without any token
// keeps the whole line as its name.
//
//   TypedConsoleCommand line(L"TIME_Pause 1 2");
//   line.getName();     // L"TIME_Pause"
//   line.getArgInt(1);  // 2

#include <string>
#include <vector>

namespace Zelvo {

class TypedConsoleCommand {
 public:
  explicit TypedConsoleCommand(const std::wstring& line);
  TypedConsoleCommand(const TypedConsoleCommand& other) = default;
  TypedConsoleCommand& operator=(const TypedConsoleCommand& other) = default;

  // Splits `text` anew; answer, completion text and cursor stay as they are.
  void parse(const std::wstring& text);

  // Whether `text`, lower-cased, is the typed command name.
  bool is(const std::wstring& text) const;

  // Arguments by index. An index below 0 or beyond the last argument reads as
  // an empty text; a text without a number reads as 0 (false). The numeric
  // getters read the lower-case argument like the C runtime's wcstod, wcstol
  // and wcstoul in the "C" locale, with 32-bit results.
  float getArgFloat(const int& index) const;  // beyond float's range: an infinity
  double getArgDouble(const int& index) const;
  int getArgInt(const int& index) const;
  unsigned getArgHex(const int& index) const;  // "ff", "0xff", "FF" all give 255
  bool getArgBool(const int& index) const;     // the decimal value is not 0: "true" is false
  std::wstring getArgLower(const int& index) const;
  std::wstring getArg(const int& index) const;  // as typed
  int getArgCount() const { return static_cast<int>(args_.size()); }

  const std::wstring& getLine() const { return line_; }
  const std::wstring& getLowerLine() const { return lowerLine_; }
  const std::wstring& getName() const { return name_; }
  const std::wstring& getLowerName() const { return lowerName_; }
  const std::vector<std::wstring>& getArgs() const { return args_; }
  const std::vector<std::wstring>& getLowerArgs() const { return lowerArgs_; }

  // What the user sees after execution; the handler writes it.
  const std::wstring& getAnswer() const { return answer_; }
  void setAnswer(const std::wstring& answer) { answer_ = answer; }
  // The completion candidates the console shows, one per line.
  const std::wstring& getCompletionText() const { return completionText_; }
  void setCompletionText(const std::wstring& text) { completionText_ = text; }
  // The console's cursor in the line; -1 for a line not being edited.
  int getCursor() const { return cursor_; }
  void setCursor(const int& cursor) { cursor_ = cursor; }

 private:
  // The lower-case argument, or an empty text for a missing one.
  std::wstring lowerArgOrEmpty(int index) const;
  bool hasArg(int index) const;

  std::wstring line_;
  std::wstring lowerLine_;
  std::wstring name_;
  std::wstring lowerName_;
  std::vector<std::wstring> args_;
  std::vector<std::wstring> lowerArgs_;
  std::wstring answer_;
  std::wstring completionText_;
  int cursor_ = -1;
};

}  // namespace Zelvo
