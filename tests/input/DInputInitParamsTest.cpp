/*
 * Checks how the input settings record reads its XML node and writes itself back. The first three
 * tests use a record without a window: load fills the fields, may tidy the node it reads, and save
 * writes the fields out. The last test starts the program's interface with a record, after which
 * save reports the values in force there. The helpers turn a saved node into one string, either by
 * key or as file text.
 */
#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <input/DInputInitParams.h>
#include <tests/input/InputFixture.h>

namespace input_test {
namespace {

// Looks the keys up in its own fixed order, so it shows values but not the order in which they
// were written. A missing attribute appears as "?".
std::wstring attributes(const Zelvo::XMLNode& node) {
  std::wstring text;
  for (unsigned int i = 0;; ++i) {
    static const wchar_t* const kKeys[] = {L"MOUSE_SENSITIVITY",   L"SWAP_MOUSE",
                                           L"USE_WINAPI",          L"BUFFERED_KEYBOARD",
                                           L"BUFFERED_MOUSE",      L"MAX_POLL_RATE_KEYBOARD",
                                           L"MAX_POLL_RATE_MOUSE", L"KEY_REPEAT_RATE"};
    if (i == std::size(kKeys)) {
      break;
    }
    const Zelvo::XMLAttribute* attribute = node.getAttribute(kKeys[i]);
    text += std::wstring(kKeys[i]) + L"=" + (attribute ? attribute->getValue() : L"?") + L";";
  }
  return text;
}

// The written node, in its file form: the attributes' order shows.
std::wstring fileText(Zelvo::XMLNode& node) {
  std::ostringstream out;
  node.writeUTF16(out, 0);
  const std::string bytes = out.str();
  std::wstring text;
  // Joins byte pairs with the low byte first: 0x3C, 0x00 gives "<". The casts to unsigned char
  // keep bytes from 0x80 up from being sign-extended into the other half.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    text += static_cast<wchar_t>(static_cast<unsigned char>(bytes[i]) |
                                 (static_cast<unsigned char>(bytes[i + 1]) << 8));
  }
  return text;
}

Zelvo::XMLNode section(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1));
  return node;
}

// One number sets both delay and interval; a third is ignored but stays in the attribute. An empty
// value keeps the defaults 500 and 200, while "abc" reads as 0 and still loads successfully.
TEST(DInputInitParams, RepeatRateTakesOneOrTwoNumbers) {
  struct Case {
    const wchar_t* value;
    std::uint32_t delay, interval;
    const wchar_t* tidied;
  };
  const Case cases[] = {
      {L"300", 300, 300, L"300"},
      {L"300   50 20", 300, 50, L"300 50 20"},
      {L"", 500, 200, L""},
      {L"abc", 0, 0, L"abc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "\"" << std::string(c.value, c.value + wcslen(c.value)) << "\"");
    Zelvo::XMLNode node =
        section(L"<DINPUTINITPARAMS KEY_REPEAT_RATE=\"" + std::wstring(c.value) + L"\"/>");
    Zelvo::DInputInitParams params(nullptr);
    EXPECT_TRUE(params.load(&node));
    EXPECT_EQ(params.keyRepeatDelay, c.delay);
    EXPECT_EQ(params.keyRepeatInterval, c.interval);
    // load itself rewrites the attribute, collapsing runs of spaces: "300   50 20" becomes "300 50
    // 20".
    EXPECT_EQ(node.getAttribute(L"KEY_REPEAT_RATE")->getValue(), c.tidied);
  }
}

