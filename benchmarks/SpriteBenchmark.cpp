// A game frame of sprites drawn through the engine's sprite renderer
// (D3DXSprite over the software device) into a 1024 x 768 back buffer,
// each figure next to SDL2's own software renderer drawing the same frame
// into a 1024 x 768 ARGB8888 surface in the same run.
//
// The frame: the target cleared, then 2000 sprites of 64 x 64 texels,
// alpha-blended and each tinted with its own colour and alpha; every tenth
// sprite is turned about its centre by its own angle (bilinear on both
// sides: SDL's textures use its linear scale mode). The texels are soft-
// edged discs, as game sprites are: opaque inside, transparent outside,
// a blended rim. Sprites come from 8 textures, drawn in runs of one
// texture ("run" 250: the frame sorted by texture, as a level draws its
// objects kind by kind) or with the texture changing at every sprite
// ("run" 1: the worst case for batching).
//
// Counters (per frame, milliseconds):
//   ms_per_frame      ours
//   sdl_ms_per_frame  SDL's, same frame
//   ratio             SDL's time divided by ours
//   difference        mean difference of the two finished frames per
//                     colour channel (0-255): both drew the same picture
//   checksum          a hash of our finished frame: a change meant only
//                     to make the frame faster leaves it as it was (all
//                     its digits with --benchmark_format=json)
//
// Single-core figures run with one OpenMP thread and are the drawing
// thread's own processor time: on a shared machine the wall clock also
// counts the time other work held the core. The banded figure lets
// the device split large draws over every thread (OMP_NUM_THREADS, or
// every processor), timed by the wall clock; SDL stays on one. Run with
// --benchmark_repetitions=5 and read the medians: the machine is shared.

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <omp.h>
#include <vector>

#include <SDL2/SDL.h>
#include <benchmark/benchmark.h>

#include <core/EngineServices.h>
#include <core/Window.h>
#include <core/ZelvoEngine.h>
#include <graphics/D3DInitParams.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <graphics/SpriteDrawParams.h>
#include <graphics/Texture2D.h>
#include <platform/backend/null/NullBackend.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr int kSide = 64;
constexpr int kSprites = 2000;
constexpr int kTextures = 8;
constexpr int kTurnedEvery = 10;
constexpr D3DCOLOR kBackground = 0xFF203040;

// A deterministic pseudo-random sequence.
struct Lcg {
  std::uint32_t state = 12345;
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Texel (x, y) of sprite texture `k`: a disc with a two-texel rim over
// colour gradients of the texture's own hue.
std::uint32_t texel(int k, int x, int y) {
  const float dx = static_cast<float>(x) + 0.5f - kSide / 2.0f;
  const float dy = static_cast<float>(y) + 0.5f - kSide / 2.0f;
  const float inside = (kSide / 2.0f - 1.0f - std::sqrt(dx * dx + dy * dy)) / 2.0f;
  const float coverage = inside <= 0 ? 0.0f : inside >= 1 ? 1.0f : inside;
  const auto a = static_cast<std::uint32_t>(coverage * 255.0f + 0.5f);
  const std::uint32_t r = static_cast<std::uint32_t>(x * 4 + k * 29) & 0xFF;
  const std::uint32_t g = static_cast<std::uint32_t>(y * 4 + k * 53) & 0xFF;
  const std::uint32_t b = static_cast<std::uint32_t>((x + y) * 2 + k * 97) & 0xFF;
  return a << 24 | r << 16 | g << 8 | b;
}

struct Placement {
  int x, y;
  int texture;
  float degrees;  // clockwise about the centre
  D3DCOLOR colour;
};

// The frame's sprites; `run` consecutive sprites share a texture.
std::vector<Placement> makeFrame(int run) {
  Lcg random;
  std::vector<Placement> frame;
  for (int i = 0; i < kSprites; ++i) {
    Placement p{};
    p.x = static_cast<int>(random.next() % (kWidth - kSide));
    p.y = static_cast<int>(random.next() % (kHeight - kSide));
    p.texture = (i / run) % kTextures;
    p.degrees = i % kTurnedEvery == 0 ? static_cast<float>(random.next() % 3600) / 10.0f : 0.0f;
    const std::uint32_t alpha = 0x80 + random.next() % 0x80;
    p.colour = alpha << 24 | (random.next() & 0x00FFFFFFu) | 0x00404040u;
    frame.push_back(p);
  }
  return frame;
}

class DeviceServices : public Zelvo::EngineServices {
 public:
  std::unique_ptr<Zelvo::ConfigSection> makeDeviceParams(Zelvo::Window& window) override {
    return std::make_unique<Zelvo::D3DInitParams>(&window);
  }
};

// The engine's device interface started windowed at 1024 x 768 on the
// headless backend, with the sprite textures; and SDL's software renderer
// on a surface of the same size, with the same textures.
class Scene {
 public:
  static Scene& get() {
    static Scene scene;
    return scene;
  }

