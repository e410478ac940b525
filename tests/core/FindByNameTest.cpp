/*
 * Checks lookup and removal by name on containers of raw pointers and of Retained holders.
 * findByName only looks and answers null when nothing matches, while removeByName also gives up
 * the list's reference to what it takes out, so reference counts matter there.
 */
#include <list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/FindByName.h>

namespace {

using Zelvo::findByName;
using Zelvo::NamedObject;

// Two objects share the name Kiste, so the result shows which one wins. A prefix, a trailing space
// and an empty name must all find nothing.
TEST(FindByName, TakesTheFirstExactCaseSensitiveMatch) {
  NamedObject first(L"Kiste"), other(L"Lager"), second(L"Kiste"), upper(L"KISTE");
  const std::vector<NamedObject*> list = {&first, &other, &second, &upper};
  const struct {
    const wchar_t* name;
    NamedObject* expected;
  } cases[] = {
      {L"Kiste", &first}, {L"Lager", &other},   {L"KISTE", &upper}, {L"kiste", nullptr},
      {L"Kist", nullptr}, {L"Kiste ", nullptr}, {L"", nullptr},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(findByName(list, c.name), c.expected) << c.name;
  }
  EXPECT_EQ(findByName(std::vector<NamedObject*>{}, L"Kiste"), nullptr);
}

TEST(FindByName, AnswersWithTheElementTypeAndPassesOverNullEntries) {
  struct Texture : NamedObject {
    using NamedObject::NamedObject;
  };
  Texture wall(L"Wand"), floor(L"Boden");
  const std::list<Texture*> list = {nullptr, &wall, &floor};
  // This compiles only if the search returns the element type, as a NamedObject pointer does not
  // convert to a Texture pointer by itself.
  Texture* found = findByName(list, L"Boden");
  EXPECT_EQ(found, &floor);
}

TEST(FindByName, SearchesListsOfHeldObjects) {
  struct Texture : NamedObject {
    using NamedObject::NamedObject;
  };
  std::vector<Zelvo::Retained<Texture>> list;
  list.emplace_back(nullptr);
  for (const wchar_t* name : {L"Wand", L"Boden"}) {
    list.push_back(Zelvo::Retained<Texture>::adopt(new Texture(name)));
  }
  Texture* found = findByName(list, L"Boden");
  EXPECT_EQ(found, list[2].get());
  EXPECT_EQ(findByName(list, L"Decke"), nullptr);
}

TEST(RemoveByName, ReleasesEveryExactMatchAndKeepsTheOrderOfTheRest) {
  std::vector<NamedObject*> list;
  for (const wchar_t* name : {L"Kiste", L"Lager", L"KISTE", L"Kiste", L"Hof"}) {
    list.push_back(new NamedObject(name));
  }
  NamedObject* lager = list[1];
  Zelvo::Retained<NamedObject> kept(list[3]);  // a second holder of one match
  // Without kept, both matches would be destroyed here and no count could be read afterwards.
  Zelvo::removeByName(list, L"Kiste");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0], lager);
  EXPECT_EQ(list[1]->getName(), L"KISTE");
  EXPECT_EQ(list[2]->getName(), L"Hof");
  EXPECT_EQ(kept->getRefCount(), 1);  // the list's reference went, the holder's stays
  // The vector holds raw pointers, so the three objects left must be released by hand.
  for (NamedObject* object : list) {
    object->release();
  }
}

}  // namespace
