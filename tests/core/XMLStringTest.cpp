#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <sstream>
#include <string>
#include <utility>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <core/XMLUnitBuffer.h>
#include <platform/win32/Utf8.h>
#include <tests/core/LogsOff.h>

// Named, as the folder's tests share one translation unit in a unity build.
namespace xml_string_test {
namespace {

using Zelvo::XMLNode;
using Zelvo::XMLString;

std::string utf16le(std::wstring_view text) {
  std::ostringstream out;
  Zelvo::writeUTF16LE(out, text);
  return out.str();
}

// The text as the writer copies it, as it is kept.
std::string written(const XMLString& text) {
  std::ostringstream out;
  {
    Zelvo::XMLUnitBuffer units(out);
    units.append(text);
  }
  return out.str();
}

// Checks every way of reading `text`, those that leave it as it is kept
// first; it is seen as wide characters and as a string at the end.
void expectHolds(const XMLString& text, const std::wstring& expected) {
  EXPECT_EQ(text.size(), expected.size());
  EXPECT_EQ(text.empty(), expected.empty());
  EXPECT_TRUE(text == expected);
  EXPECT_FALSE(text == expected + L"x");
  EXPECT_EQ(written(text), utf16le(expected));
  const XMLString copy(text);
  EXPECT_TRUE(copy == text);
  EXPECT_TRUE(text == copy);
  EXPECT_EQ(text.view(), expected);
  EXPECT_EQ(text + L"", expected);
  EXPECT_EQ(text.str(), expected);
  EXPECT_EQ(std::wstring(text.c_str(), text.size()), expected);
  EXPECT_EQ(copy.view(), expected);
}

// A short text is kept inside the text while it fits (kShortBytes characters,
// each below U+0100); texts around that limit, however they are set, keep
// their value.
TEST(XMLString, TextsAroundTheShortLimitKeepTheirValue) {
  const std::size_t limit = XMLString::kShortBytes;
  const std::wstring texts[] = {
      L"",
      L"a",
      std::wstring(limit - 1, L'b'),
      std::wstring(limit, L'c'),
      std::wstring(limit + 1, L'd'),
      std::wstring(limit + 2, L'e'),
      L"\u00e4" + std::wstring(limit - 2, L'f') + L"\u00ff",
      L"\u0080" + std::wstring(limit - 1, L'g'),
      std::wstring(limit - 1, L'h') + L"\u0100",
      L"\u20ac",
      std::wstring(limit - 1, L'i') + L"\U0001F600",
      std::wstring(limit - 1, L'j') + L'\0',
  };
  const struct {
    const char* how;
    std::function<void(std::optional<XMLString>&, const std::wstring&)> set;
  } setters[] = {
      {"made from a string", [](auto& x, const auto& text) { x.emplace(text); }},
      {"made from a moved string",
       [](auto& x, const auto& text) { x.emplace(std::wstring(text)); }},
      {"made from a view", [](auto& x, const auto& text) { x.emplace(std::wstring_view(text)); }},
      {"made from characters",
       [](auto& x, const auto& text) {
         if (text.find(L'\0') == std::wstring::npos) {
           x.emplace(text.c_str());
         } else {
           x.emplace(text);
         }
       }},
      {"assigned to an empty text", [](auto& x, const auto& text) { x.emplace() = text; }},
      {"assigned over a short one", [](auto& x, const auto& text) { x.emplace(L"short") = text; }},
      {"assigned over a long one",
       [](auto& x, const auto& text) { x.emplace(L"a text longer than the limit") = text; }},
      {"assigned over a wide one", [](auto& x, const auto& text) { x.emplace(L"\u20ac") = text; }},
      {"moved in", [](auto& x, const auto& text) { x.emplace(L"old") = std::wstring(text); }},
      {"assigned twice",
       [](auto& x, const auto& text) {
         x.emplace(L"first");
         *x = text + L"-a much longer text in between";
         *x = text;
       }},
  };
  for (const std::wstring& text : texts) {
    SCOPED_TRACE(platform::win32::toUtf8(text));
    for (const auto& setter : setters) {
      SCOPED_TRACE(setter.how);
      std::optional<XMLString> x;
      setter.set(x, text);
      expectHolds(*x, text);
    }
  }
}

// Texts of every kind a text can be kept as: the trees they lie in live as
// long as this.
class TextsOfEveryKind {
 public:
  // A node's name, set as a tree built with `new` sets it.
  XMLString& built(const std::wstring& text) {
    built_.addChild(new XMLNode(text));
    return built_.getChild(L"", static_cast<int>(built_.countChildren(L"")) - 1)->name;
  }
  // The name of an element read from a file of bytes (Latin-1) or from
  // wide text.
  XMLString& read(const std::wstring& text, bool asBytes) {
    XMLNode& tree = read_.emplace_back();
    if (asBytes) {
      std::string file = "<R><";
      for (const wchar_t c : text) {
        file += static_cast<char>(c);
      }
      file += "/></R>";
      EXPECT_TRUE(tree.loadFileBytes(
          std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size())));
    } else {
      EXPECT_TRUE(tree.load(L"<R><" + text + L"/></R>", 1));
    }
    return tree.getChild(L"", 0)->name;
  }