  IDirect3DDevice9* device() { return d3d_->getDevice(); }

  // Ours: the back buffer cleared, the sprites drawn in one sprite batch.
  void drawOurs(const std::vector<Placement>& frame) {
    Zelvo::D3DXSprite& sprite = *d3d_->getSprite();
    device()->BeginScene();
    device()->Clear(0, nullptr, D3DCLEAR_TARGET, kBackground, 1.0f, 0);
    sprite.Begin(D3DXSPRITE_ALPHABLEND, nullptr);
    for (const Placement& p : frame) {
      const Zelvo::BaseSprite::SpriteDrawRect rect(
          D3DXVECTOR2(static_cast<float>(p.x), static_cast<float>(p.y)), D3DXVECTOR2(kSide, kSide),
          p.degrees, D3DXVECTOR2(0.5f, 0.5f), Zelvo::BaseSprite::SpriteDrawRect::RELATIV);
      sprite.draw(ours_[static_cast<std::size_t>(p.texture)], nullptr, rect, Zelvo::SDP_SCALE,
                  Zelvo::SDP_SCALE, p.colour);
    }
    sprite.End();
    device()->EndScene();
  }

  // SDL's: the surface cleared, every sprite copied with its tint.
  void drawSdl(const std::vector<Placement>& frame) {
    SDL_SetRenderDrawColor(renderer_, (kBackground >> 16) & 0xFF, (kBackground >> 8) & 0xFF,
                           kBackground & 0xFF, 0xFF);
    SDL_RenderClear(renderer_);
    for (const Placement& p : frame) {
      SDL_Texture* texture = sdl_[static_cast<std::size_t>(p.texture)];
      SDL_SetTextureColorMod(texture, (p.colour >> 16) & 0xFF, (p.colour >> 8) & 0xFF,
                             p.colour & 0xFF);
      SDL_SetTextureAlphaMod(texture, p.colour >> 24);
      const SDL_Rect target{p.x, p.y, kSide, kSide};
      SDL_RenderCopyEx(renderer_, texture, nullptr, &target, p.degrees, nullptr, SDL_FLIP_NONE);
    }
    SDL_RenderFlush(renderer_);
  }

