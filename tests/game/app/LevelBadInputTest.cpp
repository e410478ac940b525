// Level folders with missing, duplicate or contradictory entries: each
// says what is wrong in one log line, loads, plays two minutes of game time
// and is cleared again without a crash or a hang, and what it could use
// still works.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/TimeLevelLoader.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeEventManager.h>
#include <game/script/TimeWishManager.h>
#include <platform/win32/FileSystem.h>
#include <tests/graphics/TestEngine.h>
#include <tests/support/ScratchDir.h>
#include <tests/support/WorkFolder.h>

namespace {

using TimeManagement::TimeLevelLoader;
using TimeManagement::TimeRenderObjectManager;

struct LevelFile {
  const char* path;
  const wchar_t* text;
};

struct BadLevel {
  const char* name;
  std::vector<LevelFile> files;
  const wchar_t* usableObject;  // an object the level still holds
  const char* logLine;          // part of the line that tells; null: nothing to tell
};

TEST(LevelBadInput, ALevelWithBadEntriesLoadsPlaysAndClears) {
  graphics_test::engine();
  const BadLevel cases[] = {
      {"a wish for a product nothing makes, for an object that is there",
       {{"Level1/objects.obj", L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Anna\"/></OBJEKTE></O>"},
        {"Level1/wish.wsh",
         L"<W><WISH_LIST NAME=\"Customers\" TIMER=\"5\"><WISHERS> \"|Anna|\" </WISHERS>"
         L"<WISH> \"|Nothing|\" </WISH></WISH_LIST></W>"}},
       L"Anna",
       "wish list \"Customers\" wishes for \"Nothing\", which no object"},
      {"wishers that are not there",
       {{"Level1/objects.obj", L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Anna\"/></OBJEKTE></O>"},
        {"Level1/wish.wsh",
         L"<W><WISH_LIST NAME=\"Customers\" TIMER=\"5\"><WISHERS> \"|Nobody|\" </WISHERS>"
         L"<WISH> \"|Cake|\" </WISH></WISH_LIST></W>"}},
       L"Anna",
       "wish list \"Customers\" names the wisher \"Nobody\", which is no object"},
      {"two objects of one name",
       {{"Level1/objects.obj",
         L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Anna\"/>"
         L"<RENDER_OBJECT NAME=\"Anna\"/></OBJEKTE></O>"}},
       L"Anna",
       "a second object named \"Anna\""},
      {"only the objects: every other file missing, no shared files either",
       {{"Level1/objects.obj", L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Anna\"/></OBJEKTE></O>"}},
       L"Anna",
       nullptr},
      {"an event of an unknown kind and a recipe of unknown parts",
       {{"Level1/objects.obj", L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Anna\"/></OBJEKTE></O>"},
        {"Level1/events.ev", L"<E><EVENT NAME=\"Broken\" TYPE=\"NO_SUCH_KIND\"/></E>"},
        {"Level1/spawn.spn", L"<S><REZEPT NAME=\"R\"><NO_SUCH_PART/></REZEPT></S>"}},
       L"Anna",
       "NO_SUCH_KIND"},
  };
  for (const BadLevel& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::ScratchDir dir;
    testing_support::LogFolder logs;
    for (const LevelFile& file : c.files) {
      Zelvo::XMLNode node;
      ASSERT_TRUE(node.load(file.text, 1));
      std::filesystem::create_directories((dir / file.path).parent_path());
      ASSERT_TRUE(node.save(platform::win32::toWindowsPath(dir / file.path), true));
    }
    TimeLevelLoader::clearLevel();
    TimeLevelLoader loader(platform::win32::toWindowsPath(dir.path()) + L"\\");
    ASSERT_TRUE(loader.loadNumber(1));
    TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
    EXPECT_NE(objects.findObject(c.usableObject), nullptr);
    if (c.logLine) {
      EXPECT_NE(logs.log("logfile.log").find(c.logLine), std::string::npos)
          << logs.log("logfile.log");
    }
    // Two minutes of play, as the game steps a level.
    for (int step = 0; step < 7200; ++step) {
      objects.update(1.0 / 60.0);
      TimeManagement::TimeEventManager::getInstance()->update(1.0 / 60.0);
      TimeManagement::TimeWishManager::getInstance()->update(1.0 / 60.0);
    }
    TimeLevelLoader::clearLevel();
    EXPECT_TRUE(objects.getObjects().empty());
  }
}

}  // namespace
