/*
 * Checks how the sound start parameters are read from XML and written back as a section of the
 * user's configuration. Two tests work on SoundInitParams alone: one loads small nodes into a
 * record with known values, the other saves records and compares the exact text. The last passes a
 * section through two EngineParams objects in turn, so the second must read what the first wrote.
 * No sound engine is started.
 */
#include <memory>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include <core/EngineParams.h>
#include <core/Window.h>
#include <core/XMLNode.h>
#include <sound/SoundInitParams.h>

namespace sound_test {
namespace {

// The node in its file form, without the byte-order mark and the line
// layout: what a user sees in "config.cfg". The writer keeps an empty
// element open: "<NAME> </NAME>".
std::string fileText(Zelvo::XMLNode& node) {
  std::ostringstream out;
  node.writeUTF16(out, 0);
  const std::string bytes = out.str();
  std::string text;
  // The text is UTF-16 with the low byte first, so the first byte of each pair is the character as
  // long as the text is ASCII. The second byte is dropped.
  for (std::size_t i = 0; i + 1 < bytes.size(); i += 2) {
    // Spaces are kept on purpose, because an empty element is written with one between its tags.
    if (bytes[i] != '\r' && bytes[i] != '\n' && bytes[i] != '\t') {
      text += bytes[i];
    }
  }
  return text;
}

Zelvo::XMLNode parse(const std::wstring& text) {
  Zelvo::XMLNode node;
  // ASSERT_TRUE cannot be used in a function that returns a value, so after a failure the caller
  // still goes on with the node.
  EXPECT_TRUE(node.load(text, 1));
  return node;
}

std::string saved(Zelvo::SoundInitParams& params) {
  Zelvo::XMLNode node(L"SOUNDINITPARAMS");
  EXPECT_TRUE(params.save(&node));
  return fileText(node);
}

TEST(SoundInitParams, LoadSetsFlagsFromTheFileAndKeepsWhatIsMissing) {
  struct Case {
    const wchar_t* node;
    // Bit 1 stands for AUDITION_MODE and bit 2 for DEBUG_MODE. Without a CREATION_FLAGS child both
    // are cleared, while a missing look-ahead time or INIT_3D leaves the old value. Other numbers
    // than 0 count as on, so "7" sets bit 1, but the word "true" does not: the third case ends
    // with 2 from DEBUG_MODE alone.
    std::uint32_t flags;
    std::uint32_t lookAhead;
    bool init3D;
  };
  // The record starts with both flags, a look-ahead time of 77 and 3D on.
  const Case cases[] = {
      {L"<S/>", 0, 77, true},
      {L"<S><CREATION_FLAGS AUDITION_MODE=\"7\" DEBUG_MODE=\"0\"/></S>", 1, 77, true},
      {L"<S><CREATION_FLAGS AUDITION_MODE=\"true\" DEBUG_MODE=\"1\"/></S>", 2, 77, true},
      {L"<S INIT_3D=\"0\"><RUNTIME_PARAMS/></S>", 0, 77, false},
      {L"<S INIT_3D=\"2\"><RUNTIME_PARAMS LOOK_AHEAD_TIME=\"250\"/></S>", 0, 250, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << std::string(c.node, c.node + wcslen(c.node)));
    Zelvo::XMLNode node = parse(c.node);
    Zelvo::SoundInitParams params;
    params.m_CreationFlags = 3;
    params.m_runtime_params.lookAheadTime = 77;
    EXPECT_TRUE(params.load(&node));
    EXPECT_EQ(params.m_CreationFlags, c.flags);
    EXPECT_EQ(params.m_runtime_params.lookAheadTime, c.lookAhead);
    EXPECT_EQ(params.m_init3D, c.init3D);
  }
}

TEST(SoundInitParams, SaveWritesEveryChildButOnlyTheSettingsThatDiffer) {
  struct Case {
    std::uint32_t flags;
    std::uint32_t lookAhead;
    bool init3D;
    const char* text;
  };
  // A flag is written only when set, and the look-ahead time only when it is not 250, so 0 appears
  // in the text and 250 does not. INIT_3D is written in each case. 4000000000 is above the signed
  // 32-bit limit of 2147483647 and shows that the time is written as unsigned.
  const Case cases[] = {
      {0, 0, true,
       "<SOUNDINITPARAMS INIT_3D=\"1\"><CREATION_FLAGS> </CREATION_FLAGS>"
       "<RUNTIME_PARAMS LOOK_AHEAD_TIME=\"0\"/>"
       "</SOUNDINITPARAMS>"},
      {3, 250, false,
       "<SOUNDINITPARAMS INIT_3D=\"0\"><CREATION_FLAGS AUDITION_MODE=\"1\" DEBUG_MODE=\"1\"/>"
       "<RUNTIME_PARAMS> </RUNTIME_PARAMS></SOUNDINITPARAMS>"},
      {2, 4000000000u, true,
       "<SOUNDINITPARAMS INIT_3D=\"1\"><CREATION_FLAGS DEBUG_MODE=\"1\"/>"
       "<RUNTIME_PARAMS LOOK_AHEAD_TIME=\"4000000000\"/></SOUNDINITPARAMS>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Zelvo::SoundInitParams params;
    params.m_CreationFlags = c.flags;
    params.m_runtime_params.lookAheadTime = c.lookAhead;
    params.m_init3D = c.init3D;
    // Comparing the whole text also pins down the order of children and attributes.
    EXPECT_EQ(saved(params), c.text);
  }
}

// The section of "config.cfg" goes through the engine's start parameters,
// which make the record through the installed services.
TEST(SoundInitParams, ConfigurationFileKeepsWhatTheUserConfigured) {
  // The override makes each EngineParams hold a SoundInitParams, which the dynamic_cast below
  // relies on. The services are declared before both objects and so outlive them.
  struct Services : Zelvo::EngineServices {
    std::unique_ptr<Zelvo::ConfigSection> makeSoundParams() override {
      return std::make_unique<Zelvo::SoundInitParams>();
    }
  } services;
  Zelvo::Window window;
  Zelvo::EngineParams first(services, window);
  // The values are chosen to be visible after saving: a look-ahead time of 250 would be left out,
  // 400 is not.
  Zelvo::XMLNode file = parse(
      L"<ENGINE_PARAMS><SOUNDINITPARAMS INIT_3D=\"0\"><CREATION_FLAGS DEBUG_MODE=\"1\"/>"
      L"<RUNTIME_PARAMS LOOK_AHEAD_TIME=\"400\"/></SOUNDINITPARAMS></ENGINE_PARAMS>");
  first.load(&file);
  Zelvo::XMLNode written(L"ENGINE_PARAMS");
  first.save(&written);
  ASSERT_NE(written.getChild(L"SOUNDINITPARAMS"), nullptr);
  EXPECT_EQ(fileText(*written.getChild(L"SOUNDINITPARAMS")),
            "<SOUNDINITPARAMS INIT_3D=\"0\"><CREATION_FLAGS DEBUG_MODE=\"1\"/>"
            "<RUNTIME_PARAMS LOOK_AHEAD_TIME=\"400\"/></SOUNDINITPARAMS>");

  // Read again by a fresh record, it starts the engine the same way.
  Zelvo::EngineParams second(services, window);
  // The input is the node written by the first object, so a setting lost while saving shows up in
  // the checks below.
  second.load(&written);
  auto* record = dynamic_cast<Zelvo::SoundInitParams*>(second.getSoundParams());
  ASSERT_NE(record, nullptr);
  EXPECT_EQ(record->m_CreationFlags, Zelvo::SoundInitParams::kDebugMode);
  EXPECT_EQ(record->m_runtime_params.lookAheadTime, 400u);
  EXPECT_FALSE(record->m_init3D);
}

}  // namespace
}  // namespace sound_test