  // The two frames as drawn last: the mean difference per colour channel,
  // and a hash (FNV-1a, 32 bits) of ours.
  struct Comparison {
    double difference;
    std::uint32_t checksum;
  };
  Comparison compare() {
    IDirect3DSurface9* back = nullptr;
    IDirect3DSurface9* copy = nullptr;
    device()->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back);
    device()->CreateOffscreenPlainSurface(kWidth, kHeight, D3DFMT_X8R8G8B8, D3DPOOL_SYSTEMMEM,
                                          &copy, nullptr);
    device()->GetRenderTargetData(back, copy);
    D3DLOCKED_RECT locked{};
    copy->LockRect(&locked, nullptr, D3DLOCK_READONLY);
    double sum = 0;
    std::uint32_t hash = 2166136261u;
    for (int y = 0; y < kHeight; ++y) {
      const auto* mine = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(locked.pBits) + y * locked.Pitch);
      const auto* theirs = reinterpret_cast<const std::uint32_t*>(
          static_cast<const std::uint8_t*>(surface_->pixels) + y * surface_->pitch);
      for (int x = 0; x < kWidth; ++x) {
        for (int shift = 0; shift < 24; shift += 8) {
          const auto channel = static_cast<int>((mine[x] >> shift) & 0xFF);
          sum += std::abs(channel - static_cast<int>((theirs[x] >> shift) & 0xFF));
          hash = (hash ^ static_cast<std::uint32_t>(channel)) * 16777619u;
        }
      }
    }
    copy->UnlockRect();
    copy->Release();
    back->Release();
    return {sum / (3.0 * kWidth * kHeight), hash};
  }

 private:
  Scene() : params_(&window_) {
    platform::backend::NullBackend& backend = platform::backend::installNullBackend();
    backend.setDisplayModes({{kWidth, kHeight, 60, 32}});
    backend.setUsableArea({0, 0, 1920, 1200});
    Zelvo::EngineServices::install(std::make_unique<DeviceServices>());
    Zelvo::ZelvoEngine::getInstance();
    d3d_ = Zelvo::D3DInterface::getInstance();
    params_.displayMode = D3DDISPLAYMODE{kWidth, kHeight, 60, D3DFMT_X8R8G8B8};
    params_.presentParams.Windowed = TRUE;
    if (!d3d_->init(params_)) {
      std::abort();
    }

    surface_ = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(surface_);
    if (!surface_ || !renderer_) {
      std::abort();
    }
    std::vector<std::uint32_t> texels(kSide * kSide);
    for (int k = 0; k < kTextures; ++k) {
      for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
          texels[static_cast<std::size_t>(y * kSide + x)] = texel(k, x, y);
        }
      }
      ours_.push_back(makeOurTexture(texels));
      sdl_.push_back(makeSdlTexture(texels));
    }
  }

  static Zelvo::Texture2D* makeOurTexture(const std::vector<std::uint32_t>& texels) {
    auto* texture = new Zelvo::Texture2D(Zelvo::D3DInterface::getInstance()->getTextureContext());
    texture->create(kSide, kSide, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED);
    D3DLOCKED_RECT locked{};
    texture->lockRect(0, locked, texture->getRect(), 0);
    for (int y = 0; y < kSide; ++y) {
      std::memcpy(static_cast<std::uint8_t*>(locked.pBits) + y * locked.Pitch,
                  &texels[static_cast<std::size_t>(y * kSide)], kSide * 4);
    }
    texture->unlockRect(0);
    return texture;
  }

  SDL_Texture* makeSdlTexture(const std::vector<std::uint32_t>& texels) {
    SDL_Texture* texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888,
                                             SDL_TEXTUREACCESS_STATIC, kSide, kSide);
    SDL_UpdateTexture(texture, nullptr, texels.data(), kSide * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    return texture;
  }

  Zelvo::Window window_;
  Zelvo::D3DInitParams params_;
  Zelvo::D3DInterface* d3d_ = nullptr;
  std::vector<Zelvo::Texture2D*> ours_;
  SDL_Surface* surface_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::vector<SDL_Texture*> sdl_;
};

// Seconds on the calling thread's processor clock when it draws alone,
// else on the wall clock.
double now(bool alone) {
  if (alone) {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
  }
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Each iteration draws kBatch frames of ours (the iteration's time), then
// as many of SDL's, timed on the side; runs of frames keep each renderer's
// caches as warm as a game's frames do.
constexpr int kBatch = 4;

void spriteFrame(benchmark::State& state, int threads) {
  Scene& scene = Scene::get();
  const std::vector<Placement> frame = makeFrame(static_cast<int>(state.range(0)));
  omp_set_num_threads(threads);
  double ourTime = 0;
  double sdlTime = 0;
  const bool alone = threads == 1;
  for (auto _ : state) {
    double start = now(alone);
    for (int i = 0; i < kBatch; ++i) {
      scene.drawOurs(frame);
    }
    const double t = now(alone) - start;
    state.SetIterationTime(t);
    ourTime += t;
    start = now(alone);
    for (int i = 0; i < kBatch; ++i) {
      scene.drawSdl(frame);
    }
    sdlTime += now(alone) - start;
  }
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  state.counters["ms_per_frame"] = ourTime / frames * 1e3;
  state.counters["sdl_ms_per_frame"] = sdlTime / frames * 1e3;
  state.counters["ratio"] = sdlTime / ourTime;
  state.counters["threads"] = threads;
  const Scene::Comparison comparison = scene.compare();
  state.counters["difference"] = comparison.difference;
  state.counters["checksum"] = comparison.checksum;
  omp_set_num_threads(1);
}

void SpriteFrameOneCore(benchmark::State& state) {
  spriteFrame(state, 1);
}

// The threads OMP_NUM_THREADS (or the machine) offers, read before any
// benchmark narrows them to one.
const int kAllThreads = omp_get_max_threads();

void SpriteFrameBanded(benchmark::State& state) {
  spriteFrame(state, kAllThreads);
}

}  // namespace

BENCHMARK(SpriteFrameOneCore)
    ->ArgName("run")
    ->Arg(250)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(SpriteFrameBanded)
    ->ArgName("run")
    ->Arg(250)
    ->Arg(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
