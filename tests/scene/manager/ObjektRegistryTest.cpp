/*
 * Exercises the manager's registry of objects by name: who owns an object after addObject, what
 * renaming or destroying it does to its entry, and how searches treat empty entries. With adopt
 * true the manager takes over the caller's reference, with false it adds one of its own. Entries
 * follow their objects through signals, so several tests change the object and then ask the
 * manager.
 */
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <tests/scene/manager/ManagerTestSupport.h>

namespace objekt_test {
namespace {

// Collects the addresses of destroyed objects. They are only counted: the objects behind them are
// gone.
struct DeleteRecorder : sigslot::has_slots<> {
  void onDestroyed(Zelvo::NamedObject* object) { deleted.push_back(object); }
  std::vector<Zelvo::NamedObject*> deleted;
};

// Makes an object the caller owns; the tests hand it on with adopt true, after which it belongs to
// the registry or, if its name is taken, is deleted.
Zelvo::SceneObjekt* fresh(const std::wstring& name) {
  return new BoxObjekt(parseNode(L"<OBJEKT NAME=\"" + name + L"\"/>"), loneContext());
}

TEST_F(ManagerTest, ANameIsRegisteredOnceAndARefusedFreshObjectGoes) {
  EXPECT_TRUE(manager->addObject(fresh(L"Haus"), true));
  Zelvo::SceneObjekt* second = fresh(L"Haus");
  DeleteRecorder deletes;
  second->destroyed.connect(&deletes, &DeleteRecorder::onDestroyed);
  EXPECT_FALSE(manager->addObject(second, true));
  // The refused object no longer exists here, so its deletion can be seen only through the
  // recorder; "second" must not be used any more.
  EXPECT_EQ(deletes.deleted.size(), 1u);
  EXPECT_FALSE(manager->addObject(nullptr, true));

  // Without adopt the registry takes a reference of its own.
  auto kept = objekt(LR"(<OBJEKT NAME="Lampe"/>)");
  EXPECT_TRUE(manager->addObject(kept.get(), false));
  // One reference is the test's, the other the registry's; removing the entry gives back only the
  // latter.
  EXPECT_EQ(kept->getRefCount(), 2);
  EXPECT_TRUE(manager->removeObjectByName(L"Lampe"));
  EXPECT_EQ(kept->getRefCount(), 1);
  EXPECT_FALSE(manager->removeObjectByName(L"Lampe"));

  const std::string text = log();
  EXPECT_NE(text.find("Objekt mit Namen \"Haus\" in Liste aufgenommen"), std::string::npos);
  EXPECT_NE(text.find("ERROR Objekt mit Namen \"Haus\" bereits in Liste"), std::string::npos);
  EXPECT_NE(text.find("Kann NULL nicht in Liste aufnehmen"), std::string::npos);
  EXPECT_NE(text.find("Kein Objekt namens \"Lampe\" in Liste"), std::string::npos);
}

TEST_F(ManagerTest, RenamingMovesTheEntryOnlyToAFreeName) {
  manager->addObject(fresh(L"A"), true);
  manager->addObject(fresh(L"B"), true);
  Zelvo::SceneObjekt* a = manager->findObject(L"A");

  a->rename(L"C");
  EXPECT_EQ(manager->findObject(L"C"), a);
  EXPECT_EQ(manager->findObject(L"A"), nullptr);

  // The object itself does take the name "B"; only its entry stays where it was. Name and entry
  // differ from here on.
  a->rename(L"B");
  EXPECT_EQ(manager->findObject(L"C"), a) << "B is taken: it stays under C";
  EXPECT_NE(manager->findObject(L"B"), a);

  // The registry looks for the entry under the previous name, "B", and finds a different object
  // there. It must not move that one, so nothing appears under "D".
  a->rename(L"D");
  EXPECT_EQ(manager->findObject(L"C"), a) << "no entry under B, its name just before";
  EXPECT_EQ(manager->findObject(L"D"), nullptr);

  // It still leaves the registry when removed.
  EXPECT_TRUE(manager->removeObject(a));
  EXPECT_EQ(manager->findObject(L"C"), nullptr);

  const std::string text = log();
  EXPECT_NE(text.find("Objekt \"A\" wurde erfolgreich in\"C\"umbenannt und ist in Liste"),
            std::string::npos);
  EXPECT_NE(text.find("Objekt \"C\" wurde umbenannt in\"B\" ist bereits in Liste -> wird "
                      "weiterhin unter seinen alten Namen nutzbar sein!"),
            std::string::npos);
  EXPECT_NE(text.find("Objekt \"B\" war nicht in Liste -> \"D\" ist wird nicht eingefügt!"),
            std::string::npos);
}

TEST_F(ManagerTest, AnObjectDestroyedElsewhereLeavesTheRegistry) {
  // The optional owns the object and ends its life directly, whatever references are counted. The
  // registry must drop its entry on the destroyed signal, or findObject would return a dangling
  // pointer.
  std::optional<BoxObjekt> owned;
  owned.emplace(parseNode(LR"(<OBJEKT NAME="Mast"/>)"), loneContext());
  ASSERT_TRUE(manager->addObject(&*owned, false));
  owned.reset();
  EXPECT_EQ(manager->findObject(L"Mast"), nullptr);
  EXPECT_NE(log().find("Objekt \"Mast\" wurde gelöscht -> wird aus Liste gelöscht"),
            std::string::npos);
}

TEST_F(ManagerTest, FindsObjectsByAPartOfTheirName) {
  for (const wchar_t* name : {L"Haus_1", L"Haus_2", L"Lampe"}) {
    manager->addObject(fresh(name), true);
  }
  std::vector<Zelvo::SceneObjekt*> found;
  EXPECT_EQ(manager->findObjects(L"Haus", found), 2);
  // An empty text matches each name, and the comparison heeds case, so "haus" finds nothing.
  EXPECT_EQ(manager->findObjects(L"", found), 3);
  EXPECT_EQ(manager->findObjects(L"haus", found), 0);
  std::vector<Zelvo::BaseObjekt*> forGraph;
  manager->findObjects(L"Lam", forGraph);
  ASSERT_EQ(forGraph.size(), 1u);
  EXPECT_EQ(forGraph[0]->getName(), L"Lampe");
}

// getEntry makes an empty entry for a new name: findObject still finds
// nothing there, an empty text lists it (as null), a search by name does
// not; addObject fills it, and removing or clearing an empty entry
// releases nothing.
TEST_F(ManagerTest, GetEntryMakesAnEmptyEntryThatFindObjectsLists) {
  manager->addObject(fresh(L"Haus"), true);
  EXPECT_EQ(manager->getEntry(L"Leer"), nullptr);
  EXPECT_EQ(manager->getEntry(L"Haus"), manager->findObject(L"Haus"));
  EXPECT_EQ(manager->findObject(L"Leer"), nullptr);
  std::vector<Zelvo::SceneObjekt*> all;
  // Two entries: "Haus" and the null one that getEntry made for "Leer".
  EXPECT_EQ(manager->findObjects(L"", all), 2);
  EXPECT_EQ(std::count(all.begin(), all.end(), nullptr), 1);
  std::vector<Zelvo::SceneObjekt*> named;
  EXPECT_EQ(manager->findObjects(L"Le", named), 0);
  std::vector<Zelvo::BaseObjekt*> forGraph;
  manager->findObjects(L"", forGraph);
  EXPECT_EQ(forGraph.size(), 1u) << "the scene graph sees objects only";
  // Saving walks the registry while the empty entry is still in it and has to pass over the null.
  EXPECT_EQ(execute(L"OBJ_SaveAllVisibleObjects leer.obj 1"), L"\nObjekte gespeichert!");

  Zelvo::SceneObjekt* filler = fresh(L"Leer");
  // An empty entry does not count as a taken name, so the object is accepted.
  EXPECT_TRUE(manager->addObject(filler, true));
  EXPECT_EQ(manager->findObject(L"Leer"), filler);

  manager->getEntry(L"Frei");
  EXPECT_TRUE(manager->removeObjectByName(L"Frei"));
  // The entry is made a second time so that clear() meets an empty one too.
  manager->getEntry(L"Frei");
  manager->clear();
  all.clear();
  EXPECT_EQ(manager->findObjects(L"", all), 0);
}

}  // namespace
}  // namespace objekt_test
