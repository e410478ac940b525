/*
 * Checks how texts are read from XML, sorted by language and id, looked up in the current language
 * and filled in with arguments. The TextManager tests load a node tree into a manager and then ask
 * it for ids; the Text tests build one node by hand and format it directly. Duplicates and
 * arguments that do not fit are not errors to the caller but lines in the log, so several tests
 * count those lines. Log settings are shared by the whole program, so the fixture puts them back
 * after each test.
 */
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/GlobalLogger.h>
#include <core/Language.h>
#include <core/LogModule.h>
#include <core/Text.h>
#include <core/TextManager.h>
#include <core/XMLNode.h>
#include <platform/win32/Utf8.h>
#include <tests/support/WorkFolder.h>

namespace {

using platform::crt::FormatArg;
using testing_support::WorkFolder;
using Zelvo::XMLNode;
using Texts = Zelvo::TextManager;

// Each test in a scratch folder whose "logs\logfile.log" receives the
// program-wide log, with every level printed.
class LoggedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Settings built by default print every level; the previous ones are kept for TearDown.
    saved_ = Zelvo::globalLog().settings();
    Zelvo::globalLog().restore(Zelvo::GlobalLogger::Settings{});
  }
  void TearDown() override { Zelvo::globalLog().restore(saved_); }

  std::string log() const { return folder_.log("logfile.log"); }
  // The search goes on one character after each hit, so overlapping matches count too: aa occurs
  // twice in aaa.
  static std::size_t occurrences(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
      ++count;
    }
    return count;
  }

  WorkFolder folder_;
  Zelvo::GlobalLogger::Settings saved_;
};

// The fixtures share their names with the classes under test, which is why the tests write those
// as Texts, Zelvo::Language and Zelvo::Text.
class TextManager : public LoggedTest {};
class Language : public LoggedTest {};
class Text : public LoggedTest {};

// With 1 as second argument, load() takes the string as the XML itself; the test that reads a real
// file passes 0 and a path. The nodes are gone when this function returns, so the manager cannot
// rely on them later.
void loadTexts(Texts& texts, const std::wstring& file) {
  XMLNode root;
  root.load(file, 1);
  texts.load(&root);
}

struct LanguageRecorder : sigslot::has_slots<> {
  explicit LanguageRecorder(Texts& texts) {
    // A recorder hears just what happens after it is made, so it must exist before the load it is
    // to watch.
    texts.languageChanged.connect(this, &LanguageRecorder::onChanged);
  }
  void onChanged(const std::wstring& name) { names.push_back(name); }
  std::vector<std::wstring> names;
};

// The result holds zero bytes, so it must be passed on as a string with its length and not as a C
// string.
std::string textManagerUtf16le(const std::wstring& text) {
  std::ostringstream out;
  Zelvo::writeUTF16LE(out, text);
  return out.str();
}

TEST_F(TextManager, TextsFileIsSortedIntoLanguagesById) {
  // The two leading bytes are the byte order mark of little-endian UTF-16.
  folder_.write(
      "data/texte.lng",
      "\xFF\xFE" +
          textManagerUtf16le(L"<TEXTE DEF_LANGUAGE=\"DE\">\n"
                             L"\t<TEXT NAME=\"PAUSE\" LANG=\"DE\">\"|Pause – drücke P|\"</TEXT>\n"
                             L"\t<TEXT NAME=\"PAUSE\" LANG=\"EN\">\"|Paused|\"</TEXT>\n"
                             L"\t<TEXT NAME=\"HILFE\" LANG=\"DE\">\"|Zeile 1 |\" "
                             L"\"||\" \"|Zeile 3|\"</TEXT>\n"
                             L"\t<TEXT NAME=\"OHNE\">\"|no language|\"</TEXT>\n"
                             L"\t<NOTE NAME=\"PAUSE\" LANG=\"DE\">\"|not a text|\"</NOTE>\n"
                             L"</TEXTE>"));
  XMLNode root;
  ASSERT_TRUE(root.load(L"data\\texte.lng", 0));
  Texts texts;
  texts.load(&root);

  EXPECT_EQ(texts.getCurrentLanguageName(), L"DE");
  EXPECT_EQ(texts.getString(L"PAUSE"), L"Pause \u2013 dr\u00fccke P");
  const Zelvo::Text* help = texts.getText(L"HILFE");
  ASSERT_NE(help, nullptr);
  // Free texts are joined as they are; the lines keep them apart.
  EXPECT_EQ(help->getText(), L"Zeile 1 Zeile 3");
  // An empty quoted piece counts as a line of its own, and the blank at the end of the first piece
  // is kept.
  EXPECT_EQ(help->getLines(), (std::vector<std::wstring>{L"Zeile 1 ", L"", L"Zeile 3"}));
  EXPECT_EQ(help->getLanguage(), L"DE");

  // The same id in another language is a text of its own.
  ASSERT_NE(texts.findLanguage(L"EN"), nullptr);
  ASSERT_NE(texts.findLanguage(L"EN")->find(L"PAUSE"), nullptr);
  EXPECT_EQ(texts.findLanguage(L"EN")->find(L"PAUSE")->getText(), L"Paused");
  // An entry without "LANG" belongs to the language with the empty name.
  ASSERT_NE(texts.findLanguage(L""), nullptr);
  ASSERT_NE(texts.findLanguage(L"")->find(L"OHNE"), nullptr);
  EXPECT_EQ(texts.findLanguage(L"")->find(L"OHNE")->getText(), L"no language");
  EXPECT_EQ(texts.findLanguage(L"de"), nullptr);

  // Ids are compared exactly; a missing one is no error.
  for (const wchar_t* missing : {L"pause", L"PAUSE ", L"OHNE", L"NOTE", L""}) {
    SCOPED_TRACE(platform::win32::toUtf8(missing));
    EXPECT_EQ(texts.getText(missing), nullptr);
    EXPECT_EQ(texts.getString(missing), L"");
  }
}