 private:
  XMLNode built_{L"built"};
  std::deque<XMLNode> read_;
};

struct TextKind {
  const char* kind;
  std::function<XMLString&(TextsOfEveryKind&, const std::wstring&)> make;
  // A value that the kind can hold, for a source and for a target.
  std::wstring source;
  std::wstring target;
};

const TextKind kTextKinds[] = {
    {"short", [](auto& texts, const auto& text) -> XMLString& { return texts.built(text); },
     L"s\u00e4", L"target"},
    {"short at the limit",
     [](auto& texts, const auto& text) -> XMLString& { return texts.built(text); },
     L"fifteen_chars_\u00ff", L"fifteen_target_"},
    {"long", [](auto& texts, const auto& text) -> XMLString& { return texts.built(text); },
     L"sixteen_chars__\u00ff", L"a_target_over_the_limit"},
    {"wide", [](auto& texts, const auto& text) -> XMLString& { return texts.built(text); },
     L"\u20ac", L"t\U0001F600"},
    {"short, seen as a string",
     [](auto& texts, const auto& text) -> XMLString& {
       XMLString& made = texts.built(text);
       EXPECT_EQ(made.str(), text);
       return made;
     },
     L"s\u00e4", L"target"},
    {"read as bytes",
     [](auto& texts, const auto& text) -> XMLString& { return texts.read(text, true); }, L"s\u00e4",
     L"target"},
    {"read as bytes, at the limit",
     [](auto& texts, const auto& text) -> XMLString& { return texts.read(text, true); },
     L"fifteen_chars_\u00ff", L"fifteen_target_"},
    {"read as bytes, past the limit",
     [](auto& texts, const auto& text) -> XMLString& { return texts.read(text, true); },
     L"sixteen_chars__\u00ff", L"a_target_over_the_limit"},
    {"read as bytes, widened",
     [](auto& texts, const auto& text) -> XMLString& {
       XMLString& read = texts.read(text, true);
       EXPECT_EQ(read.view(), text);
       return read;
     },
     L"s\u00e4", L"target"},
    {"read wide",
     [](auto& texts, const auto& text) -> XMLString& { return texts.read(text, false); },
     L"s\u20ac", L"target"},
    {"read, then changed",
     [](auto& texts, const auto& text) -> XMLString& {
       XMLString& read = texts.read(L"old", true);
       read = text;
       return read;
     },
     L"s\u00e4", L"a_target_over_the_limit"},
};

using testing_support::LogsOff;

// Copying or moving a text of any kind into a text of any kind gives the
// value; a moved-from text is empty, a copied one unchanged, and a copy
// outlives the tree the original lies in.
TEST(XMLString, CopiesAndMovesBetweenEveryKindKeepTheValue) {
  const LogsOff logsOff;
  for (const TextKind& from : kTextKinds) {
    SCOPED_TRACE(std::string("from ") + from.kind);
    {
      std::optional<XMLString> copy;
      {
        TextsOfEveryKind texts;
        XMLString& source = from.make(texts, from.source);
        copy.emplace(source);
        expectHolds(source, from.source);
      }
      expectHolds(*copy, from.source);
    }
    {
      TextsOfEveryKind texts;
      XMLString& source = from.make(texts, from.source);
      const XMLString moved(std::move(source));
      expectHolds(moved, from.source);
      expectHolds(source, L"");  // NOLINT(bugprone-use-after-move): a moved-from text is empty
    }
    for (const TextKind& to : kTextKinds) {
      SCOPED_TRACE(std::string("to ") + to.kind);
      for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "copied");
        TextsOfEveryKind texts;
        XMLString& source = from.make(texts, from.source);
        XMLString& target = to.make(texts, to.target);
        const XMLString& other = texts.built(L"other");
        if (move) {
          target = std::move(source);
          expectHolds(source, L"");  // NOLINT(bugprone-use-after-move): a moved-from text is empty
        } else {
          target = source;
          expectHolds(source, from.source);
        }
        expectHolds(target, from.source);
        expectHolds(other, L"other");
        // The source takes a value again.
        source = to.target;
        expectHolds(source, to.target);
        expectHolds(target, from.source);
      }
    }
  }
}

// A text given itself keeps its value.
TEST(XMLString, TextsGivenThemselvesKeepTheirValue) {
  const LogsOff logsOff;
  for (const TextKind& kind : kTextKinds) {
    SCOPED_TRACE(kind.kind);
    TextsOfEveryKind texts;
    XMLString& text = kind.make(texts, kind.source);
    XMLString& same = text;
    text = same;
    expectHolds(text, kind.source);
    text = std::move(same);
    expectHolds(text, kind.source);
    text = text.view();
    expectHolds(text, kind.source);
  }
}

// The string str() hands out is the one every later value is written into,
// as a std::wstring member would be: it and its characters (c_str()) stay
// valid while the text lives, whatever kind the new value comes from.
TEST(XMLString, StringsHandedOutStayTheTextAcrossAssignments) {
  const LogsOff logsOff;
  for (const TextKind& to : kTextKinds) {
    SCOPED_TRACE(std::string("to ") + to.kind);
    for (const TextKind& from : kTextKinds) {
      SCOPED_TRACE(std::string("from ") + from.kind);
      for (const bool move : {false, true}) {
        SCOPED_TRACE(move ? "moved" : "copied");
        TextsOfEveryKind texts;
        XMLString& target = to.make(texts, to.target);
        const std::wstring& string = target.str();
        EXPECT_EQ(string, to.target);
        XMLString& source = from.make(texts, from.source);
        if (move) {
          target = std::move(source);
        } else {
          target = source;
        }
        EXPECT_EQ(&target.str(), &string);
        EXPECT_EQ(string, from.source);
        EXPECT_EQ(target.c_str(), string.c_str());
        target = L"s";
        EXPECT_EQ(string, L"s");
        target.clear();
        EXPECT_EQ(&target.str(), &string);
        EXPECT_TRUE(string.empty());
      }
    }
  }
}

}  // namespace
}  // namespace xml_string_test
