/*
 * Turns GUI files into two owned lists, top windows and templates, and drives the top windows
 * through update, drawing and device resets. A load reads textures first, then templates, then
 * windows, so that each stage finds what the earlier ones registered. The order of the top windows
 * is their drawing order, and every change to it ends in a sort by layer. The mouse-over, focus,
 * capture and tooltip members hold references of their own, so emptying the lists alone would not
 * let go of those windows.
 */
#include "gui/GUISystem.h"

#include <algorithm>

#include <core/ScopedMeasure.h>
#include <core/XMLNodeReading.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXFontInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/TextureManager.h>
#include <graphics/TextureSizeLimits.h>
#include <gui/GUIWindow.h>
#include <platform/d3d9/D3D9.h>

namespace Zelvo {
namespace {

// Windows are tried in list order, each with its subtree before the next one, so a name used twice
// yields the match from the earlier window.
GUIWindow* findIn(const std::vector<Retained<GUIWindow>>& windows, const std::wstring& name) {
  for (const Retained<GUIWindow>& window : windows) {
    if (GUIWindow* found = window->findWindow(name)) {
      return found;
    }
  }
  return nullptr;
}

// Texture files load at the size of their images.
TextureSizeLimits unlimited() {
  return TextureSizeLimits(0, 0xFFFFFFFF, true, true);
}

}  // namespace

GUISystem* GUISystem::getInstance() {
  static GUISystem instance;
  return &instance;
}

GUISystem::GUISystem() : device_(*D3DInterface::getInstance()) {
  // The device interface is made first, so that it outlives the windows,
  // whose textures its texture manager holds.
  device_.followLossAndReset(this);
}

FloatRect GUISystem::getScreenRect() const {
  return FloatRect(device_.getScreenRect());
}

TextureManager& GUISystem::getTextures() const {
  return *device_.getTextureManager();
}

// Both are looked up when asked for, not when the system is made: the
// engine makes the system in its own construction.
D3DXFontInterface& GUISystem::getFonts() const {
  return *D3DXFontInterface::getInstance();
}

TextManager& GUISystem::getTexts() const {
  return ZelvoEngine::getInstance()->getTextManager();
}

GUISystem::~GUISystem() {
  // Done in the body, while all members still exist. Left to the member destructors, the windows
  // would go with part of the system already destroyed.
  clear();
}

void GUISystem::load(const XMLNode& root) {
  loadTextureFiles(root);
  if (const XMLNode* vorlagen = root.getChild(L"VORLAGEN")) {
    for (const XMLNode& node : childrenNamed(*vorlagen, L"WINDOW")) {
      if (GUIWindow* vorlage = createWindow(node)) {
        vorlage->applyVorlagenPost();
        // Adopting takes over the one reference createWindow() hands out; adding a second would
        // keep the template alive after clear().
        vorlagen_.push_back(Retained<GUIWindow>::adopt(vorlage));
      }
    }
  }
  for (const XMLNode& node : childrenNamed(root, L"WINDOW")) {
    if (GUIWindow* window = createWindow(node)) {
      topWindows_.push_back(Retained<GUIWindow>::adopt(window));
      window->applyVorlagenPost();
      window->updateLayout();
    }
  }
  // The tooltip list is gathered only here, from the whole window tree, so a tooltip added to the
  // tree later hears nothing of the mouse until the next load.
  collectTooltips();
  sortByLayer();
}

void GUISystem::loadTextureFiles(const XMLNode& root) {
  TextureManager& textures = getTextures();
  if (const XMLNode* files = root.getChild(L"TEXTURE_2DFILES")) {
    for (const XMLNode& file : childrenNamed(*files, L"TEXTURE_2D_FILE")) {
      std::wstring path;
      readAttribute(file, L"FILENAME", path);
      XMLNode definitions;
      if (definitions.load(path, 0)) {
        textures.load(definitions, unlimited());
      }
    }
  }
  // This form hands the manager whatever was read, an empty node for a file
  // that cannot be read.
  for (const XMLNode& entry : childrenNamed(root, L"TEXTURES")) {
    std::wstring path;
    if (!readAttribute(entry, L"FILE", path)) {
      continue;
    }
    XMLNode definitions;
    definitions.load(path, 0);
    textures.load(definitions, unlimited());
  }
}

void GUISystem::collectTooltips() {
  releaseAll(tooltips_);
  std::vector<GUIWindow*> all;
  collectAllWindows(all);
  for (GUIWindow* window : all) {
    if (window->isTooltip()) {
      tooltips_.emplace_back(window);
    }
  }
}

GUIWindow* GUISystem::findWindow(const std::wstring& name) const {
  return findIn(topWindows_, name);
}

GUIWindow* GUISystem::findVorlage(const std::wstring& name) const {
  return findIn(vorlagen_, name);
}

void GUISystem::collectTopWindows(std::vector<GUIWindow*>& list) const {
  for (const Retained<GUIWindow>& window : topWindows_) {
    list.push_back(window.get());
  }
}

void GUISystem::collectAllWindows(std::vector<GUIWindow*>& list) const {
  for (const Retained<GUIWindow>& window : topWindows_) {
    list.push_back(window.get());
    window->collectDescendants(list);
  }
}

void GUISystem::sortByLayer() {
  // Has to be stable: windows of equal layer keep their relative order, which is what
  // bringToFront() and sendToBack() rely on.
  std::stable_sort(topWindows_.begin(), topWindows_.end(),
                   [](const Retained<GUIWindow>& a, const Retained<GUIWindow>& b) {
                     return a->getDrawOptions().ebene < b->getDrawOptions().ebene;
                   });
}

void GUISystem::bringToFront(GUIWindow* window) {
  const auto found = std::find(topWindows_.begin(), topWindows_.end(), window);
  if (found != topWindows_.end()) {
    // Moves the window behind all others in the list, then lets the sort bring it back to its
    // layer. With A and B in layer 0 and C in layer 1, raising A gives B, C, A and after sorting
    // B, A, C.
    std::rotate(found, found + 1, topWindows_.end());
  }
  sortByLayer();
}

void GUISystem::sendToBack(GUIWindow* window) {
  const auto found = std::find(topWindows_.begin(), topWindows_.end(), window);
  if (found != topWindows_.end()) {
    std::rotate(topWindows_.begin(), found, found + 1);
  }
  sortByLayer();
}

void GUISystem::update(const double& dt) {
  {
    const ScopedMeasure measure(L"GUISystem.update");
    // Runs over a snapshot, because a window's update may change the list of top windows, which
    // would invalidate a direct iteration.
    for (GUIWindow* window : RetainedSnapshot<GUIWindow>(topWindows_)) {
      window->update(dt);
    }
  }
  refreshMouseOver(lastMouse_);
}

void GUISystem::drawTopWindows(std::uint32_t from, std::optional<std::uint32_t> below) {
  const ScopedMeasure measure(L"GUISystem.draw");
  D3DPERF_BeginEvent(0xFF0000FF, L"GUISystem::draw()");
  BaseSprite* sprite = device_.getSprite();
  const FloatRect screen = getScreenRect();
  for (GUIWindow* window : RetainedSnapshot<GUIWindow>(topWindows_)) {
    const std::uint32_t layer = window->getDrawOptions().ebene;
    // The lower bound is included and the upper one is not, so drawBelow(5) takes layers 0 to 4,
    // drawFrom(5) takes 5 and up, and the pair draws no window twice.
    if (layer < from || (below && layer >= *below)) {
      continue;
    }
    // One batch per window: ending it before the next begins keeps sprites queued for one window
    // from being drawn under the stencil mask of another.
    sprite->Begin(D3DXSPRITE_ALPHABLEND, nullptr);
    GUIWindow::resetStencil();
    window->onDraw(screen);
    sprite->End();
  }
  D3DPERF_EndEvent();
}

void GUISystem::setMouseOverWindow(GUIWindow* window) {
  // Held for the tooltips: a receiver of the change may let go of it.
  const Retained<GUIWindow> held(window);
  if (mouseOver_ != window) {
    // Stored before the signal goes out, so that a receiver asking for the mouse-over window
    // already gets the new one.
    mouseOver_.reset(window);
    mouseOverChanged.emit(window);
  }
  for (GUIWindow* tooltip : RetainedSnapshot<GUIWindow>(tooltips_)) {
    tooltip->setMouseOverWindow(window);
  }
}

void GUISystem::setFocusWindow(GUIWindow* window) {
  // Besides saving a signal, this ends the recursion when a receiver of focusChanged sets the same
  // window again.
  if (focus_ == window) {
    return;
  }
  focus_.reset(window);
  focusChanged.emit(window);
}

void GUISystem::onResetDevice() {
  for (GUIWindow* window : RetainedSnapshot<GUIWindow>(topWindows_)) {
    window->updateLayout();
  }
}

void GUISystem::clear() {
  ++clears_;
  std::vector<Retained<GUIWindow>> dropped;
  // The windows move to a local list before any is released, so code running during their
  // destruction finds the system's lists empty instead of half destroyed.
  dropped.swap(topWindows_);
  for (Retained<GUIWindow>& vorlage : vorlagen_) {
    dropped.push_back(std::move(vorlage));
  }
  vorlagen_.clear();
  dropped.clear();
  mouseOver_.reset();
  focus_.reset();
  captured_.reset();
  releaseAll(tooltips_);
}

}  // namespace Zelvo