TEST_F(TextManager, FirstEntryOfAnIdInALanguageWinsAndLaterOnesAreLogged) {
  Texts texts;
  loadTexts(texts,
            L"<T DEF_LANGUAGE=\"DE\">"
            L"<TEXT NAME=\"OK\" LANG=\"DE\">\"|erster|\"</TEXT>"
            L"<TEXT NAME=\"OK\" LANG=\"EN\">\"|first|\"</TEXT>"
            L"<TEXT NAME=\"OK\" LANG=\"DE\">\"|zweiter|\"</TEXT>"
            L"</T>");
  // A later file cannot replace what an earlier one gave either.
  loadTexts(texts, L"<T><TEXT NAME=\"OK\" LANG=\"DE\">\"|dritter|\"</TEXT></T>");

  EXPECT_EQ(texts.getString(L"OK"), L"erster");
  EXPECT_EQ(texts.findLanguage(L"EN")->find(L"OK")->getText(), L"first");
  // The two lines stand for zweiter in the first file and dritter in the second. The English entry
  // is no duplicate, as an id has to be unique just within its language.
  const std::string logged = log();
  EXPECT_EQ(occurrences(logged, "Text \"OK\" ist bereits in der Liste -> wird nicht hinzugefügt\n"),
            2u)
      << logged;
}

TEST_F(TextManager, CurrentLanguageIsTheNamedOneElseTheFilesFirst) {
  // A named language counts if it has entries and is spelled exactly the same. Otherwise the
  // language of the file's first entry is taken: FR has no texts and falls back to EN, and de
  // falls back to DE.
  const struct {
    const wchar_t* file;
    const wchar_t* current;
    const wchar_t* pause;  // getString(L"PAUSE")
  } cases[] = {
      {L"<T DEF_LANGUAGE=\"EN\"><TEXT NAME=\"PAUSE\" LANG=\"DE\">\"|Pause|\"</TEXT>"
       L"<TEXT NAME=\"PAUSE\" LANG=\"EN\">\"|Paused|\"</TEXT></T>",
       L"EN", L"Paused"},
      // Named on the top-level element only.
      {L"<T><TEXT NAME=\"PAUSE\" LANG=\"DE\" DEF_LANGUAGE=\"EN\">\"|Pause|\"</TEXT>"
       L"<TEXT NAME=\"PAUSE\" LANG=\"EN\">\"|Paused|\"</TEXT></T>",
       L"DE", L"Pause"},
      // A language without entries does not exist.
      {L"<T DEF_LANGUAGE=\"FR\"><TEXT NAME=\"PAUSE\" LANG=\"EN\">\"|Paused|\"</TEXT>"
       L"<TEXT NAME=\"PAUSE\" LANG=\"DE\">\"|Pause|\"</TEXT></T>",
       L"EN", L"Paused"},
      {L"<T DEF_LANGUAGE=\"de\"><TEXT NAME=\"PAUSE\" LANG=\"DE\">\"|Pause|\"</TEXT></T>", L"DE",
       L"Pause"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.file));
    Texts texts;
    LanguageRecorder recorder(texts);
    loadTexts(texts, c.file);
    EXPECT_EQ(texts.getCurrentLanguageName(), c.current);
    // One signal per load, carrying the language finally chosen and not the one that was asked
    // for.
    EXPECT_EQ(recorder.names, std::vector<std::wstring>{c.current});
    EXPECT_EQ(texts.getString(L"PAUSE"), c.pause);
  }
}

