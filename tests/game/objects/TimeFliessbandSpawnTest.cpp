/*
 * Loads recipes into the spawn singleton as XML text and checks which item it offers for a belt or
 * a parcel. The fixture first builds a level with item templates and one running belt; each test
 * then adds its own recipes on top. From there items are either booked in by name, which moves
 * only the recipe's counters, or drawn through the belt, which also creates them. Recipes and
 * counters live in the singleton, so they must be cleared around each test, and the random seed is
 * fixed to make the draws repeatable.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandSpawn.h>
#include <game/objects/TimeFliessbandSpawnCombiParts.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <game/objects/TimeTransportObject.h>
#include <platform/crt/Rand.h>

namespace {

using objects_test::Held;
using objects_test::ObjectsFixture;
using CombiParts = TimeManagement::TimeFliessbandSpawn::CombiParts;
using TimeManagement::TimeFliessbandSpawn;
using TimeManagement::TimeTransportObject;

// Item templates A, B, C, a parcel that takes A and B, and a running belt.
const std::wstring kObjects =
    L"<OBJECTS><VORLAGEN>"
    L" <RENDER_OBJECT TYPE=\"FLIESSBAND_PART\" NAME=\"Stueck\">"
    L"  <LOCATION NAME=\"L\" SIZE=\"100 20\"/>"
    L"  <WAYPOINTS NAME=\"W\"><WAYPOINT POS_REL=\"0\"/><WAYPOINT POS_REL=\"1\"/></WAYPOINTS>"
    L" </RENDER_OBJECT>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"A\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"B\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"C\"/>"
    L" <RENDER_OBJECT NAME=\"Bild\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Paket\">"
    L"  <ACCEPTS><ACCEPT NAME_ACCEPT=\"B\"/></ACCEPTS>"
    L" </RENDER_OBJECT>"
    L"</VORLAGEN><OBJEKTE>"
    L" <RENDER_OBJECT TYPE=\"FLIESSBAND\" NAME=\"Band\">"
    L"  <FLIESSBANDPART NAME=\"a\" NAME_TO_TAKE=\"Stueck\" START=\"1\"/>"
    L" </RENDER_OBJECT>"
    L" <RENDER_OBJECT NAME=\"KeinBand\"/>"
    L"</OBJEKTE></OBJECTS>";

// One part entry of a recipe: name, stamp and belt entries.
std::wstring part(const std::wstring& name, const std::wstring& stamp,
                  const std::wstring& belt = L"<PART_FB FLIESSBAND=\"Band\"/>") {
  // The stamp is written as binary digits: "010" sets the second bit and shows up as 0b010 in the
  // open stamps. The arguments go into the XML unescaped, so they must not hold quotes or angle
  // brackets.
  return L"<PART PART_NAME=\"" + name + L"\" BIT_STAMP=\"" + stamp + L"\">" + belt + L"</PART>";
}

class TimeFliessbandSpawnTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    // The singleton outlives a single test, so recipes left by an earlier one must go before the
    // level is loaded.
    spawn().clear();
    load(kObjects);
    manager().initAll();
    // Draws are random; restarting the sequence here makes a test's result independent of the
    // tests run before it.
    platform::crt::srand(1);
  }
  ~TimeFliessbandSpawnTest() override { spawn().clear(); }

  static TimeFliessbandSpawn& spawn() { return *TimeFliessbandSpawn::getInstance(); }
  static void loadSpawn(const std::wstring& inner) {
    spawn().load(objects_test::parse(L"<SPAWN>" + inner + L"</SPAWN>"));
  }
  // The reference points into the singleton's own list. An index past the end throws instead of
  // reading beyond it.
  static CombiParts& recipe(std::size_t index) { return *spawn().getRecipes().at(index); }
  // Not a mere query: a successful call books the item into its recipe and puts it on the belt, so
  // repeated calls use up limits. "-" stands for no item.
  static std::wstring spawnName() {
    TimeTransportObject* item = spawn().spawnForBelt(L"Band");
    return item ? item->getName() : L"-";
  }
};

TEST_F(TimeFliessbandSpawnTest, StampsFillCompleteAndRateAsTheyShould) {
  loadSpawn(L"<COMBI NAME=\"R\" BIT_STAMP_FULL=\"111\">" + part(L"A", L"001") + part(L"B", L"010") +
            part(L"C", L"100") + part(L"Alle", L"111") +
            L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS>");
  CombiParts& r = recipe(0);
  std::vector<TimeManagement::TimeCombiPart>& parts = r.getParts();
  struct Step {
    const wchar_t* registered;  // booked in by name ("" for none)
    std::vector<std::uint32_t> open;
    std::uint32_t active;
    std::uint32_t completed;
    std::vector<float> ratings;  // of A, B, C, Alle
  };
  // A opens a product, so B and C, which it still lacks, rise from 1 to 6. With B in as well, C is
  // the last stamp missing and rises to 16. Once C completes 111 nothing is open and all three
  // fall back to 1. "Alle" carries all the bits, so it completes a product alone and rates 11
  // throughout.
  const std::vector<Step> steps = {
      {L"", {}, 0, 0, {1.0f, 1.0f, 1.0f, 11.0f}},
      {L"A", {0b001}, 1, 0, {1.0f, 6.0f, 6.0f, 11.0f}},
      {L"B", {0b011}, 1, 0, {1.0f, 1.0f, 16.0f, 11.0f}},
      {L"C", {}, 1, 1, {1.0f, 1.0f, 1.0f, 11.0f}},
      {L"Alle", {}, 2, 2, {1.0f, 1.0f, 1.0f, 11.0f}},
  };
  for (const Step& step : steps) {
    spawn().registerByName(step.registered);
    EXPECT_EQ(r.getOpenStamps(), step.open) << step.registered;
    EXPECT_EQ(r.getActiveCount(), step.active) << step.registered;
    EXPECT_EQ(r.getCompletedCount(), step.completed) << step.registered;
    // The ratings are matched to the parts by position, so a part added to the recipe needs a
    // value in each step.
    for (std::size_t i = 0; i < parts.size(); ++i) {
      EXPECT_FLOAT_EQ(r.rate(parts[i]), step.ratings[i]) << step.registered << " part " << i;
    }
  }
  // Taking a part out again reopens the product it belonged to.
  spawn().unregisterByName(L"B");
  // The full stamp 111 without B's 010 leaves 101.
  EXPECT_EQ(r.getOpenStamps(), std::vector<std::uint32_t>{0b101});
  // The reopened product counts as a further active one, so the count goes from 2 up to 3.
  EXPECT_EQ(r.getActiveCount(), 3u);
  // Four removals meet a count of 3. The count is unsigned, so without a stop at 0 the last one
  // would wrap round to a huge number.
  spawn().removeSpawned(L"A");
  spawn().removeSpawned(L"A");
  spawn().removeSpawned(L"A");
  spawn().removeSpawned(L"A");
  EXPECT_EQ(r.getActiveCount(), 0u) << "stays at 0";
}

TEST_F(TimeFliessbandSpawnTest, TheDrawFollowsTheRatingsOverManyDraws) {
  // A alone rates 11, B alone 11 x 3 = 33: a quarter of the draws are A.
  loadSpawn(L"<COMBI NAME=\"RA\">" + part(L"A", L"1") + L"</COMBI>" +
            L"<COMBI NAME=\"RB\" BEWERTUNG_MULT=\"3\">" + part(L"B", L"1") +
            L"</COMBI><ACTIVE_COMBIS> \"|RA|\" \"|RB|\" </ACTIVE_COMBIS>");
  constexpr int kDraws = 4000;
  int a = 0;
  int b = 0;
  for (int i = 0; i < kDraws; ++i) {
    const std::wstring name = spawnName();
    a += name == L"A" ? 1 : 0;
    b += name == L"B" ? 1 : 0;
  }
  // No draw may come back empty, otherwise the share below would be taken over the wrong total.
  EXPECT_EQ(a + b, kDraws);
  // The expected share is 11 / (11 + 33) = 0.25. For 4000 draws the standard deviation is about
  // 0.007, so 0.02 allows nearly three of them.
  EXPECT_NEAR(static_cast<double>(a) / kDraws, 0.25, 0.02);
  // Each recipe has a single part that fills it, so each draw finishes exactly one product.
  EXPECT_EQ(recipe(0).getCompletedCount() + recipe(1).getCompletedCount(),
            static_cast<std::uint32_t>(kDraws));
  // Every item is listed and rides on the belt.
  auto* belt = dynamic_cast<TimeManagement::TimeFliessband*>(manager().findObject(L"Band"));
  EXPECT_EQ(belt->getObjects(false).size(), static_cast<std::size_t>(kDraws));
}

TEST_F(TimeFliessbandSpawnTest, LimitsActivationAndBeltEntriesDecideWhatIsOffered) {
  struct Case {
    std::wstring file;
    // Expected names in order; the length of this list also sets how many draws are made.
    std::vector<std::wstring> draws;
  };
  const std::vector<Case> cases = {
      // Not active and nothing open: nothing.
      {L"<COMBI NAME=\"R\">" + part(L"A", L"1") + L"</COMBI>", {L"-"}},
      // Two spawns allowed on the belt, then none.
      {L"<COMBI NAME=\"R\">" + part(L"A", L"1", L"<PART_FB FLIESSBAND=\"Band\" MAX_ANZ=\"2\"/>") +
           L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS>",
       {L"A", L"A", L"-"}},
      // No entry for this belt.
      {L"<COMBI NAME=\"R\">" + part(L"A", L"1", L"<PART_FB FLIESSBAND=\"Anders\"/>") +
           L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS>",
       {L"-"}},
      // One product at a time: after A opens it, only B (which fits) is offered.
      {L"<COMBI NAME=\"R\" BIT_STAMP_FULL=\"11\" MAX_COMBS_ACTIVE=\"1\">" + part(L"A", L"01") +
           part(L"B", L"10") + L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS>",
       {L"A", L"B", L"-"}},
      // At most one finished product.
      {L"<COMBI NAME=\"R\" MAX_COMBS=\"1\">" + part(L"A", L"1") +
           L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS>",
       {L"A", L"-"}},
      // The item template is no transport item, or missing.
      {L"<COMBI NAME=\"R\">" + part(L"Bild", L"1") + part(L"Fehlt", L"1") +
           L"</COMBI><ACTIVE_COMBIS> \"|R|\" </ACTIVE_COMBIS>",
       {L"-", L"-"}},
  };
  for (const Case& c : cases) {
    // Drops the previous case's recipe and its counts, since the cases reuse the name "R". The
    // level itself is loaded once and shared by all of them.
    spawn().clear();
    loadSpawn(c.file);
    std::vector<std::wstring> draws;
    for (std::size_t i = 0; i < c.draws.size(); ++i) {
      draws.push_back(spawnName());
    }
    EXPECT_EQ(draws, c.draws) << std::string(c.file.begin(), c.file.end());
  }
  EXPECT_TRUE(logHas("recipe \"R\": part \"Bild\" is no transport item"));
  EXPECT_TRUE(logHas("recipe \"R\": part \"Fehlt\" is no transport item"));
}

TEST_F(TimeFliessbandSpawnTest, BadFilesAndNamesGiveNothingAndLoseNothing) {
  // A file that includes itself is read once.
  folder.write("schleife.spn",
               "<SPAWN><SPAWN_FILE FILE=\"schleife.spn\"/><COMBI NAME=\"S\"/></SPAWN>");
  loadSpawn(
      L"<SPAWN_FILE FILE=\"schleife.spn\"/>"
      L"<VORLAGEN><COMBI NAME=\"T\" BEWERTUNG=\"2\" MAX_COMBS=\"-1\"/></VORLAGEN>"
      L"<COMBI NAME=\"R\">" +
      part(L"A", L"1") +
      L"</COMBI>"
      L"<COMBI NAME=\"R\" VORLAGE=\"T\">" +
      part(L"B", L"1") +
      L"</COMBI>"
      L"<ACTIVE_COMBIS> \"|R|\" \"|Fehlt|\" </ACTIVE_COMBIS>");
  // The template "T" is not counted as a recipe, and the second "R" replaces the first instead of
  // joining it.
  ASSERT_EQ(spawn().getRecipes().size(), 2u);  // "S" once, the later "R"
  EXPECT_EQ(recipe(1).getName(), L"R");
  // Gives 8, where the single-part recipe without a BEWERTUNG in the draw test rates 11: the value
  // 2 reached "R" through its template "T".
  EXPECT_FLOAT_EQ(recipe(1).rate(recipe(1).getParts()[0]), (2.0f + 2.0f) * 2.0f);
  // One name matches no object, the other an object that is not a belt; both must give null and
  // leave the recipe able to spawn afterwards.
  EXPECT_EQ(spawn().spawnForBelt(L"Fehlt"), nullptr);
  EXPECT_EQ(spawn().spawnForBelt(L"KeinBand"), nullptr);
  // B belongs to the later "R" only. That it is offered also shows that the inherited MAX_COMBS of
  // -1 does not block the recipe.
  EXPECT_EQ(spawnName(), L"B");
  EXPECT_NE(spawn().findVorlage(L"T"), nullptr);
}

TEST_F(TimeFliessbandSpawnTest, AMatchingPartIsOneTheCombinationTakes) {
  // The parts have no belt entries here, so matching has to work from the recipe and the parcel
  // alone.
  loadSpawn(L"<COMBI NAME=\"R\" BIT_STAMP_FULL=\"11\">" + part(L"A", L"01", L"") +
            part(L"B", L"10", L"") +
            L"</COMBI>"
            L"<COMBI NAME=\"Q\"><TUTORIAL_EVENT EVENT_NAME=\"Hilfe\"/></COMBI>"
            L"<ACTIVE_COMBIS> \"|R|\" \"|Q|\" </ACTIVE_COMBIS>");
  // The unchecked cast relies on "Paket" being declared as TRANSPORT_COMBIOBJEKT in the level
  // text.
  Held<TimeManagement::TimeTransportCombiObjekt> parcel(
      static_cast<TimeManagement::TimeTransportCombiObjekt*>(
          manager().findVorlage(L"Paket")->clone()));
  EXPECT_TRUE(spawn().canCreateMatching(parcel.get()));
  // "Paket" accepts only B, while the recipe offers A too. Several rounds make it unlikely that a
  // random pick ignoring the parcel would pass.
  for (int i = 0; i < 5; ++i) {
    TimeTransportObject* item = spawn().createMatching(parcel.get());
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->getName(), L"B");
    // The new item is on no transport yet, not even the parcel it was made for.
    EXPECT_EQ(item->getTransport(), nullptr);
  }
  EXPECT_EQ(spawn().getTutorialEvents(), std::vector<std::wstring>{L"Hilfe"});
}

}  // namespace
