#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <core/UserGlobals.h>
#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <tests/core/EngineHarness.h>
#include <tests/core/LogFolder.h>

namespace {

using engine_test::Harness;
using engine_test::withEngine;
using Names = std::vector<std::wstring>;

// The application's settings: one attribute "VALUE" in "API_PARAMS".
struct Settings : Zelvo::UserGlobals {
  bool load(Zelvo::XMLNode* node) override {
    if (const Zelvo::XMLAttribute* attribute = node->getAttribute(L"VALUE")) {
      value = attribute->getValue();
    }
    return accept;
  }
  bool save(Zelvo::XMLNode* node) override {
    node->addAttribute(new Zelvo::XMLAttribute(L"VALUE", value));
    return true;
  }
  std::wstring value = L"default";
  bool accept = true;
};

// A file's node tree, or a tree named "unreadable".
Zelvo::XMLNode read(const std::wstring& file) {
  Zelvo::XMLNode root;
  if (!root.load(file, 0)) {
    root.name = L"unreadable";
  }
  return root;
}

Names childNames(const Zelvo::XMLNode& node) {
  Names names;
  for (unsigned i = 0; i < node.countChildren(L""); ++i) {
    names.push_back(node.getChild(L"", static_cast<int>(i))->name);
  }
  return names;
}

// The node as written to a file, for comparing whole subtrees.
std::string text(Zelvo::XMLNode node) {
  std::ostringstream out;
  node.writeUTF16(out, 0);
  return out.str();
}

std::string fileBytes(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeFile(const char* path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// A configuration written by someone else: another root name, the sections
// in another order, and content no record of this program understands.
const char* const kForeignConfig =
    "<SomeRoot>\n"
    "<ENGINE_PARAMS>\n"
    "<DINPUTINITPARAMS BUFFERED_KEYBOARD=\"1\"> <KEY_REPEAT_RATE DELAY=\"500\"/> "
    "</DINPUTINITPARAMS>\n"
    "<D3DINITPARAMS ADAPTER=\"0\"><WINDOW SIZE_X=\"800\" SIZE_Y=\"600\"/> \"free text\" "
    "</D3DINITPARAMS>\n"
    "<SOUNDINITPARAMS INIT_3D=\"0\"/>\n"
    "</ENGINE_PARAMS>\n"
    "<API_PARAMS VALUE=\"mine\"/>\n"
    "</SomeRoot>";

TEST(ConfigFile, WritesTheSectionsInTheirOrder) {
  withEngine([](Harness& h) {
    h.engine->setUserGlobals(new Settings);
    ASSERT_TRUE(h.engine->save(L"config.cfg"));
    const Zelvo::XMLNode root = read(L"config.cfg");
    EXPECT_EQ(root.name, L"MyEngineParams");
    EXPECT_EQ(childNames(root), (Names{L"API_PARAMS", L"ENGINE_PARAMS"}));
    EXPECT_EQ(root.getChild(L"API_PARAMS")->getAttribute(L"VALUE")->getValue(), L"default");
    EXPECT_EQ(childNames(*root.getChild(L"ENGINE_PARAMS")),
              (Names{L"D3DINITPARAMS", L"SOUNDINITPARAMS", L"DINPUTINITPARAMS"}));
  });
}

TEST(ConfigFile, KeepsWhatNoRecordUnderstandsThroughLoadAndSave) {
  withEngine([](Harness& h) {
    auto* settings = new Settings;
    h.engine->setUserGlobals(settings);
    writeFile("given.cfg", kForeignConfig);
    ASSERT_TRUE(h.engine->load(L"given.cfg"));
    EXPECT_EQ(settings->value, L"mine");
    ASSERT_TRUE(h.engine->save(L"config.cfg"));

    const Zelvo::XMLNode given = read(L"given.cfg");
    const Zelvo::XMLNode saved = read(L"config.cfg");
    for (const wchar_t* section : {L"D3DINITPARAMS", L"SOUNDINITPARAMS", L"DINPUTINITPARAMS"}) {
      SCOPED_TRACE(std::string(section, section + std::wcslen(section)));
      const Zelvo::XMLNode* before = given.getChild(L"ENGINE_PARAMS")->getChild(section);
      const Zelvo::XMLNode* after = saved.getChild(L"ENGINE_PARAMS")->getChild(section);
      ASSERT_NE(after, nullptr);
      EXPECT_EQ(text(*after), text(*before));
    }
  });
}

TEST(ConfigFile, UnreadableFileKeepsEverySetting) {
  struct Case {
    const char* name;
    const char* bytes;  // null: no file at all
  };
  const Case cases[] = {
      {"missing", nullptr},
      {"empty", ""},
      {"not a node file", "\x01\x02 just some words"},
      {"only a byte order mark", "\xFF\xFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withEngine([&](Harness& h) {
      auto* settings = new Settings;
      h.engine->setUserGlobals(settings);
      writeFile("given.cfg", kForeignConfig);
      ASSERT_TRUE(h.engine->load(L"given.cfg"));
      ASSERT_TRUE(h.engine->save(L"before.cfg"));

      std::filesystem::remove("config.cfg");
      if (c.bytes) {
        writeFile("config.cfg", c.bytes);
      }
      EXPECT_FALSE(h.engine->load(L"config.cfg"));
      EXPECT_EQ(settings->value, L"mine");
      ASSERT_TRUE(h.engine->save(L"after.cfg"));
      EXPECT_EQ(fileBytes("after.cfg"), fileBytes("before.cfg"));
    });
  }
}

TEST(ConfigFile, RefusedApplicationSectionFailsTheLoadButKeepsTheRest) {
  withEngine([](Harness& h) {
    auto* settings = new Settings;
    settings->accept = false;
    h.engine->setUserGlobals(settings);
    writeFile("given.cfg", kForeignConfig);
    EXPECT_FALSE(h.engine->load(L"given.cfg"));
    ASSERT_TRUE(h.engine->save(L"config.cfg"));
    const Zelvo::XMLNode saved = read(L"config.cfg");
    const Zelvo::XMLNode* sound = saved.getChild(L"ENGINE_PARAMS")->getChild(L"SOUNDINITPARAMS");
    ASSERT_NE(sound->getAttribute(L"INIT_3D"), nullptr);
  });
}

TEST(ConfigFile, ReportsAFailedWriteAndKeepsThePreviousFile) {
  withEngine([](Harness& h) {
    h.engine->setUserGlobals(new Settings);
    ASSERT_TRUE(h.engine->save(L"config.cfg"));
    const std::string previous = fileBytes("config.cfg");

    // No room for the new file: writes beyond 16 bytes fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    const rlimit small{16, limit.rlim_max};
    ::setrlimit(RLIMIT_FSIZE, &small);
    const bool saved = h.engine->save(L"config.cfg");
    ::setrlimit(RLIMIT_FSIZE, &limit);

    EXPECT_FALSE(saved);
    EXPECT_EQ(fileBytes("config.cfg"), previous);
    // A folder that does not exist cannot take it either.
    EXPECT_FALSE(h.engine->save(L"missing\\config.cfg"));
  });
}

// 2 KB of random bytes, the same at every run.
std::string randomBytes() {
  std::string bytes;
  std::uint32_t state = 1;
  for (int i = 0; i < 2048; ++i) {
    state = state * 214013u + 2531011u;
    bytes += static_cast<char>(state >> 16);
  }
  return bytes;
}

// A file that cannot be read (the one beyond the reader's bound included,
// and random bytes that the reader takes for a node without a section) is
// kept beside as "config.cfg.bak" before the defaults are written over it,
// with a log line; a missing file leaves no copy.
TEST(ConfigFile, AnUnreadableFileIsKeptBesideBeforeItIsWrittenOver) {
  struct Case {
    const char* name;
    std::string bytes;
  };
  const Case cases[] = {
      {"not a node file", "\x01\x02 just some words"},
      {"beyond the bound", "<A/>" + std::string(std::size_t{17} << 20, ' ')},
      {"random bytes", randomBytes()},
      {"a node without a section", "<MyEngineParams><OTHER/></MyEngineParams>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withEngine([&](Harness& h) {
      const testing_support::LogFolder logs;
      h.engine->setUserGlobals(new Settings);
      std::filesystem::remove("config.cfg.bak");
      writeFile("config.cfg", c.bytes);
      EXPECT_FALSE(h.engine->load(L"config.cfg"));
      ASSERT_TRUE(h.engine->save(L"config.cfg"));
      EXPECT_EQ(fileBytes("config.cfg.bak"), c.bytes);
      EXPECT_NE(logs.log("logfile.log").find("config.cfg cannot be read; kept as config.cfg.bak"),
                std::string::npos);
    });
  }
  withEngine([](Harness& h) {
    std::filesystem::remove("config.cfg");
    std::filesystem::remove("config.cfg.bak");
    EXPECT_FALSE(h.engine->load(L"config.cfg"));
    EXPECT_FALSE(std::filesystem::exists("config.cfg.bak"));
  });
}

// What a write cut off by a kill leaves beside the file is removed at the
// next start; the temporary file of a process still running is left to it.
TEST(ConfigFile, TemporaryFilesOfCutOffWritesAreRemovedAtTheNextLoad) {
  const pid_t gone = fork();
  if (gone == 0) {
    std::_Exit(0);
  }
  ASSERT_GT(gone, 0);
  waitpid(gone, nullptr, 0);
  const std::string stale = "config.cfg.tmp" + std::to_string(gone);
  const std::string running = "config.cfg.tmp" + std::to_string(getppid());
  withEngine([&](Harness& h) {
    h.engine->setUserGlobals(new Settings);
    ASSERT_TRUE(h.engine->save(L"config.cfg"));
    writeFile(stale.c_str(), "<MyEngineParams");
    writeFile(running.c_str(), "<MyEngineParams");
    EXPECT_TRUE(h.engine->load(L"config.cfg"));
    EXPECT_FALSE(std::filesystem::exists(stale));
    EXPECT_TRUE(std::filesystem::exists(running));
    std::filesystem::remove(running);
  });
}

}  // namespace
