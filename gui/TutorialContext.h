#pragma once
// What tutorial strips, pages and pointers work with: the GUI system whose
// windows they show and point at, the tutorial manager whose templates they
// copy, the device interface they draw the darkening and the arrows with,
// and the animation library whose animations the pages show. The tutorial
// manager hands it to every strip and template it reads, a strip to its
// pages, a page to its pointers.

namespace Zelvo {

class D3DInterface;
class GUISystem;
class Texture2DAnimationManager;
class TutorialManager;

struct TutorialContext {
  GUISystem& gui;
  TutorialManager& tutorials;
  D3DInterface& device;
  Texture2DAnimationManager& animations;
};

}  // namespace Zelvo
