/*
 * Checks in which order archives and the disk are asked for a file. Archives go into a manager,
 * createDefaultOrder sorts them together with the disk into the order named DEFAULT, and the tests
 * read that order back as text or look files up through it. Files are written to a WorkFolder
 * first, because archives and loose files are named by relative path. The last test works on the
 * shared manager and so releases its archives at the end.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/GOBFile.h>
#include <core/GOBManager.h>
#include <core/GOBOrder.h>
#include <core/XMLNode.h>
#include <tests/core/Archive.h>
#include <tests/support/WorkFolder.h>

namespace {

using testing_support::archiveOf;
using testing_support::WorkFolder;
using Zelvo::GOBFile;
using Zelvo::GOBManager;
using Zelvo::GOBOrder;

// The slots by archive name, "disk" for the disk.
std::string slotNames(const GOBOrder& order) {
  std::string names;
  for (const GOBFile* slot : order.getSlots()) {
    names += names.empty() ? "" : " ";
    // A null slot stands for the disk and has no name to ask for.
    names += slot ? std::string(slot->getName().begin(), slot->getName().end()) : "disk";
  }
  return names;
}

TEST(GOBOrder, DefaultOrderPlacesTheDiskByPriority) {
  const struct {
    std::vector<std::uint32_t> priorities;  // archives named a, b, c... in this order
    // Lower priorities come first, equal archives keep the order they were added in, and the disk
    // goes before archives of its own priority. With -1 the disk takes the lowest unused priority:
    // 0, 1 and 5 leave 2 free, so it lands before c.
    int diskPriority;
    const char* expected;
  } cases[] = {
      {{}, 0, "disk"},
      {{0}, 0, "disk a"},
      {{0}, 1, "a disk"},
      {{0, 1, 5}, -1, "a b disk c"},
      {{0, 1, 2}, -1, "a b c disk"},
      {{1}, -1, "disk a"},
      {{5, 0, 5}, 3, "b disk a c"},
      {{2, 1, 2, 1}, 0, "disk b d a c"},
      {{0x80000000u, 3}, 5, "b disk a"},
      {{0x80000000u}, -1, "disk a"},
  };
  WorkFolder folder;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    GOBManager manager;
    EXPECT_EQ(slotNames(*manager.getOrder(L"DEFAULT")), "disk");
    for (std::size_t i = 0; i < c.priorities.size(); ++i) {
      manager.addGOB(new GOBFile(std::wstring(1, L'a' + wchar_t(i)), L"none.gob", c.priorities[i]));
    }
    // A null archive must add nothing, since its slot would read as a second disk.
    manager.addGOB(nullptr);
    manager.createDefaultOrder(c.diskPriority);
    EXPECT_EQ(slotNames(*manager.getOrder(L"DEFAULT")), c.expected);
    // An unknown name gives the default order itself, hence the same pointer.
    EXPECT_EQ(manager.getOrder(L"ANY"), manager.getOrder(L"DEFAULT"));
  }
  EXPECT_NE(folder.log("ZelvoGOBManager.log")
                .find("Zelvo::GOBManager::createDefaultOrder createDefaultOrder -1"),
            std::string::npos);
}

TEST(GOBOrder, FileExistsAsksEverySlot) {
  WorkFolder folder;
  folder.write("brevdata.gob", archiveOf({{"data\\packed.txt", "x"}}));
  folder.write("Data/Loose.TXT", std::string("y"));
  // Makes data/folder a directory, which must not count as a file.
  folder.write("data/folder/inside", std::string("z"));
  GOBManager manager;
  manager.addGOB(new GOBFile(L"BASEGOB", L"brevdata.gob", 0));
  manager.createDefaultOrder(0);
  const GOBOrder& order = *manager.getOrder(L"DEFAULT");

  EXPECT_TRUE(order.fileExists(L"data\\packed.txt"));
  EXPECT_TRUE(order.fileExists(L"data\\loose.txt"));
  EXPECT_FALSE(order.fileExists(L"data\\folder"));
  EXPECT_FALSE(order.fileExists(L"data\\missing.txt"));
  EXPECT_FALSE(GOBOrder().fileExists(L"data\\packed.txt"));
}

// The start-up sequence of the program on the manager every loader uses.
TEST(GOBOrder, StartSequenceLetsLooseFilesBeatTheMainArchive) {
  WorkFolder folder;
  folder.write("brevdata.gob", archiveOf({{"data\\texte.lng", "<T FROM=\"archive\"/>"}}));
  folder.write("Data/TEXTE.lng", std::string("<T FROM=\"disk\"/>"));
  GOBManager& manager = GOBManager::getInstance();
  manager.addGOB(new GOBFile(L"BASEGOB", L"brevdata.gob", 0));
  manager.createDefaultOrder(0);
  EXPECT_EQ(slotNames(*manager.getOrder(L"DEFAULT")), "disk BASEGOB");

  // Loads the file anew on each call, so the attribute tells which slot served it.
  auto from = []() -> std::wstring {
    Zelvo::XMLNode node;
    if (!node.load(L"data\\texte.lng", 0)) {
      return L"(none)";
    }
    return node.getAttribute(L"FROM")->getValue();
  };
  EXPECT_EQ(from(), L"disk");
  std::filesystem::remove(folder.path() / "Data/TEXTE.lng");
  EXPECT_EQ(from(), L"archive");

  manager.releaseArchives();
  EXPECT_EQ(slotNames(*manager.getOrder(L"DEFAULT")), "disk");
  EXPECT_EQ(from(), L"(none)");
}

}  // namespace
