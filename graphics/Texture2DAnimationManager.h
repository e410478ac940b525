#pragma once
// The animation library: one object for the program that holds the named
// prototype animations, and the textures they were loaded with, from
// animation library files (".ani").
//
//   XMLNode library;
//   if (library.load(L"Data\\GUI\\Hauptmenu\\hauptmenu2.ani", 0))
//     Texture2DAnimationManager::getInstance()->load(library);
//   Texture2DAnimation* prototype =
//       Texture2DAnimationManager::getInstance()->getAnimation(L"Logo");  // no reference
//   Texture2DAnimation* mine = prototype ? prototype->clone() : nullptr;  // one reference
//
// A library file:
//
//   <ANIMATIONS>
//     <TEXTURES> ...texture definitions... </TEXTURES>
//     <TEXTURE_FILES> "|data\gui\buttons.tex|" "|data\gui\logo.tex|" </TEXTURE_FILES>
//     <ANIMATION_2D NAME="Logo" ...> ... </ANIMATION_2D>
//     <ANIMATION_2D NAME="Car" TYPE="360" ...> ... </ANIMATION_2D>
//   </ANIMATIONS>
//
// Names are kept once: an animation whose name the library has already is
// skipped, so loading a file twice adds nothing. Prototypes live until the
// program ends; a user that plays a prototype itself changes it for every
// later user, so users play clones.

#include <string>
#include <vector>

#include <graphics/TextureManager.h>

namespace Zelvo {

class Texture2DAnimation;
class XMLNode;
struct AnimationTextureSources;

class Texture2DAnimationManager {
 public:
  // Made on the first call, destroyed at program exit.
  static Texture2DAnimationManager* getInstance();

  Texture2DAnimationManager(const Texture2DAnimationManager&) = delete;
  Texture2DAnimationManager& operator=(const Texture2DAnimationManager&) = delete;

  // The library's "TEXTURES", the definition files listed in
  // "TEXTURE_FILES", then every "ANIMATION_2D" whose name is new.
  void load(const XMLNode& node);
  // A Texture2DAnimation360 for TYPE="360" exactly, a Texture2DAnimation
  // otherwise; one reference for the caller.
  Texture2DAnimation* createAnimation(const XMLNode& node);
  // The first animation of exactly that name; null when none. No reference
  // is added.
  Texture2DAnimation* getAnimation(const std::wstring& name) const;
  const std::vector<Texture2DAnimation*>& getAnimations() const { return animations_; }
  // Where the animations it makes find textures not their own: this
  // library's, then the device's.
  AnimationTextureSources getTextureSources();

  // Searched also by every animation being built, after its own textures.
  TextureManager textures;

 private:
  Texture2DAnimationManager();
  // Releases the animations in list order, then the textures go.
  ~Texture2DAnimationManager();

  std::vector<Texture2DAnimation*> animations_;  // one reference each
};

}  // namespace Zelvo
