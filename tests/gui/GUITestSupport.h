#pragma once
// What the GUI record tests share: the engine every test of this program
// uses (built once, first, since the device interface and the texts hang
// off it; the same one the graphics tests use), node parsing from text,
// named textures in the device's texture manager, and a stand-in window
// that hosts a GUIWindowState and writes down what the state asks of it.
// The tests of whole windows share GUIWindowTestSupport.h.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <core/XMLNode.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>
#include <graphics/FloatRect.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>
#include <gui/GUIWindowState.h>
#include <tests/graphics/TestEngine.h>

namespace gui_test {

inline Zelvo::ZelvoEngine& engine() {
  return graphics_test::engine();
}

inline Zelvo::XMLNode parse(const std::wstring& text) {
  Zelvo::XMLNode node;
  EXPECT_TRUE(node.load(text, 1)) << std::string(text.begin(), text.end());
  return node;
}

// The device's texture manager, where windows take their textures from.
inline Zelvo::TextureManager& deviceTextures() {
  engine();
  return *Zelvo::D3DInterface::getInstance()->getTextureManager();
}

// The device manager's texture of that name, made (empty, never drawn) on
// first use; the manager holds its reference.
inline Zelvo::Texture2D* texture(const std::wstring& name) {
  Zelvo::TextureManager& textures = deviceTextures();
  Zelvo::Texture2D* found = nullptr;
  if (textures.findTexture2D(name, found)) {
    return found;
  }
  auto* made = new Zelvo::Texture2D(textures.getContext());
  made->rename(name);
  textures.add(made, true);
  return made;
}

// Each edge of `actual` equals that of `expected`.
inline void expectRect(const Zelvo::FloatRect& actual, const Zelvo::FloatRect& expected) {
  EXPECT_FLOAT_EQ(actual.left, expected.left);
  EXPECT_FLOAT_EQ(actual.top, expected.top);
  EXPECT_FLOAT_EQ(actual.right, expected.right);
  EXPECT_FLOAT_EQ(actual.bottom, expected.bottom);
}

// A window as far as its state is concerned: layouts and announcements
// are counted and written down ("started:" / "reached:" with the goal's
// name and the progress at that moment), and so are the references held
// around them.
class StateWindow : public Zelvo::GUIGoalHost {
 public:
  void updateLayout() override { ++layouts; }
  void emitGoalStarted(Zelvo::GUIAnimationsGoal& goal) override { note(L"started", goal); }
  void emitGoalReached(Zelvo::GUIAnimationsGoal& goal) override { note(L"reached", goal); }
  Zelvo::Retained<Zelvo::NamedObject> holdForSignals() override {
    return Zelvo::Retained<Zelvo::NamedObject>(self_.get());
  }
  // References held for the announcements at the moment.
  int held() const { return self_->getRefCount() - 1; }

  // Builds the state from a "WINDOW" node with `templates` as the known
  // templates, as the window's constructor does.
  void build(const std::wstring& windowNode,
             const std::map<std::wstring, const Zelvo::GUIWindowState*>& templates = {}) {
    const Zelvo::XMLNode node = parse(windowNode);
    state.loadTemplateKeys(node, [&templates](const std::wstring& name) {
      auto found = templates.find(name);
      return found == templates.end() ? nullptr : found->second;
    });
    if (const Zelvo::XMLNode* params = node.getChild(L"WINDOW_PARAMS")) {
      state.loadWindowParams(*params, *this, deviceTextures());
    }
  }

  Zelvo::GUIWindowState state;
  std::vector<std::wstring> events;
  int layouts = 0;

 private:
  void note(const wchar_t* what, const Zelvo::GUIAnimationsGoal& goal) {
    EXPECT_EQ(held(), 1) << "announced without a reference held";
    events.push_back(std::wstring(what) + L":" + goal.name + L"@" +
                     std::to_wstring(state.blendProgress));
  }

  // Stands for the window; its own reference is the one its owner holds.
  Zelvo::Retained<Zelvo::NamedObject> self_ =
      Zelvo::Retained<Zelvo::NamedObject>::adopt(new Zelvo::NamedObject(L"window"));
};

}  // namespace gui_test
