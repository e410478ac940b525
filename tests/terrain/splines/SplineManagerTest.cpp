/*
 * Tests how the spline manager fills itself from a folder and how it serves the SPL_reload console
 * command. The command is reached only through the global console signals: execute() and
 * complete() send a typed line, and the fixture's manager answers it. Splines come either from
 * files in the work folder or from nodes handed to addSpline().
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/ConsoleSignals.h>
#include <core/GOBManager.h>
#include <core/TypedConsoleCommand.h>
#include <terrain/splines/SplineManager.h>
#include <tests/support/WorkFolder.h>
#include <tests/terrain/splines/SplineTestSupport.h>

namespace {

using Names = std::vector<std::wstring>;

std::wstring execute(const std::wstring& text) {
  Zelvo::TypedConsoleCommand line(text);
  // This preset answer survives when no listener takes the line, which is how an unmatched spline
  // name shows.
  line.setAnswer(L"Befehl nicht gefunden!");
  Zelvo::getConsoleSignals().execute(line);
  return line.getAnswer();
}

Names complete(const std::wstring& text) {
  const Zelvo::TypedConsoleCommand line(text);
  Names candidates;
  Zelvo::getConsoleSignals().complete(line, candidates);
  return candidates;
}

class SplineManagerTest : public ::testing::Test {
 protected:
  void addSpline(const std::wstring& node) {
    splines.addSpline(
        Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline(spline_test::parseNode(node))));
  }

  // Declared before the manager, so it is built first and destroyed last.
  testing_support::WorkFolder folder;
  Zelvo::SplineManager splines;
};

TEST_F(SplineManagerTest, FillsFromEverySplineFileOfTheFolder) {
  // Two of the five files count: kaputt.spl is not valid XML, liesmich.txt has another extension,
  // and fluss.spl lies in a subfolder. The extension matches in either case, and the NAME inside a
  // file gives way to the file name.
  folder.write("Data/Splines/Strasse.spl",
               R"(<SPLINE NAME="anders"><CONTROLPOINT/><CONTROLPOINT><POSITION X="4"/>
                  </CONTROLPOINT></SPLINE>)");
  folder.write("Data/Splines/bach.SPL", R"(<SPLINE LOOP="1"><CONTROLPOINT/></SPLINE>)");
  folder.write("Data/Splines/kaputt.spl", "<SPLINE <<");
  folder.write("Data/Splines/liesmich.txt", "<SPLINE/>");
  folder.write("Data/Splines/tiefer/fluss.spl", "<SPLINE/>");
  EXPECT_EQ(splines.loadFolder(Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT"),
                               Zelvo::SplineManager::kSplineFolder),
            2);
  // Each under its file name, as the archive keeps it: in lower case.
  const Zelvo::Spline* street = splines.getSpline(L"strasse");
  ASSERT_NE(street, nullptr);
  EXPECT_FLOAT_EQ(street->getLength(), 4.0f);
  ASSERT_NE(splines.getSpline(L"bach"), nullptr);
  EXPECT_TRUE(splines.getSpline(L"bach")->isLoop());
  EXPECT_EQ(splines.getSpline(L"anders"), nullptr);
  EXPECT_EQ(splines.getSpline(L"Strasse"), nullptr);
  EXPECT_EQ(splines.getSpline(L"kaputt"), nullptr);
  EXPECT_NE(folder.log("logfile.log").find("kaputt.spl"), std::string::npos);
}

TEST_F(SplineManagerTest, ReloadCommandFindsSplinesByExactName) {
  addSpline(
      LR"(<SPLINE NAME="Weg"><CONTROLPOINT/><CONTROLPOINT><POSITION X="4"/>
                </CONTROLPOINT></SPLINE>)");
  Zelvo::Spline* weg = splines.getSpline(L"Weg");
  ASSERT_NE(weg, nullptr);
  // Stretches the spline from 4 to 8, so its length tells whether a reload from the node has
  // happened.
  weg->getControlPoints()[1].position.x = 8.0f;
  weg->rebuild();

  struct Case {
    const wchar_t* typed;
    const wchar_t* answer;
    float length;
  };
  // The successful reload has to come last, since the rows before it expect the length still at 8.
  // The command word matches in any case, the spline's name only exactly.
  const Case cases[] = {
      {L"SPL_reload weg", L"Befehl nicht gefunden!", 8.0f},
      {L"SPL_reload", L"SPL_reload Name; lädt das Objekt erneut", 8.0f},
      {L"spl_RELOAD Weg", L"Spline reloaded!", 4.0f},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(execute(c.typed), c.answer) << c.typed;
    EXPECT_FLOAT_EQ(weg->getLength(), c.length) << c.typed;
  }

  // Not read from a node: answered, and left as it is.
  Zelvo::Retained<Zelvo::Spline> made = Zelvo::Retained<Zelvo::Spline>::adopt(new Zelvo::Spline);
  made->rename(L"Gezeichnet");
  spline_test::fillSpline(*made, {{0, 0, 0}, {0, 0, 3}});
  splines.addSpline(made);
  EXPECT_EQ(execute(L"SPL_reload Gezeichnet"), L"Spline reloaded!");
  EXPECT_FLOAT_EQ(made->getLength(), 3.0f);
}

TEST_F(SplineManagerTest, CompletesNamesByTheirBeginning) {
  addSpline(LR"(<SPLINE NAME="Weg"/>)");
  addSpline(LR"(<SPLINE NAME="Wiese"/>)");
  addSpline(LR"(<SPLINE NAME="Bach"/>)");
  // Candidates are whole command lines, not bare names. An empty beginning offers all three
  // splines, and a small w matches none of them.
  EXPECT_EQ(complete(L"SPL_reload W"), (Names{L"SPL_reload Weg", L"SPL_reload Wiese"}));
  EXPECT_EQ(complete(L"SPL_reload ").size(), 3u);
  EXPECT_TRUE(complete(L"SPL_reload w").empty());
}

}  // namespace
