#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

#include <gtest/gtest.h>

#include <core/UserGlobals.h>
#include <core/ZelvoEngine.h>
#include <tests/core/EngineHarness.h>

namespace {

using engine_test::Harness;
using engine_test::TestServices;
using engine_test::withEngine;
using Calls = std::vector<std::string>;

// A service whose constructor, like the real ones, asks for the engine while
// the engine is still being built and connects to its signals.
struct ReentrantService : sigslot::has_slots<> {
  ReentrantService() : engine(Zelvo::ZelvoEngine::getInstance()) {
    engine->update.connect(this, &ReentrantService::onUpdate);
  }
  void onUpdate() { ++updates; }

  Zelvo::ZelvoEngine* engine;
  int updates = 0;
};

ReentrantService& reentrantService() {
  static ReentrantService service;
  return service;
}

TEST(ZelvoEngine, ServiceConstructorGetsTheEngineUnderConstruction) {
  struct Services : TestServices {
    Zelvo::D3DInterface* device() override {
      reentrantService();
      return TestServices::device();
    }
  };
  withEngine(
      [](Harness& h) {
        EXPECT_EQ(reentrantService().engine, h.engine);
        EXPECT_EQ(Zelvo::ZelvoEngine::getInstance(), h.engine);
        h.engine->update.emit();
        EXPECT_EQ(reentrantService().updates, 1);
      },
      [] { return std::make_unique<Services>(); });
}

TEST(ZelvoEngine, TouchesTheServicesInTheirFixedOrder) {
  withEngine([](Harness& h) {
    EXPECT_EQ(h.services->calls,
              (Calls{"device", "input", "bindings", "sound", "gui", "fonts", "scene", "cameras"}));
    // The title waits for the window and is the product's name.
    Zelvo::Window& window = h.engine->getWindow();
    ASSERT_TRUE(window.createWindow());
    auto& backend = dynamic_cast<platform::backend::NullBackend&>(platform::backend::current());
    const auto* created = backend.window(platform::win32::windowIdOf(window.getHWND()));
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->config.title, "Brevlund");
  });
}

// The application's hooks, with chosen answers, noted in the services' list
// of calls so that one list shows the order of everything.
struct TestGlobals : Zelvo::UserGlobals {
  TestGlobals(Calls& calls, bool initResult, bool postInitResult)
      : calls(calls), initResult(initResult), postInitResult(postInitResult) {}
  bool init(Zelvo::EngineParams& /*params*/) override {
    calls.push_back("hook init");
    return initResult;
  }
  bool postInit(Zelvo::EngineParams& /*params*/) override {
    calls.push_back("hook post-init");
    return postInitResult;
  }
  Calls& calls;
  bool initResult;
  bool postInitResult;
};

struct Vetoer : sigslot::has_slots<> {
  void onPreInit(bool& ok) { ok = false; }
};

TEST(ZelvoEngine, InitTriesEveryServiceAndSkipsTheRestAfterAFailure) {
  struct Case {
    const char* name;
    bool device, input, sound, veto, hookInit, hookPostInit;
    bool ok;
    Calls calls;
  };
  const Case cases[] = {
      {"all start",
       true,
       true,
       true,
       false,
       true,
       true,
       true,
       {"hook init", "start device", "start input", "start sound", "finish", "hook post-init"}},
      {"device fails",
       false,
       true,
       true,
       false,
       true,
       true,
       false,
       {"hook init", "start device", "start input", "start sound"}},
      {"input fails",
       true,
       false,
       true,
       false,
       true,
       true,
       false,
       {"hook init", "start device", "start input", "start sound"}},
      {"sound fails",
       true,
       true,
       false,
       false,
       true,
       true,
       false,
       {"hook init", "start device", "start input", "start sound"}},
      {"a pre-init receiver refuses",
       true,
       true,
       true,
       true,
       true,
       true,
       false,
       {"start device", "start input", "start sound"}},
      {"the init hook fails",
       true,
       true,
       true,
       false,
       false,
       true,
       false,
       {"hook init", "start device", "start input", "start sound"}},
      {"the post-init hook fails",
       true,
       true,
       true,
       false,
       true,
       false,
       false,
       {"hook init", "start device", "start input", "start sound", "finish", "hook post-init"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    withEngine([&](Harness& h) {
      TestServices& services = *h.services;
      services.deviceStarts = c.device;
      services.inputStarts = c.input;
      services.soundStarts = c.sound;
      Vetoer vetoer;
      if (c.veto) {
        h.engine->params.preInit.connect(&vetoer, &Vetoer::onPreInit);
      }
      h.engine->setUserGlobals(new TestGlobals(services.calls, c.hookInit, c.hookPostInit));
      engine_test::SignalLog log(*h.engine);
      services.calls.clear();

      EXPECT_EQ(h.engine->init(), c.ok);
      EXPECT_EQ(services.calls, c.calls);
      EXPECT_EQ(log.events, (Calls{c.ok ? "post-init ok" : "post-init failed"}));
      // Only a successful start is final: the command line is refused after
      // it, and a second init starts nothing again.
      EXPECT_EQ(h.engine->parseCommandLine(""), !c.ok);
      services.calls.clear();
      h.engine->init();
      EXPECT_EQ(services.calls.empty(), c.ok);
    });
  }
}

// Program exit: the engine goes before every singleton its constructor
// built and after every one first used later. Each witness checks, when it
// is destroyed, whether the engine is gone, and ends the child with a code
// that names a wrong order.
bool engineDestroyed = false;

struct EarlyWitness {
  ~EarlyWitness() { ::_exit(engineDestroyed ? 0 : 3); }
};
struct LateWitness {
  ~LateWitness() {
    if (engineDestroyed) {
      ::_exit(4);
    }
  }
};

TEST(ZelvoEngine, IsDestroyedInReverseOrderOfFinishedConstruction) {
  struct Services : TestServices {
    Zelvo::D3DInterface* device() override {
      static EarlyWitness witness;
      return TestServices::device();
    }
    void destroySceneManagers(Zelvo::SceneManagers& managers) override {
      engineDestroyed = true;
      TestServices::destroySceneManagers(managers);
    }
  };
  withEngine(
      [](Harness& /*h*/) {
        static LateWitness witness;
        std::exit(0);
      },
      [] { return std::make_unique<Services>(); });
}

}  // namespace
