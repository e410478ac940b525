#pragma once
// What a scene object reaches beyond itself: the device it draws on, the
// effect, texture and mesh registries for its node's names, the deferred renderer for its lights,
// the sound interface for its sounds, the game clock whose steps move the
// time of its own (animations, waves, clouds), and the object manager that
// made it (as itself, and as the host of its objects: its box drawer and
// editor).
// The manager hands its context to every object it makes; copies share
// their source's. Any of them may be null (tests, a program without sound):
// the object then goes without what it would have found there.

namespace Zelvo {

class D3DInterface;
class DeferredRenderer;
class EffectManager;
class MeshManager;
class ObjektHost;
class ObjektManager;
class PerfTimer;
class SoundInterface;
class TextureManager;

struct ObjektContext {
  D3DInterface* device = nullptr;
  EffectManager* effects = nullptr;
  TextureManager* textures = nullptr;
  MeshManager* meshes = nullptr;
  DeferredRenderer* lights = nullptr;
  SoundInterface* sound = nullptr;
  const PerfTimer* clock = nullptr;
  ObjektManager* manager = nullptr;
  ObjektHost* host = nullptr;
};

}  // namespace Zelvo
