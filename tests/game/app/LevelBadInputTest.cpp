// Level folders with missing, duplicate or contradictory entries: each
// says what is wrong in one log line, loads, plays two minutes of game time
// and is cleared again without a crash or a hang, and what it could use
// still works.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/app/TimeLevelHost.h>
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
  std::wstring text;
};

struct BadLevel {
  const char* name;
  std::vector<LevelFile> files;
  const wchar_t* usableObject;  // an object the level still holds
  const char* logLine;          // part of the line that tells; null: nothing to tell
};

// A path of two straight parts, x 0 to 200 and x 300 to 500 along y 10,
// with no connection between them; the carrier "Worker" stands at its
// left end. The parcel "Parcel" (below x 400) asks the worker at the start
// to carry it to `goal` (the desk "Desk" stands below x 100).
std::wstring carrierLevel() {
  const auto part = [](const wchar_t* name, int x) {
    return L"<PATH_PART NAME=\"" + std::wstring(name) + L"\"><LOCATION NAME=\"L\" POSITION=\"" +
           std::to_wstring(x) +
           L" 0\" SIZE=\"200 20\"/><WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0 0.5\"/>"
           L"<WAYPOINT POS_REL=\"1 0.5\" DELTA=\"2\"/></WAYPOINTS></PATH_PART>";
  };
  return L"<O><OBJEKTE><RENDER_OBJECT NAME=\"Parcel\"><LOCATION NAME=\"L\" POSITION=\"400 60\""
         L" SIZE=\"10 10\"/><EVENT TYPE=\"ON_INIT\" EVENT_NAME=\"Fetch\"/></RENDER_OBJECT>"
         L"<RENDER_OBJECT NAME=\"Desk\"><LOCATION NAME=\"L\" POSITION=\"100 60\""
         L" SIZE=\"10 10\"/></RENDER_OBJECT>"
         L"<RENDER_OBJECT TYPE=\"PATH\" NAME=\"Walk\">" +
         part(L"Left", 0) + part(L"Right", 300) +
         L"<PATH_CONNECTION V1=\"A\" V2=\"B\" PATH=\"Left\"/>"
         L"<PATH_CONNECTION V1=\"C\" V2=\"D\" PATH=\"Right\"/></RENDER_OBJECT>"
         L"<RENDER_OBJECT TYPE=\"CARRIER\" NAME=\"Worker\" PATH=\"Walk\""
         L" USE_PIXEL_SPEED_START=\"1\" USE_PIXEL_SPEED_END=\"1\" TO_START_SPEED=\"100\""
         L" TO_END_SPEED=\"100\"><LOCATION NAME=\"L\" POSITION=\"0 10\" SIZE=\"10 10\"/>"
         L"</RENDER_OBJECT></OBJEKTE></O>";
}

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
      {"a path with no route from the carrier to the item it is sent for",
       {{"Level1/objects.obj", carrierLevel()},
        {"Level1/events.ev",
         L"<E><EVENT NAME=\"Fetch\" TYPE=\"CARRY\" CARRIER=\"Worker\" USE_SRC=\"1\""
         L" GOAL=\"Desk\"/></E>"}},
       L"Worker",
       "TimePath \"Walk\": no route for \"Worker\""},
      {"a carrier job to an object that is not there",
       {{"Level1/objects.obj", carrierLevel()},
        {"Level1/events.ev",
         L"<E><EVENT NAME=\"Fetch\" TYPE=\"CARRY\" CARRIER=\"Worker\" USE_SRC=\"1\""
         L" GOAL=\"Nobody\"/></E>"}},
       L"Worker",
       "TimeEventCarry \"Fetch\": no job, there is no goal \"Nobody\""},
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
    // The game's side of the script, so that the objects' events reach the
    // level's events as in the game.
    const TimeManagement::TimeLevelHost host;
    TimeLevelLoader::clearLevel();
    TimeLevelLoader loader(platform::win32::toWindowsPath(dir.path()) + L"\\");
    ASSERT_TRUE(loader.loadNumber(1));
    TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
    EXPECT_NE(objects.findObject(c.usableObject), nullptr);
    // Two minutes of play, as the game steps a level.
    for (int step = 0; step < 7200; ++step) {
      objects.update(1.0 / 60.0);
      TimeManagement::TimeEventManager::getInstance()->update(1.0 / 60.0);
      TimeManagement::TimeWishManager::getInstance()->update(1.0 / 60.0);
    }
    // Told at the load or in play.
    if (c.logLine) {
      EXPECT_NE(logs.log("logfile.log").find(c.logLine), std::string::npos)
          << logs.log("logfile.log");
    }
    TimeLevelLoader::clearLevel();
    EXPECT_TRUE(objects.getObjects().empty());
  }
}

}  // namespace
