#pragma once
// What the level-object tests share: a fixture with the program's device (the
// objects' animations show real textures), a scratch folder for files and
// logs, an empty object manager, a stand-in level script that records every
// event call and answers terms from a table, a sprite renderer that records
// what it is asked to draw, and objects made from node text.
//
// The animation library gets, once per process, the textures and animations
// the tests draw and hit:
//   "Solid"  one 4 x 4 frame of "ObjTexAlpha", whose texel (x, y) has alpha
//            (32 + x + 4 y) / 255: row 0 holds 32..35, so texel (0, 0) misses
//            and texel (1, 0) hits;
//   "Bar"    one frame of "ObjTexBar", texels 0..99 wide, 10 high;
//   "Small"  one frame of "ObjTexBar", 10 x 10 texels;
//   "Pair"   two frames of "ObjTexBar" (10 x 10 each), playing at 1 frame/s;
//   "Tile"   16 x 16 texels with a frame, gradients and quarters, for pictures.

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeLevelScript.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <graphics/BaseSprite.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture2DAnimationManager.h>
#include <tests/support/WorkFolder.h>

namespace objects_test {

using TimeManagement::TimeEventParams;
using TimeManagement::TimeRenderObject;
using TimeManagement::TimeRenderObjectManager;

struct Release {
  void operator()(Zelvo::NamedObject* object) const { object->release(); }
};
template <class T = TimeRenderObject>
using Held = std::unique_ptr<T, Release>;

inline Zelvo::XMLNode parse(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << "unreadable node text";
  return node;
}

// One event call as the script saw it.
struct Call {
  std::wstring event;
  std::wstring action;
  std::wstring source;  // "" for none
  std::wstring param0;  // "" when absent, "null" for a null entry
  std::wstring param1;
  bool hasParam1 = false;
};

// Records every call; answers true. Terms answer termValue.
class RecordingScript : public TimeManagement::TimeLevelScript {
 public:
  RecordingScript() { setInstance(this); }
  ~RecordingScript() override { setInstance(nullptr); }
  RecordingScript(const RecordingScript&) = delete;
  RecordingScript& operator=(const RecordingScript&) = delete;

  bool callEvent(const std::wstring& eventName, TimeEventParams& params,
                 Zelvo::NamedObject* /*sender*/) override {
    Call call{eventName, params.getString(L"ACTION"), nameOf(params.getSource()), L"", L"", false};
    for (const auto& entry : params.getObjects()) {
      if (entry.name == L"PARAM_0") {
        call.param0 = entry.value ? entry.value->getName() : L"null";
      } else if (entry.name == L"PARAM_1") {
        call.param1 = entry.value ? entry.value->getName() : L"null";
        call.hasParam1 = true;
      }
    }
    calls.push_back(call);
    if (onCall) {
      onCall(eventName, params);
    }
    return true;
  }
  double evaluateTerm(const std::wstring& termName, const std::vector<double>& variables) override {
    lastTerm = termName;
    lastVariables = variables;
    return termValue;
  }

  // "Event:ACTION" of every call so far, then forgets them.
  std::vector<std::wstring> take() {
    std::vector<std::wstring> words;
    for (const Call& call : calls) {
      words.push_back(call.event + L":" + call.action);
    }
    calls.clear();
    return words;
  }

  std::vector<Call> calls;
  std::function<void(const std::wstring&, TimeEventParams&)> onCall;
  double termValue = 0.0;
  std::wstring lastTerm;
  std::vector<double> lastVariables;

 private:
  static std::wstring nameOf(const Zelvo::NamedObject* object) {
    return object ? object->getName() : L"";
  }
};

// One draw as the sprite renderer was asked for it.
struct Draw {
  Zelvo::Texture2D* texture;
  RECT source;
  Zelvo::BaseSprite::SpriteDrawRect placement;
  DWORD flagsX;
  DWORD flagsY;
  D3DCOLOR colour;
};

class RecordingSprite : public Zelvo::BaseSprite {
 public:
  bool init() override { return true; }
  bool Begin(const DWORD& /*flags*/, Zelvo::Effect* /*effect*/) override { return true; }
  bool End() override { return true; }
  void resume() override {}
  void suspend() override {}
  bool draw(Zelvo::Texture2D* texture, const RECT* source, const SpriteDrawRect& rect,
            const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) override {
    draws.push_back({texture, source ? *source : RECT{0, 0, 0, 0}, rect, flagsX, flagsY, colour});
    return true;
  }
  using Zelvo::BaseSprite::draw;

  std::vector<Draw> draws;
};

class ObjectsFixture : public ::testing::Test {
 public:
  void SetUp() override {
    ASSERT_TRUE(prepareLibrary());
    manager().clear();
  }
  ~ObjectsFixture() override { manager().clear(); }

  static TimeRenderObjectManager& manager() { return *TimeRenderObjectManager::getInstance(); }

  // An object of the kind the node's "TYPE" names, held by the test.
  template <class T = TimeRenderObject>
  static Held<T> make(const std::wstring& text) {
    TimeRenderObject* object = TimeRenderObjectManager::createObject(parse(text));
    T* typed = dynamic_cast<T*>(object);
    EXPECT_NE(typed, nullptr) << "made of another kind";
    return Held<T>(typed);
  }

  // Loads objects-file text as the root of a file.
  static void load(const std::wstring& text) { manager().load(parse(text)); }

  std::string log() const { return folder.log("logfile.log"); }
  bool logHas(const std::string& text) const { return log().find(text) != std::string::npos; }

  testing_support::WorkFolder folder;
  RecordingScript script;

 private:
  // The device and the library's test animations, made once per process:
  // the library keeps its animations (and their textures) to the end.
  static bool prepareLibrary();
};

}  // namespace objects_test