TEST_F(TextManager, WithoutTextsEveryLookupGivesTheEmptyFallback) {
  Texts texts;
  LanguageRecorder recorder(texts);
  // A NOTE is not a text, so DE gets no entry and does not come into being, although the file
  // names it.
  loadTexts(texts, L"<T DEF_LANGUAGE=\"DE\"><NOTE NAME=\"PAUSE\" LANG=\"DE\"/></T>");
  // A null node must be accepted and change nothing.
  texts.load(nullptr);

  EXPECT_TRUE(recorder.names.empty());
  EXPECT_EQ(texts.getCurrentLanguageName(), L"");
  for (const wchar_t* id : {L"PAUSE", L"anything"}) {
    const Zelvo::Text* text = texts.getText(id);
    // Without a language the manager answers with a fallback text, whereas an unknown id gives
    // null once texts are loaded.
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->getName(), L"Default_Error");
    EXPECT_EQ(text->getText(), L"");
    EXPECT_EQ(texts.getString(id), L"");
  }
}

TEST_F(TextManager, LaterLoadChangesTheLanguageOnlyByNamingOne) {
  Texts texts;
  LanguageRecorder recorder(texts);
  loadTexts(texts, L"<T><TEXT NAME=\"PAUSE\" LANG=\"DE\">\"|Pause|\"</TEXT></T>");
  // Adds EN without naming it as the language, so DE stays current.
  loadTexts(texts, L"<T><TEXT NAME=\"PAUSE\" LANG=\"EN\">\"|Paused|\"</TEXT></T>");
  EXPECT_EQ(texts.getString(L"PAUSE"), L"Pause");

  // This file has no texts of its own; naming EN is enough because the load before created it.
  loadTexts(texts, L"<T DEF_LANGUAGE=\"EN\"/>");
  EXPECT_EQ(texts.getCurrentLanguageName(), L"EN");
  EXPECT_EQ(texts.getString(L"PAUSE"), L"Paused");
  // The second load sent no signal, as the language did not change.
  EXPECT_EQ(recorder.names, (std::vector<std::wstring>{L"DE", L"EN"}));
}

TEST_F(Language, HoldsItsTextsUntilItGoes) {
  auto* text = new Zelvo::Text(L"ID");
  std::vector<std::wstring> destroyed;
  struct Listener : sigslot::has_slots<> {
    std::vector<std::wstring>* names = nullptr;
    void onDestroyed(Zelvo::NamedObject* object) { names->push_back(object->getName()); }
  } listener;
  // Must be set before the text goes, because the slot follows the pointer without a check.
  listener.names = &destroyed;
  text->destroyed.connect(&listener, &Listener::onDestroyed);
  {
    Zelvo::Language language(L"DE");
    EXPECT_TRUE(language.add(text));
    EXPECT_FALSE(language.add(text));
    EXPECT_FALSE(language.add(nullptr));
    // The creator's reference plus one from the first add(); the two refused calls took none.
    EXPECT_EQ(text->getRefCount(), 2);
    // Gives up the creator's reference, so the language alone keeps the text alive until the block
    // ends.
    text->release();
    EXPECT_EQ(language.find(L"ID"), text);
    EXPECT_TRUE(destroyed.empty());
  }
  EXPECT_EQ(destroyed, std::vector<std::wstring>{L"ID"});
}

// A text with that format, as a texts file would give it.
class FormatText {
 public:
  explicit FormatText(const std::wstring& format, const std::wstring& id = L"FMT")
      : node_(L"TEXT") {
    node_.addAttribute(new Zelvo::XMLAttribute(L"NAME", id));
    node_.addProperty(new Zelvo::XMLProperty(format));
  }
  // Points into this object. The tests call it on a temporary that ends with the statement, so a
  // Text must take what it needs while it is being built.
  const XMLNode* node() const { return &node_; }

