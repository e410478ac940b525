#include <gui/GUISystem.h>

#include <core/XMLNode.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUIWindow.h>

#include <algorithm>

namespace Zelvo {
namespace {

GUIWindow* findIn(const std::vector<GUIWindow*>& windows, const std::wstring& name) {
  for (GUIWindow* window : windows) {
    if (GUIWindow* found = window->findWindow(name))
      return found;
  }
  return nullptr;
}

// Stores `window` in `slot`, the reference moving from the old window to
// the new one; true when it changed.
bool replaceHeld(GUIWindow*& slot, GUIWindow* window) {
  if (slot == window)
    return false;
  if (window)
    window->retain();
  GUIWindow* old = slot;
  slot = window;
  if (old)
    old->release();
  return true;
}

}  // namespace

GUISystem* GUISystem::getInstance() {
  static GUISystem instance;
  return &instance;
}

GUISystem::GUISystem() {
  // The device interface is made first, so that it outlives the windows,
  // whose textures its texture manager holds.
  D3DInterface::getInstance()->followLossAndReset(this);
}

GUISystem::~GUISystem() {
  clear();
}

void GUISystem::load(const XMLNode& root) {
  if (const XMLNode* vorlagen = root.getChild(L"VORLAGEN")) {
    const unsigned int count = vorlagen->countChildren(L"WINDOW");
    for (unsigned int i = 0; i < count; ++i) {
      if (GUIWindow* vorlage = createWindow(*vorlagen->getChild(L"WINDOW", static_cast<int>(i)))) {
        vorlage->applyVorlagenPost();
        vorlagen_.push_back(vorlage);
      }
    }
  }
  const unsigned int count = root.countChildren(L"WINDOW");
  for (unsigned int i = 0; i < count; ++i) {
    if (GUIWindow* window = createWindow(*root.getChild(L"WINDOW", static_cast<int>(i)))) {
      topWindows_.push_back(window);
      window->applyVorlagenPost();
      window->updateLayout();
    }
  }
  sortByLayer();
}

GUIWindow* GUISystem::createWindow(const XMLNode& node) {
  // Every "TYPE" is a plain window until the widget classes exist.
  return new GUIWindow(node);
}

GUIWindow* GUISystem::findWindow(const std::wstring& name) const {
  return findIn(topWindows_, name);
}

GUIWindow* GUISystem::findVorlage(const std::wstring& name) const {
  return findIn(vorlagen_, name);
}

void GUISystem::collectTopWindows(std::vector<GUIWindow*>& list) const {
  list.insert(list.end(), topWindows_.begin(), topWindows_.end());
}

void GUISystem::collectAllWindows(std::vector<GUIWindow*>& list) const {
  for (GUIWindow* window : topWindows_) {
    list.push_back(window);
    window->collectDescendants(list);
  }
}

void GUISystem::sortByLayer() {
  std::stable_sort(topWindows_.begin(), topWindows_.end(), [](GUIWindow* a, GUIWindow* b) {
    return a->getDrawOptions().ebene < b->getDrawOptions().ebene;
  });
}

void GUISystem::bringToFront(GUIWindow* window) {
  const auto found = std::find(topWindows_.begin(), topWindows_.end(), window);
  if (found != topWindows_.end()) {
    topWindows_.erase(found);
    topWindows_.push_back(window);
  }
  sortByLayer();
}

void GUISystem::sendToBack(GUIWindow* window) {
  const auto found = std::find(topWindows_.begin(), topWindows_.end(), window);
  if (found != topWindows_.end()) {
    topWindows_.erase(found);
    topWindows_.insert(topWindows_.begin(), window);
  }
  sortByLayer();
}

void GUISystem::draw() {
  D3DInterface& d3d = *D3DInterface::getInstance();
  BaseSprite* sprite = d3d.getSprite();
  const FloatRect screen(d3d.getScreenRect());
  std::vector<GUIWindow*> windows = topWindows_;
  for (GUIWindow* window : windows) {
    window->retain();
    sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
    GUIWindow::resetStencil();
    window->onDraw(screen);
    sprite->End();
    window->release();
  }
}

void GUISystem::setMouseOverWindow(GUIWindow* window) {
  if (replaceHeld(mouseOver_, window))
    mouseOverChanged.emit(window);
}

void GUISystem::setFocusWindow(GUIWindow* window) {
  if (replaceHeld(focus_, window))
    focusChanged.emit(window);
}

void GUISystem::onResetDevice() {
  for (GUIWindow* window : topWindows_)
    window->updateLayout();
}

void GUISystem::clear() {
  std::vector<GUIWindow*> dropped;
  dropped.swap(topWindows_);
  dropped.insert(dropped.end(), vorlagen_.begin(), vorlagen_.end());
  vorlagen_.clear();
  for (GUIWindow* window : dropped)
    window->release();
  replaceHeld(mouseOver_, nullptr);
  replaceHeld(focus_, nullptr);
}

}  // namespace Zelvo