// Flags are read as numbers: "2" counts as true, "true" as false. "-1" wraps in the unsigned
// interval to 4294967295. The keyboard interval and the swap mode are absent and keep 20 and -1.
TEST(DInputInitParams, ReadsNumbersAndFlagsAndKeepsWhatIsMissing) {
  Zelvo::XMLNode node = section(
      L"<DINPUTINITPARAMS MOUSE_SENSITIVITY=\"1.5\" USE_WINAPI=\"true\" BUFFERED_MOUSE=\"2\" "
      L"MAX_POLL_RATE_MOUSE=\"-1\"/>");
  Zelvo::DInputInitParams params(nullptr);
  params.load(&node);
  EXPECT_FLOAT_EQ(params.mouseSensitivity, 1.5f);
  EXPECT_FALSE(params.useWindowMessages);  // words are not booleans
  EXPECT_TRUE(params.bufferedMouse);
  EXPECT_EQ(params.mousePollInterval, 4294967295u);
  EXPECT_EQ(params.keyboardPollInterval, 20u);
  EXPECT_EQ(params.swapMouse, -1);
}

// A record the interface was never started with writes its own values: the
// interface's defaults would overwrite what the user configured.
TEST(DInputInitParams, UnappliedRecordWritesItsOwnValues) {
  engine();
  Zelvo::DInputInitParams params(nullptr);
  Zelvo::XMLNode defaults(L"DINPUTINITPARAMS");
  params.save(&defaults);
  EXPECT_EQ(attributes(defaults),
            L"MOUSE_SENSITIVITY=1;SWAP_MOUSE=-1;USE_WINAPI=0;BUFFERED_KEYBOARD=0;"
            L"BUFFERED_MOUSE=0;MAX_POLL_RATE_KEYBOARD=20;MAX_POLL_RATE_MOUSE=20;"
            L"KEY_REPEAT_RATE=500 200;");

  // Loading into the record already saved once must replace its defaults, and both values must
  // come back from save unchanged.
  Zelvo::XMLNode node = section(L"<DINPUTINITPARAMS SWAP_MOUSE=\"0\" MOUSE_SENSITIVITY=\"2.5\"/>");
  params.load(&node);
  Zelvo::XMLNode saved(L"DINPUTINITPARAMS");
  params.save(&saved);
  EXPECT_EQ(saved.getAttribute(L"SWAP_MOUSE")->getValue(), L"0");
  EXPECT_EQ(saved.getAttribute(L"MOUSE_SENSITIVITY")->getValue(), L"2.5");
}

using DInputInitParamsApplied = InputTest;

// The program's interface writes what is in force, in a fixed order: the
// swap mode as it normalised it, its poll intervals and repeat times.
TEST_F(DInputInitParamsApplied, WritesTheSettingsInForceInOrder) {
  // Never deleted, so the record lives as long as the singleton interface that is started with it.
  static auto* const record = new Zelvo::DInputInitParams(window.get());
  Zelvo::XMLNode node = section(
      L"<DINPUTINITPARAMS SWAP_MOUSE=\"5\" MOUSE_SENSITIVITY=\"0.75\" BUFFERED_KEYBOARD=\"1\" "
      L"MAX_POLL_RATE_KEYBOARD=\"15\" KEY_REPEAT_RATE=\"400 80\" USE_WINAPI=\"1\"/>");
  record->load(&node);
  // The singleton, not the fixture's own `input`, is started here, since save takes its values
  // from the program's interface.
  Zelvo::DirectInputInterface* program = Zelvo::DirectInputInterface::getInstance();
  ASSERT_TRUE(program->init(record));
  Zelvo::XMLNode saved(L"DINPUTINITPARAMS");
  record->save(&saved);
  // Swap mode 5 comes back as 1. The mouse's buffering and poll interval were not in the node and
  // appear with their defaults, 0 and 20. Sensitivity now precedes the swap mode, the reverse of
  // the loaded text.
  EXPECT_EQ(fileText(saved),
            L"<DINPUTINITPARAMS MOUSE_SENSITIVITY=\"0.75\" SWAP_MOUSE=\"1\" USE_WINAPI=\"1\" "
            L"BUFFERED_KEYBOARD=\"1\" BUFFERED_MOUSE=\"0\" MAX_POLL_RATE_KEYBOARD=\"15\" "
            L"MAX_POLL_RATE_MOUSE=\"20\" KEY_REPEAT_RATE=\"400 80\"/>");
}

}  // namespace
}  // namespace input_test