 private:
  XMLNode node_;
};

TEST_F(Text, FormatFillsInMatchingArgumentsAsWindowsDoes) {
  // In the second row 99.6 without decimals rounds to 100, the doubled percent sign gives a single
  // one, and 2.26 becomes 2.3.
  const struct {
    const wchar_t* format;
    std::vector<FormatArg> args;
    const wchar_t* expected;
  } cases[] = {
      {L"Version %d.%d", {1, 4}, L"Version 1.4"},
      {L"%3.0f%% | %.1f km", {99.6, 2.26}, L"100% | 2.3 km"},
      {L"Hallo %s!", {L"Spieler"}, L"Hallo Spieler!"},
      {L"%02d:%02d:%02d", {1, 5, 9}, L"01:05:09"},
      {L"ohne Zahl", {7}, L"ohne Zahl"},  // extra arguments are ignored quietly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.format));
    const Zelvo::Text text(FormatText(c.format).node());
    EXPECT_EQ(text.formatList(c.args), c.expected);
  }
  const Zelvo::Text version(FormatText(L"Spieler %d").node());
  // The first argument of format() is the number of values that follow, not a value itself.
  EXPECT_EQ(version.format(1, 3), L"Spieler 3");
  EXPECT_EQ(occurrences(log(), "does not fit its arguments"), 0u);
}

TEST_F(Text, FormatNeverReadsArgumentsItWasNotGivenAndLogsOncePerText) {
  // A conversion uses up its argument even when the kind is wrong. In the KIND row %s meets 5 and
  // the first %d meets 2.5, so both stay as written, yet the last %d still gets its 7.
  const struct {
    const wchar_t* id;
    const wchar_t* format;
    std::vector<FormatArg> args;
    const wchar_t* expected;
    const char* logged;
  } cases[] = {
      {L"FEW", L"%d von %d", {3}, L"3 von %d", "(missing 1, of another kind 0, no conversion 0)"},
      {L"NONE", L"%s: %.1f", {}, L"%s: %.1f", "(missing 2, of another kind 0, no conversion 0)"},
      {L"KIND",
       L"%s | %d | %d",
       {5, 2.5, 7},
       L"%s | %d | 7",
       "(missing 0, of another kind 2, no conversion 0)"},
      {L"PERCENT", L"50% mehr", {}, L"50% mehr", "(missing 0, of another kind 0, no conversion 1)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::win32::toUtf8(c.format));
    const Zelvo::Text text(FormatText(c.format, c.id).node());
    EXPECT_EQ(text.formatList(c.args), c.expected);
    // The second call gives the same result but must not add another line to the log.
    EXPECT_EQ(text.formatList(c.args), c.expected);
    const std::string line = "Text \"" + platform::win32::toUtf8(c.id) +
                             "\" does not fit its arguments " + c.logged +
                             "; those conversions stay as written\n";
    // The log still holds the lines of earlier cases; the id in the line keeps them apart.
    EXPECT_EQ(occurrences(log(), line), 1u) << log();
  }
}

TEST_F(Text, FormatIsCutToTheBufferItsLengthCallsFor) {
  // The buffer is 128 characters for formats shorter than 64 and doubles when the format reaches
  // 64, 128, 256 and 512 characters, up to 2048. A format of 63 thus allows 127 characters, one of
  // 64 already 255.
  const struct {
    std::size_t formatLength;
    std::size_t resultLength;  // the buffer less its terminating zero
  } cases[] = {
      {2, 127},   {63, 127},   {64, 255},   {127, 255},  {128, 511},
      {255, 511}, {256, 1023}, {511, 1023}, {512, 2047}, {5000, 2047},
  };
  // Longer than the largest buffer, so the result is cut in every row.
  const std::wstring longName(3000, L'n');
  for (const auto& c : cases) {
    SCOPED_TRACE(c.formatLength);
    // The conversion takes up the last two characters, which makes the format exactly formatLength
    // long.
    const std::wstring format = std::wstring(c.formatLength - 2, L'a') + L"%s";
    const Zelvo::Text text(FormatText(format).node());
    const std::wstring result = text.format(1, longName);
    EXPECT_EQ(result.size(), c.resultLength);
    // For length 2 this is 127 times n. For 5000 the cut falls within the leading a's, before the
    // name is reached.
    EXPECT_EQ(result,
              (std::wstring(c.formatLength - 2, L'a') + longName).substr(0, c.resultLength));
  }
}

}  // namespace
