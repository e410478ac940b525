// One level step (1/60 s) of the level objects with 500, 5,000 and 50,000
// items riding on belts, on one core: for every 500 items, eight running
// belts of ten pieces each, laid out as loops so that their 50 items each
// ride round for ever, and two queue belts of ten pieces whose 50 items each
// stand queued up to the belt's end (the queue's spacing rule runs every
// step). Every piece and item is a level object of the object manager,
// which advances them all, as in a level; nothing is drawn and no script is
// installed.
//
// One iteration is one level step (the goals: 500 microseconds or less of
// CPU time at 500 items, 2 ms at 5,000, and ten times the items costing
// about ten times the time); the counter "items" tells how many ride at the
// end.
//
// BeltFrame draws them: the game started as the program starts it, Level 1
// loaded and shown on the in-game screen, the same ten belts added to it
// with Level 1's own letters riding them (500 more level objects, each with
// its picture), and one iteration is one frame of the game (Brevlund::render:
// the level view, the HUD, the cursor) on one core.
//
// Run with --benchmark_repetitions=5 and read the medians: the machine is
// shared.

#include <omp.h>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include <benchmarks/GameSetup.h>
#include <core/XMLNode.h>
#include <game/app/TimeLevelLoader.h>
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportObject.h>
#include <gui/GUIMenuManagerN.h>

namespace {

using TimeManagement::TimeFliessband;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;
using TimeManagement::TimeTransportObject;

// Of every ten belts, the last two queue.
constexpr int kBeltsInGroup = 10;
constexpr int kQueueBeltsInGroup = 2;
constexpr int kPieces = 10;
constexpr int kItemsPerBelt = 50;
constexpr double kLevelStep = 1.0 / 60.0;

const std::wstring kBeltPieceTemplate =
    L"<RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"Stueck\">"
    L"<LOCATION NAME=\"L\" SIZE=\"100 40\" PARAMS=\"ABSOLUT\"/>"
    L"<WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0 0.5\"/><WAYPOINT POS_REL=\"1 0.5\"/></WAYPOINTS>"
    L"</RENDER_OBJECT>";
// An item without a picture, for the step alone.
const std::wstring kItemTemplate =
    L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Brief\" WIDTH=\"0.15\">"
    L"<LOCATION NAME=\"L\" SIZE=\"12 12\" PARAMS=\"ABSOLUT\"/></RENDER_OBJECT>";

// A belt of `kPieces` pieces in row `row`; a loop joins its last piece to
// its first.
std::wstring beltNode(int row, bool queue) {
  const std::wstring y = std::to_wstring(row * 50);
  std::wstring node = L"<RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band" + std::to_wstring(row) +
                      L"\" REALFLIESSBAND=\"" + (queue ? L"0" : L"1") + L"\">";
  for (int piece = 0; piece < kPieces; ++piece) {
    node += L"<FLIESSBANDPART NAME=\"p" + std::to_wstring(piece) +
            L"\" NAME_TO_TAKE=\"Stueck\" WELD=\"0\" POSITION=\"" + std::to_wstring(piece * 100) +
            L" " + y + L"\"";
    if (piece == 0) {
      node += queue ? L" START=\"1\"" : L" START=\"1\" PREV_NAME=\"p9\"";
    }
    if (piece == kPieces - 1 && !queue) {
      node += L" NEXT_NAME=\"p0\"";
    }
    node += L"/>";
  }
  return node + L"</RENDER_OBJECT>";
}

// `belts` belts (a multiple of ten), added to what the object manager holds,
// with every item (a clone of the template "Brief", found among `templates`
// or the level's own) put on its belt one after the other, each after the
// belt moved the one before it on by a little more than its width. Answers
// the belts.
std::vector<TimeFliessband*> addBelts(const std::wstring& templates, int belts) {
  TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  std::wstring file = L"<OBJECTS><VORLAGEN>" + templates + L"</VORLAGEN><OBJEKTE>";
  for (int row = 0; row < belts; ++row) {
    file += beltNode(row, row % kBeltsInGroup >= kBeltsInGroup - kQueueBeltsInGroup);
  }
  Zelvo::XMLNode root;
  root.load(file + L"</OBJEKTE></OBJECTS>", 1);
  objects.load(root);
  objects.initAll();
  std::vector<TimeFliessband*> added;
  for (int row = 0; row < belts; ++row) {
    added.push_back(
        dynamic_cast<TimeFliessband*>(objects.findObject(L"Band" + std::to_wstring(row))));
  }
  const TimeRenderObject* letterTemplate = objects.findVorlage(L"Brief");
  for (int item = 0; item < kItemsPerBelt; ++item) {
    for (TimeFliessband* belt : added) {
      auto* letter = static_cast<TimeTransportObject*>(letterTemplate->clone());
      objects.addObject(letter);
      belt->addObject(letter);
      letter->init();
    }
    objects.update(0.2);
  }
  return added;
}

void BeltStep(benchmark::State& state) {
  TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
  objects.clear();
  const std::vector<TimeFliessband*> belts = addBelts(
      kBeltPieceTemplate + kItemTemplate, static_cast<int>(state.range(0)) / kItemsPerBelt);
  for (auto _ : state) {
    objects.update(kLevelStep);
  }
  std::size_t riding = 0;
  for (TimeFliessband* belt : belts) {
    riding += belt->getObjects(false).size();
  }
  state.counters["items"] = static_cast<double>(riding);
  objects.clear();
}
BENCHMARK(BeltStep)->ArgName("items")->Arg(500)->Arg(5000)->Arg(50000)->Unit(
    benchmark::kMicrosecond);

void BeltFrame(benchmark::State& state) {
  Brevlund& game = game_benchmark::startedGame();
  if (!TimeManagement::TimeLevelLoader::getInstance()->loadNumber(1)) {
    state.SkipWithError("Level 1 did not load");
    return;
  }
  addBelts(kBeltPieceTemplate, kBeltsInGroup);
  Zelvo::GUIMenuManagerN::getInstance()->activateMenu(L"INGAMEMENU", 0.0);
  omp_set_num_threads(1);
  for (auto _ : state) {
    game.render();
  }
  state.counters["objects"] =
      static_cast<double>(TimeRenderObjectManager::getInstance()->getObjects().size());
}
BENCHMARK(BeltFrame)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
