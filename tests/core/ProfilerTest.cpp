/*
 * Drives the profiler through its singleton root with a clock moved by hand, and checks what it
 * logs when a section takes much more or less time than in the period before. A run moves the
 * clock between begin and end, closing a period makes the root compare, and the resulting lines
 * are read back from the log file. Other tests look at how dotted names build the tree, what the
 * root answers while profiling is off, and which report closes a loop section's period. The last
 * one lists a tree of its own, so sections left in the root by other tests cannot show up in it.
 */
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <core/MeasureManager.h>
#include <core/Measures.h>
#include <platform/win32/Clock.h>
#include <tests/core/LogFolder.h>

namespace {

using namespace std::chrono_literals;
using Zelvo::MeasureManager;
using Zelvo::Measures;
using Lines = std::vector<std::string>;

// Each test runs with the profiler on, the manual clock installed and the
// program-wide log written to "logs\logfile.log" of a scratch folder. The
// root and its sections live for the whole program, so every test times
// sections of its own names.
class Profiler : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::win32::setClock(&clock_);
    Zelvo::profilingEnabled = true;
  }

  void TearDown() override {
    Zelvo::profilingEnabled = false;
    // The clock is a member of the fixture, so the pointer to it must be taken back before the
    // fixture is destroyed.
    platform::win32::setClock(nullptr);
  }

  static MeasureManager& root() { return *MeasureManager::getInstance(); }

  // The clock moves by hand, so the measured time of the run is exactly the given duration.
  void run(const std::wstring& name, std::chrono::milliseconds duration) {
    root().beginMeasure(name);
    clock_.advance(duration);
    root().endMeasure(name);
  }

  static void closePeriod() { root().tick(Measures::kSectionReport); }

  // The profiler's lines in the program-wide log.
  static Lines reports() {
    // The path is relative, so the scratch folder has to be the working directory. In binary mode
    // a carriage return would stay at the end of a line and make the comparison fail.
    std::ifstream in("logs/logfile.log", std::ios::binary);
    Lines lines;
    for (std::string line; std::getline(in, line);) {
      // The rise and the fall wording both contain this word; log lines without it are dropped.
      if (line.find(" fache ") != std::string::npos) {
        lines.push_back(line);
      }
    }
    return lines;
  }

  testing_support::LogFolder logs_;
  platform::win32::ManualClock clock_{100s};
};

TEST_F(Profiler, RiseAboveTwiceAndFallBelowHalfAreReported) {
  struct Case {
    std::wstring section;
    std::chrono::milliseconds first;
    std::chrono::milliseconds second;
    Lines reports;
  };
  const Case cases[] = {
      {L"Rise", 1ms, 3ms, {"MeasureManager.Rise auf das 3 fache angestiegen! Jetzt 3ms"}},
      {L"Fall", 4ms, 1ms, {"MeasureManager.Fall auf das 0.25 fache gefallen! Jetzt 1ms"}},
      {L"RiseThird",
       3ms,
       7ms,
       {"MeasureManager.RiseThird auf das 2.3 fache angestiegen! Jetzt 7ms"}},
      {L"FallThird",
       3ms,
       1ms,
       {"MeasureManager.FallThird auf das 0.3333 fache gefallen! Jetzt 1ms"}},
      {L"Twice", 2ms, 4ms, {}},
      {L"Half", 2ms, 1ms, {}},
      {L"Steady", 2ms, 3ms, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.section));
    // Each case expects just its own line, so the log has to start afresh here.
    Zelvo::reopenLogFiles();
    run(c.section, c.first);
    closePeriod();
    run(c.section, c.second);
    closePeriod();
    EXPECT_EQ(reports(), c.reports);
  }
}

// Of the ten closings after a run, nine cover no run. The 1ms and 10ms runs therefore never fall
// in neighbouring periods, and their tenfold difference is not reported.
TEST_F(Profiler, PeriodsWithoutARunAreNotCompared) {
  for (const auto duration : {1ms, 10ms, 1ms, 10ms}) {
    run(L"Rare", duration);
    for (int period = 0; period < 10; ++period) {
      closePeriod();
    }
  }
  EXPECT_EQ(reports(), Lines{});
}

// The base is 1ms. The outer run then spans three steps of 1ms, and 3ms over 1ms gives the factor
// 3. If the inner begin restarted the time or the inner end stopped it, the result would be 1ms or
// 2ms.
TEST_F(Profiler, NestedBeginsTimeOnlyTheOutermostRun) {
  run(L"Nested.step", 1ms);
  closePeriod();
  root().beginMeasure(L"Nested.step");
  clock_.advance(1ms);
  root().beginMeasure(L"Nested.step");
  clock_.advance(1ms);
  root().endMeasure(L"Nested.step");
  clock_.advance(1ms);
  root().endMeasure(L"Nested.step");
  closePeriod();
  EXPECT_EQ(reports(), Lines{"Nested.step auf das 3 fache angestiegen! Jetzt 3ms"});
}

