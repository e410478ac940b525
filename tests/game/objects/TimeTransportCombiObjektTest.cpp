/*
 * Checks parcels that collect transport items by their ACCEPTS records: what a parcel takes, which
 * events run, when it is full and how two parcels become one. The tests clone parcels and items
 * from the templates in kLevel, hand single items to combine, and merge whole parcels with
 * combineAll or combineObjects. What a parcel already holds decides what it accepts next, so the
 * cases start from parcels filled in advance.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ObjectsTestSupport.h"
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandPart.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <game/objects/TimeTransportObject.h>

namespace {

using objects_test::Held;
using objects_test::ObjectsFixture;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeTransportCombiObjekt;
using TimeManagement::TimeTransportObject;

// A parcel takes one letter (placed on "Oben") and up to two stamps.
const std::wstring kLevel =
    L"<OBJECTS><VORLAGEN>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Brief\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Marke\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Kiste\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Stempel\"/>"
    L" <RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" NAME=\"Paket\">"
    L"  <EVENT TYPE=\"ON_COMBINE\" EVENT_NAME=\"Kombi\"/>"
    L"  <EVENT TYPE=\"ON_FULL\" EVENT_NAME=\"Voll\"/>"
    L"  <EVENT TYPE=\"ON_CLEAR\" EVENT_NAME=\"Leer\"/>"
    L"  <ACCEPTS MAX_ANZ=\"1\" GOAL=\"Oben\" EVENT=\"BriefRein\" COMB_EVENT=\"Erst\">"
    L"   <ACCEPT NAME_ACCEPT=\"Brief\"/></ACCEPTS>"
    L"  <ACCEPTS MAX_ANZ=\"2\" EBENE=\"7\"><ACCEPT NAME_ACCEPT=\"Marke\"/>"
    L"   <ACCEPT NAME_ACCEPT=\"Stempel\" NAME_CREATE=\"Marke\"/></ACCEPTS>"
    L" </RENDER_OBJECT>"
    L"</VORLAGEN></OBJECTS>";

// Loads the templates anew for each test. The helpers then build parcels from them, so the names
// they are given have to be NAME values of kLevel.
class TimeTransportCombiObjektTest : public ObjectsFixture {
 protected:
  void SetUp() override {
    ObjectsFixture::SetUp();
    load(kLevel);
  }
  // T has to fit the TYPE of the template, as the dynamic_cast gives null for any other class. The
  // Held returned owns the clone.
  template <class T = TimeRenderObject>
  static Held<T> cloneOf(const std::wstring& name) {
    return Held<T>(dynamic_cast<T*>(manager().findVorlage(name)->clone()));
  }
  // A parcel holding clones of the named items.
  static Held<TimeTransportCombiObjekt> parcelWith(const std::vector<std::wstring>& items) {
    Held<TimeTransportCombiObjekt> parcel = cloneOf<TimeTransportCombiObjekt>(L"Paket");
    for (const std::wstring& name : items) {
      // combine takes an item even when accepts would refuse it, which lets a case start with a
      // "Kiste" that no record names. The temporary Held is gone after this line, so the parcel
      // has to hold its own reference.
      parcel->combine(cloneOf<TimeTransportObject>(name).get());
    }
    return parcel;
  }
  static std::vector<std::wstring> subNames(const TimeRenderObject& object) {
    std::vector<std::wstring> names;
    for (const TimeRenderObject* sub : object.getSubs()) {
      names.push_back(sub->getName());
    }
    return names;
  }
};

TEST_F(TimeTransportCombiObjektTest, WhatAParcelAcceptsDependsOnWhatItHolds) {
  struct Case {
    std::vector<std::wstring> held;
    std::wstring offered;
    bool accepted;
    bool full;
  };
  // A parcel is full only when each of its records is at its maximum: one "Brief" fills the first
  // record, but the stamps still have room. With both held, the single "Marke" counts as two of
  // two, and nothing more fits.
  const std::vector<Case> cases = {
      {{}, L"Brief", true, false},
      {{}, L"Marke", true, false},
      {{}, L"Kiste", false, false},
      {{L"Brief"}, L"Brief", false, false},  // at its maximum of one
      {{L"Marke"}, L"Marke", true, false},
      // Parts of two records held: each counts twice, so the stamps are at two.
      {{L"Brief", L"Marke"}, L"Marke", false, true},
      {{L"Kiste"}, L"Brief", true, false},  // held, counted by no record
  };
  for (const Case& c : cases) {
    Held<TimeTransportCombiObjekt> parcel = parcelWith(c.held);
    Held<TimeTransportObject> offered = cloneOf<TimeTransportObject>(c.offered);
    EXPECT_EQ(parcel->accepts(offered.get()), c.accepted)
        << c.offered << " after " << c.held.size();
    EXPECT_EQ(parcel->isFull(), c.full) << c.offered << " after " << c.held.size();
    // Asking must not change the parcel; the offered item is not among its parts afterwards.
    EXPECT_EQ(subNames(*parcel), c.held);
  }
}

TEST_F(TimeTransportCombiObjektTest, TakingAPartRunsItsEventsPlacesAndReplacesIt) {
  Held<TimeTransportCombiObjekt> parcel = parcelWith({L"Brief"});
  // Only the event of the record that took the letter runs. The parcel's own "Kombi" is not fired
  // for a single item, but when a whole parcel is absorbed.
  EXPECT_EQ(script.take(), std::vector<std::wstring>{L"BriefRein:COMBINE"});
  Held<TimeTransportObject> stamp = cloneOf<TimeTransportObject>(L"Stempel");
  parcel->combine(stamp.get());
  // A "Stempel" is replaced by a new "Marke"; with two records held the
  // first-combination event runs once.
  EXPECT_EQ(subNames(*parcel), (std::vector<std::wstring>{L"Brief", L"Marke"}));
  EXPECT_EQ(script.take(), std::vector<std::wstring>{L"Erst:ON_COMB_FIRST_CHECK"});
  // The stamp that was handed in never joins the parcel; the new "Marke" stands in its place.
  EXPECT_EQ(stamp->getParent(), nullptr);
  // The depth base comes from the EBENE of the record that took the part.
  EXPECT_FLOAT_EQ(parcel->getSubs()[1]->getEbene(), 7.0f);
  parcel->combine(cloneOf<TimeTransportObject>(L"Marke").get());
  // Both records were already held, so "Erst" does not run a second time, and the record for
  // stamps has no event of its own.
  EXPECT_EQ(script.take(), std::vector<std::wstring>{});
}

TEST_F(TimeTransportCombiObjektTest, CombinationsAreAcceptedOrRefused) {
  struct Case {
    std::vector<std::wstring> first;
    std::vector<std::wstring> second;
    bool combinable;
  };
  const std::vector<Case> cases = {
      {{L"Brief"}, {L"Marke"}, true},
      {{L"Marke"}, {L"Brief"}, true},
      {{L"Brief"}, {L"Brief"}, false},            // the letter has no room in either
      {{L"Kiste"}, {L"Brief"}, true},             // held but not counted: the box's parcel has room
      {{L"Brief", L"Kiste"}, {L"Kiste"}, false},  // neither takes the box
      {{}, {}, false},                            // nothing to take
  };
  for (const Case& c : cases) {
    Held<TimeTransportCombiObjekt> a = parcelWith(c.first);
    Held<TimeTransportCombiObjekt> b = parcelWith(c.second);
    // One direction is enough: a parcel with a box can take the letter of the other, even though
    // the other would refuse the box.
    EXPECT_EQ(TimeTransportCombiObjekt::canCombine(a.get(), b.get()), c.combinable);
    EXPECT_FALSE(TimeTransportCombiObjekt::canCombine(a.get(), a.get()));
    // Filling the parcels has fired events of its own; they are dropped so that a refused merge
    // can be checked for silence.
    script.take();
    TimeTransportCombiObjekt::combineObjects(a.get(), b.get());
    const std::size_t parts = c.first.size() + c.second.size();
    if (c.combinable) {
      // No part is lost or doubled: one part in each parcel makes two in all after the merge.
      EXPECT_EQ(a->getSubs().size() + b->getSubs().size(), parts);
      // On two bools != means exactly one, so one parcel ends up with everything and the other
      // with nothing. Which of them it is stays open here.
      EXPECT_TRUE(a->getSubs().empty() != b->getSubs().empty());
      EXPECT_TRUE(a->isCombined() != b->isCombined());
    } else {
      // A refused merge leaves both parcels as they were and fires nothing.
      EXPECT_EQ(subNames(*a), c.first);
      EXPECT_EQ(subNames(*b), c.second);
      EXPECT_EQ(script.take(), std::vector<std::wstring>{});
    }
  }
}

TEST_F(TimeTransportCombiObjektTest, AbsorbingEmptiesTheOtherThenReportsCombineAndFull) {
  Held<TimeTransportCombiObjekt> a = parcelWith({L"Brief"});
  Held<TimeTransportCombiObjekt> b = parcelWith({L"Marke"});
  script.take();
  a->combineAll(b.get());
  // The order is fixed: taking the "Marke" next to the "Brief" brings the first-combination event,
  // then b reports that it is empty, and only then does a report the merge and that it is full.
  EXPECT_EQ(script.take(), (std::vector<std::wstring>{L"Erst:ON_COMB_FIRST_CHECK", L"Leer:CLEAR",
                                                      L"Kombi:COMBINE", L"Voll:FULL"}));
  EXPECT_TRUE(b->isCombined());
  EXPECT_TRUE(b->getSubs().empty());
  EXPECT_TRUE(a->isFull());
  // The part that moved over has to point to its new parent, not to the emptied parcel.
  EXPECT_EQ(a->getSubs()[1]->getParent(), a.get());
}

TEST_F(TimeTransportCombiObjektTest, NodesMakeTheirKindsAndTakeTheTemplatesWidth) {
  struct Case {
    const wchar_t* node;
    float width;
  };
  load(
      L"<O><VORLAGEN><RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" NAME=\"Breit\" WIDTH=\"2\"/>"
      L"<RENDER_OBJECT NAME=\"Schlicht\"/></VORLAGEN></O>");
  // Width is 0.5 unless something sets it. A transport template passes its 2 on, also to a
  // combining object; a plain template has no width to give; and the node's own WIDTH wins over
  // the template's.
  const std::vector<Case> cases = {
      {L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\"/>", 0.5f},
      {L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" VORLAGE=\"Breit\"/>", 2.0f},
      {L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" VORLAGE=\"Schlicht\"/>", 0.5f},
      {L"<RENDER_OBJECT TYPE=\"TRANSPORT_OBJEKT\" VORLAGE=\"Breit\" WIDTH=\"1\"/>", 1.0f},
      {L"<RENDER_OBJECT TYPE=\"TRANSPORT_COMBIOBJEKT\" VORLAGE=\"Breit\"/>", 2.0f},
  };
  for (const Case& c : cases) {
    Held<TimeTransportObject> item = make<TimeTransportObject>(c.node);
    EXPECT_FLOAT_EQ(item->getWidth(), c.width) << c.node;
  }
  // A result that is not null shows that the TYPE word led to an object of the requested class.
  EXPECT_NE(make<TimeManagement::TimeFliessband>(L"<RENDER_OBJECT TYPE=\"FLIESSBAND\"/>"), nullptr);
  EXPECT_NE(make<TimeManagement::TimeFliessbandPart>(L"<RENDER_OBJECT TYPE=\"FLIESSBAND_PART\"/>"),
            nullptr);
  // The log must not report any of these kinds as unavailable.
  EXPECT_FALSE(logHas("are not available"));
}

}  // namespace
