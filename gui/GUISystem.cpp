#include <gui/GUISystem.h>

#include <core/ScopedMeasure.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/TextureManager.h>
#include <graphics/TextureSizeLimits.h>
#include <gui/GUIWindow.h>
#include <platform/d3d9/D3D9.h>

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

// A copy of a window list with a reference on each, for loops whose calls
// reach receivers that may change the list or drop the windows.
class HeldWindows {
 public:
  explicit HeldWindows(const std::vector<GUIWindow*>& windows) : windows_(windows) {
    for (GUIWindow* window : windows_)
      window->retain();
  }
  ~HeldWindows() {
    for (GUIWindow* window : windows_)
      window->release();
  }
  HeldWindows(const HeldWindows&) = delete;
  HeldWindows& operator=(const HeldWindows&) = delete;

  std::vector<GUIWindow*>::const_iterator begin() const { return windows_.begin(); }
  std::vector<GUIWindow*>::const_iterator end() const { return windows_.end(); }

 private:
  std::vector<GUIWindow*> windows_;
};

// Texture files load at the size of their images.
TextureSizeLimits unlimited() {
  return TextureSizeLimits(0, 0xFFFFFFFF, true, true);
}

}  // namespace

bool GUISystem::replaceHeld(GUIWindow*& slot, GUIWindow* window) {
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

GUISystem* GUISystem::getInstance() {
  static GUISystem instance;
  return &instance;
}

GUISystem::GUISystem() : tooltipCalls_(widgetTooltipCalls()) {
  // The device interface is made first, so that it outlives the windows,
  // whose textures its texture manager holds.
  D3DInterface::getInstance()->followLossAndReset(this);
}

GUISystem::~GUISystem() {
  clear();
}

void GUISystem::load(const XMLNode& root) {
  loadTextureFiles(root);
  if (const XMLNode* vorlagen = root.getChild(L"VORLAGEN")) {
    for (const XMLNode& node : childrenNamed(*vorlagen, L"WINDOW")) {
      if (GUIWindow* vorlage = createWindow(node)) {
        vorlage->applyVorlagenPost();
        vorlagen_.push_back(vorlage);
      }
    }
  }
  for (const XMLNode& node : childrenNamed(root, L"WINDOW")) {
    if (GUIWindow* window = createWindow(node)) {
      topWindows_.push_back(window);
      window->applyVorlagenPost();
      window->updateLayout();
    }
  }
  collectTooltips();
  sortByLayer();
}

void GUISystem::loadTextureFiles(const XMLNode& root) {
  TextureManager& textures = *D3DInterface::getInstance()->getTextureManager();
  if (const XMLNode* files = root.getChild(L"TEXTURE_2DFILES")) {
    for (const XMLNode& file : childrenNamed(*files, L"TEXTURE_2D_FILE")) {
      std::wstring path;
      readAttribute(file, L"FILENAME", path);
      XMLNode definitions;
      if (definitions.load(path, 0))
        textures.load(definitions, unlimited());
    }
  }
  // This form hands the manager whatever was read, an empty node for a file
  // that cannot be read.
  for (const XMLNode& entry : childrenNamed(root, L"TEXTURES")) {
    std::wstring path;
    if (!readAttribute(entry, L"FILE", path))
      continue;
    XMLNode definitions;
    definitions.load(path, 0);
    textures.load(definitions, unlimited());
  }
}

void GUISystem::collectTooltips() {
  dropTooltips();
  if (!tooltipCalls_.isTooltip)
    return;
  std::vector<GUIWindow*> all;
  collectAllWindows(all);
  for (GUIWindow* window : all) {
    if (tooltipCalls_.isTooltip(*window)) {
      window->retain();
      tooltips_.push_back(window);
    }
  }
}

void GUISystem::dropTooltips() {
  std::vector<GUIWindow*> dropped;
  dropped.swap(tooltips_);
  for (GUIWindow* tooltip : dropped)
    tooltip->release();
}

GUISystem::TooltipCalls GUISystem::bindTooltipClass(const TooltipCalls& calls) {
  const TooltipCalls before = tooltipCalls_;
  tooltipCalls_ = calls;
  return before;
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

void GUISystem::update(const double& dt) {
  {
    const ScopedMeasure measure(L"GUISystem.update");
    const HeldWindows windows(topWindows_);
    for (GUIWindow* window : windows)
      window->update(dt);
  }
  refreshMouseOver(lastMouse_);
}

void GUISystem::draw() {
  const ScopedMeasure measure(L"GUISystem.draw");
  D3DPERF_BeginEvent(0xFF0000FF, L"GUISystem::draw()");
  D3DInterface& d3d = *D3DInterface::getInstance();
  BaseSprite* sprite = d3d.getSprite();
  const FloatRect screen(d3d.getScreenRect());
  {
    const HeldWindows windows(topWindows_);
    for (GUIWindow* window : windows) {
      sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
      GUIWindow::resetStencil();
      window->onDraw(screen);
      sprite->End();
    }
  }
  D3DPERF_EndEvent();
}

void GUISystem::setMouseOverWindow(GUIWindow* window) {
  // Held for the tooltips: a receiver of the change may let go of it.
  const HeldWindows held(window ? std::vector<GUIWindow*>{window} : std::vector<GUIWindow*>{});
  if (replaceHeld(mouseOver_, window))
    mouseOverChanged.emit(window);
  if (!tooltipCalls_.setMouseOverWindow)
    return;
  const HeldWindows tooltips(tooltips_);
  for (GUIWindow* tooltip : tooltips)
    tooltipCalls_.setMouseOverWindow(*tooltip, window);
}

void GUISystem::setFocusWindow(GUIWindow* window) {
  if (replaceHeld(focus_, window))
    focusChanged.emit(window);
}

void GUISystem::onResetDevice() {
  const HeldWindows windows(topWindows_);
  for (GUIWindow* window : windows)
    window->updateLayout();
}

void GUISystem::clear() {
  ++clears_;
  std::vector<GUIWindow*> dropped;
  dropped.swap(topWindows_);
  dropped.insert(dropped.end(), vorlagen_.begin(), vorlagen_.end());
  vorlagen_.clear();
  for (GUIWindow* window : dropped)
    window->release();
  replaceHeld(mouseOver_, nullptr);
  replaceHeld(focus_, nullptr);
  replaceHeld(captured_, nullptr);
  dropTooltips();
}

}  // namespace Zelvo
