#pragma once
// What a scene object reaches beyond itself, handed down rather than
// fetched: the device it draws on and whose loss and reset it follows, the
// effect, texture and mesh registries for its node's names, the game clock
// whose steps move the time of its own (animations, waves, clouds), and the
// object manager that made it as the host of its objects (ObjektHost: its
// box drawer, editor and factory).
//
// The service set builds the services (ObjektServices) once and hands them
// to the object manager, which adds itself as the host and hands the context
// to its factory and every object it makes; copies share their source's.
// Only the deferred renderer and the sound interface may be missing: a
// program without a render manager (the fuzz world) lights no lamps, one
// without sound plays no sounds.

namespace Zelvo {

class D3DInterface;
class DeferredRenderer;
class EffectManager;
class MeshManager;
class ObjektHost;
class PerfTimer;
class SoundInterface;
class TextureManager;

struct ObjektServices {
  D3DInterface& device;
  EffectManager& effects;
  TextureManager& textures;
  MeshManager& meshes;
  const PerfTimer& clock;
  // Null where no render manager stands behind: an object's lights find no
  // template and never shine.
  DeferredRenderer* lights = nullptr;
  // Null in a program without sound: an object's sounds find no bank.
  SoundInterface* sound = nullptr;
};

struct ObjektContext : ObjektServices {
  ObjektHost& host;
};

}  // namespace Zelvo
