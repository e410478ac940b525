/*
 * Checks that the game settings survive a trip through their configuration element. Each case
 * loads a text into fresh settings, saves them into an empty element and compares the volumes and
 * cursor read back. What the text leaves out must come back as its default.
 */
#include <string>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/MyGlobals.h>

namespace {

struct Saved {
  float sound;
  float music;
  unsigned cursor;
};

// Loads the "API_PARAMS" text into fresh settings and reads back what they
// save.
Saved roundTrip(const std::wstring& text) {
  TimeManagement::MyGlobals globals;
  Zelvo::XMLNode given;
  EXPECT_TRUE(given.load(text, 1));
  EXPECT_TRUE(globals.load(&given));
  Zelvo::XMLNode saved(L"API_PARAMS");
  EXPECT_TRUE(globals.save(&saved));
  const Zelvo::XMLNode* volume = saved.getChild(L"VOLUME");
  if (!volume) {
    // No expected volume is negative, so a missing element fails the comparison instead of
    // dereferencing null.
    return {-1, -1, 0};
  }
  return {volume->getAttribute(L"SOUNDVOLUME")->getFloat(),
          volume->getAttribute(L"MUSICVOLUME")->getFloat(),
          saved.getAttribute(L"MOUSE_CURSOR")->getUInt()};
}

TEST(MyGlobals, KeepsTheGameSettingsInTheConfiguration) {
  struct Case {
    const char* name;
    std::wstring text;
    Saved expected;
  };
  // Loading does not clamp: a music volume of 120 comes back as 120.
  const Case cases[] = {
      {"nothing given: the defaults", L"<API_PARAMS></API_PARAMS>", {75, 50, 0}},
      {"everything given, volumes as read",
       L"<API_PARAMS MOUSE_CURSOR=\"2\"><VOLUME SOUNDVOLUME=\"30\" MUSICVOLUME=\"120\"/>"
       L"</API_PARAMS>",
       {30, 120, 2}},
      {"one volume given",
       L"<API_PARAMS><VOLUME MUSICVOLUME=\"10.5\"/></API_PARAMS>",
       {75, 10.5f, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Saved saved = roundTrip(c.text);
    EXPECT_EQ(saved.sound, c.expected.sound);
    EXPECT_EQ(saved.music, c.expected.music);
    EXPECT_EQ(saved.cursor, c.expected.cursor);
  }
}

}  // namespace