TEST_F(Profiler, DotsNestSectionsAndBuildTheShownName) {
  // With true, getMeasure creates what is missing along the dotted path, so Alpha and Alpha.Beta
  // come into being here too. With false it only looks up, and gives null for an unknown name;
  // case matters.
  Measures* deepest = root().getMeasure(L"Alpha.Beta.Gamma", true);
  Measures* first = root().getMeasure(L"Alpha", false);
  Measures* second = root().getMeasure(L"Alpha.Beta", false);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(root().getMeasure(L"alpha.Beta.Gamma", false), nullptr);
  EXPECT_EQ(root().getMeasure(L"Alpha.Beta.Gamma", true), deepest);

  struct Case {
    Measures* section;
    std::wstring shortName;
    std::wstring path;
    int depth;
    std::wstring shown;
  };
  // The root's name appears just in the path of a section directly below it. Deeper sections leave
  // it out: Beta's path is Alpha, not MeasureManager.Alpha.
  const Case cases[] = {
      {first, L"Alpha", L"MeasureManager", 1, L"MeasureManager.Alpha"},
      {second, L"Beta", L"Alpha", 2, L"Alpha.Beta"},
      {deepest, L"Gamma", L"Alpha.Beta", 3, L"Alpha.Beta.Gamma"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.section->getShortName(), c.shortName);
    EXPECT_EQ(c.section->getName(), c.shortName);
    EXPECT_EQ(c.section->getPath(), c.path);
    EXPECT_EQ(c.section->getDepth(), c.depth);
    EXPECT_EQ(c.section->getDisplayName(), c.shown);
  }
}

TEST_F(Profiler, DisabledProfilerAnswersTheRootAndCreatesNothing) {
  Zelvo::profilingEnabled = false;
  EXPECT_EQ(root().beginMeasure(L"Off.section"), &root());
  EXPECT_EQ(root().endMeasure(L"Off.section"), &root());
  EXPECT_EQ(root().getMeasure(L"Off", true), &root());
  EXPECT_EQ(root().rolloverMeasure(L"Off"), &root());
  // While profiling is off the lookup would answer the root and prove nothing. Switched on, its
  // null shows that none of the calls above made a section.
  Zelvo::profilingEnabled = true;
  EXPECT_EQ(root().getMeasure(L"Off", false), nullptr);
}

// As the main loop does it: the step sections are loop measures, which the
// section report passes over; only the loop report closes their periods.
TEST_F(Profiler, LoopMeasuresCloseOnlyOnTheLoopReport) {
  Measures* loop = root().getMeasure(L"TestLoop", true);
  loop->setLoopMeasure(true);
  const auto pass = [&](std::chrono::milliseconds duration) {
    loop->begin();
    clock_.advance(duration);
    loop->end();
    loop->tick(Measures::kSectionReport);
    closePeriod();
  };
  // 1ms and 3ms add up to 4ms in one loop period, so the 12ms of the next period give the factor
  // 3. Had the section report closed the period between them, 3ms after 1ms would have been logged
  // as well.
  pass(1ms);
  pass(3ms);
  loop->tick(Measures::kLoopReport);
  pass(12ms);
  loop->tick(Measures::kLoopReport);
  EXPECT_EQ(reports(), Lines{"MeasureManager.TestLoop auf das 3 fache angestiegen! Jetzt 12ms"});
}

TEST_F(Profiler, CollectListsSectionsLevelByLevel) {
  Measures tree(L"Root", L"", 0);
  for (const wchar_t* name : {L"B.Y", L"A.X", L"A.W"}) {
    tree.getMeasure(name, true);
  }
  struct Case {
    int depth;
    bool sort;
    std::vector<std::wstring> shown;
  };
  // The depth says how many levels below the start are listed, so 0 gives nothing. Unsorted, a
  // whole level comes before the next, by name within it although B.Y was made first. Sorting
  // orders the full list by shown name, which puts A.W ahead of Root.A.
  const Case cases[] = {
      {0, false, {}},
      {1, false, {L"Root.A", L"Root.B"}},
      {2, false, {L"Root.A", L"Root.B", L"A.W", L"A.X", L"B.Y"}},
      {2, true, {L"A.W", L"A.X", L"B.Y", L"Root.A", L"Root.B"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.depth << (c.sort ? " sorted" : ""));
    std::vector<Measures*> out;
    tree.collect(out, c.depth, c.sort);
    std::vector<std::wstring> shown;
    for (const Measures* section : out) {
      shown.push_back(section->getDisplayName());
    }
    EXPECT_EQ(shown, c.shown);
  }
}

}  // namespace
