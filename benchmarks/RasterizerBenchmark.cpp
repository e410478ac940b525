// Fill rate of the software rasterizer into a 1024 x 768 A8R8G8B8 target,
// each figure next to pixman doing the same compositing in the same run.
//
// Every iteration draws a batch of frames through the device (the timed
// figure) and then composites them with pixman (timed on the side).
// Counters:
//   Gpix/s         our pixels per second, in billions
//   pixman_Gpix/s  pixman's, for the same pixels
//   ratio          ours divided by pixman's
// The colour-modulated cases give pixman a solid component-alpha mask,
// which is the same arithmetic on premultiplied colours; "pixman_plain"
// is pixman's plain OVER without modulation, for reference.
//
// Single-core figures run with one OpenMP thread; the banded frame runs
// with all of them (OMP_NUM_THREADS, or every processor) and reports its
// speed-up over one thread, measured on frames drawn back to back, beside
// the speed-up pixman reaches when every thread draws the frame into a
// target of its own (the machine's ceiling).
// Run with --benchmark_repetitions=5 and read the medians: the machine
// is shared.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <omp.h>
#include <vector>

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <platform/HeadlessDevice.h>
#include <platform/d3d9/D3D9.h>

namespace {

constexpr int kWidth = 1024;
constexpr int kHeight = 768;
constexpr D3DCOLOR kTint = 0xC0FFC080;  // colour modulation of the blended cases

struct Vertex {
  float x, y, z, rhw;
  D3DCOLOR color;
  float u, v;
};
constexpr DWORD kFvf = D3DFVF_XYZRHW | D3DFVF_DIFFUSE | D3DFVF_TEX1;

// A deterministic pseudo-random sequence.
struct Lcg {
  std::uint32_t state = 12345;
  std::uint32_t next() {
    state = state * 1664525u + 1013904223u;
    return state >> 8;
  }
};

// Sprite-like texels: colour gradients, alpha spread over all values so
// that no opaque or transparent shortcut applies to either renderer.
std::uint32_t texel(int x, int y, Lcg& random) {
  const std::uint32_t a = 1 + random.next() % 254;
  const std::uint32_t r = static_cast<std::uint32_t>(x * 3) & 0xFF;
  const std::uint32_t g = static_cast<std::uint32_t>(y * 5) & 0xFF;
  const std::uint32_t b = static_cast<std::uint32_t>((x + y) * 2) & 0xFF;
  return (a << 24) | (r << 16) | (g << 8) | b;
}

// One device with a 1024 x 768 target, shared by every benchmark.
class Scene {
 public:
  static Scene& get() {
    static Scene scene;
    return scene;
  }

  IDirect3DDevice9* device() { return device_; }
  IDirect3DSurface9* target() { return target_; }

  // A texture and the same texels premultiplied for pixman.
  struct Texture {
    IDirect3DTexture9* d3d = nullptr;
    pixman_image_t* pixman = nullptr;
    std::vector<std::uint32_t> premultiplied;
  };

  Texture makeTexture(int width, int height) {
    Texture t;
    device_->CreateTexture(width, height, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED, &t.d3d, nullptr);
    D3DLOCKED_RECT locked{};
    t.d3d->LockRect(0, &locked, nullptr, 0);
    Lcg random;
    t.premultiplied.resize(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(locked.pBits) +
                                                   y * locked.Pitch);
      for (int x = 0; x < width; ++x) {
        const std::uint32_t c = texel(x, y, random);
        row[x] = c;
        const std::uint32_t a = c >> 24;
        std::uint32_t p = a << 24;
        for (int shift = 0; shift < 24; shift += 8) {
          p |= ((((c >> shift) & 0xFF) * a + 127) / 255) << shift;
        }
        t.premultiplied[static_cast<std::size_t>(y) * width + x] = p;
      }
    }
    t.d3d->UnlockRect(0);
    t.pixman =
        pixman_image_create_bits(PIXMAN_a8r8g8b8, width, height, t.premultiplied.data(), width * 4);
    return t;
  }

  pixman_image_t* pixmanTarget() { return pixmanTarget_; }
  // pixman's counterpart of a modulation colour: a solid component-alpha
  // mask holding the colour premultiplied by its alpha.
  pixman_image_t* tintMask(D3DCOLOR color) {
    const std::uint16_t a = static_cast<std::uint16_t>((color >> 24) * 257);
    const auto channel = [&](int shift) {
      return static_cast<std::uint16_t>(((color >> shift) & 0xFF) * (color >> 24) * 257 / 255);
    };
    const pixman_color_t c{channel(16), channel(8), channel(0), a};
    pixman_image_t* mask = pixman_image_create_solid_fill(&c);
    pixman_image_set_component_alpha(mask, 1);
    return mask;
  }

  void setSpriteStates(D3DTEXTUREFILTERTYPE filter) {
    IDirect3DDevice9* d = device_;
    d->SetFVF(kFvf);
    d->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
    d->SetRenderState(D3DRS_LIGHTING, FALSE);
    d->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
    d->SetRenderState(D3DRS_ALPHABLENDENABLE, TRUE);
    d->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
    d->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
    d->SetRenderState(D3DRS_ALPHATESTENABLE, TRUE);
    d->SetRenderState(D3DRS_ALPHAFUNC, D3DCMP_GREATER);
    d->SetRenderState(D3DRS_ALPHAREF, 0);
    d->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_DIFFUSE);
    d->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
    d->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_DIFFUSE);
    d->SetSamplerState(0, D3DSAMP_MINFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_MAGFILTER, filter);
    d->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
    d->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
  }

 private:
  Scene() {
    device_ = platform::createHeadlessDevice(64, 64);
    device_->CreateRenderTarget(kWidth, kHeight, D3DFMT_A8R8G8B8, D3DMULTISAMPLE_NONE, 0, FALSE,
                                &target_, nullptr);
    device_->SetRenderTarget(0, target_);
    device_->Clear(0, nullptr, D3DCLEAR_TARGET, 0xFF336699, 1.0f, 0);
    device_->BeginScene();
    pixmanPixels_.assign(static_cast<std::size_t>(kWidth) * kHeight, 0xFF336699);
    pixmanTarget_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, pixmanPixels_.data(),
                                             kWidth * 4);
  }

  IDirect3DDevice9* device_ = nullptr;
  IDirect3DSurface9* target_ = nullptr;
  std::vector<std::uint32_t> pixmanPixels_;
  pixman_image_t* pixmanTarget_ = nullptr;
};

using Clock = std::chrono::steady_clock;

double seconds(Clock::time_point from) {
  return std::chrono::duration<double>(Clock::now() - from).count();
}

// Runs the benchmark loop. Each iteration draws kBatch frames with `ours`
// (timed as the iteration time), then as many with `theirs` (pixman's
// version) and `plain` (pixman without modulation), timed on the side;
// batches keep each renderer's threads and caches as warm as a run of
// frames does. `pixels` are drawn per frame.
constexpr int kBatch = 8;

template <class Ours, class Theirs, class Plain>
void measure(benchmark::State& state, double pixels, Ours ours, Theirs theirs, Plain plain) {
  double ourTime = 0;
  double theirTime = 0;
  double plainTime = 0;
  const auto timed = [](auto f) {
    const auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      f();
    }
    return seconds(start);
  };
  for (auto _ : state) {
    const double t = timed(ours);
    state.SetIterationTime(t);
    ourTime += t;
    theirTime += timed(theirs);
    plainTime += timed(plain);
  }
  const double frames = static_cast<double>(state.iterations()) * kBatch;
  state.counters["Gpix/s"] = pixels * frames / ourTime / 1e9;
  state.counters["pixman_Gpix/s"] = pixels * frames / theirTime / 1e9;
  state.counters["ratio"] = theirTime / ourTime;
  state.counters["pixman_plain_Gpix/s"] = pixels * frames / plainTime / 1e9;
  state.counters["ratio_to_plain"] = plainTime / ourTime;
}

void drawQuad(IDirect3DDevice9* d, const Vertex (&c)[4]) {
  const Vertex list[6] = {c[0], c[1], c[2], c[1], c[3], c[2]};
  d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, 2, list, sizeof(Vertex));
}

// The screen covered with twelve 256 x 256 tiles of one texture at scale
// 1, blended and tinted, in one batch.
void OneToOneBlend(benchmark::State& state) {
  omp_set_num_threads(1);
  Scene& s = Scene::get();
  static Scene::Texture texture = s.makeTexture(256, 256);
  IDirect3DDevice9* d = s.device();
  s.setSpriteStates(D3DTEXF_POINT);
  d->SetTexture(0, texture.d3d);
  std::vector<Vertex> tiles;
  for (int ty = 0; ty < kHeight; ty += 256) {
    for (int tx = 0; tx < kWidth; tx += 256) {
      const float l = tx - 0.5f, t = ty - 0.5f, r = l + 256, b = t + 256;
      const Vertex c[4] = {{l, t, 0, 1, kTint, 0, 0},
                           {r, t, 0, 1, kTint, 1, 0},
                           {l, b, 0, 1, kTint, 0, 1},
                           {r, b, 0, 1, kTint, 1, 1}};
      tiles.insert(tiles.end(), {c[0], c[1], c[2], c[1], c[3], c[2]});
    }
  }
  const auto draw = [&] {
    d->DrawPrimitiveUP(D3DPT_TRIANGLELIST, static_cast<UINT>(tiles.size() / 3), tiles.data(),
                       sizeof(Vertex));
  };
  const auto composite = [&](pixman_image_t* mask) {
    for (int ty = 0; ty < kHeight; ty += 256) {
      for (int tx = 0; tx < kWidth; tx += 256) {
        pixman_image_composite32(PIXMAN_OP_OVER, texture.pixman, mask, s.pixmanTarget(), 0, 0, 0, 0,
                                 tx, ty, 256, 256);
      }
    }
  };
  pixman_image_t* mask = s.tintMask(kTint);
  measure(
      state, double{kWidth} * kHeight, draw, [&] { composite(mask); }, [&] { composite(nullptr); });
  pixman_image_unref(mask);
}

// A 256 x 192 texture stretched over the screen, bilinear, blended, tinted.
void ScaledBilinear(benchmark::State& state) {
  omp_set_num_threads(1);
  Scene& s = Scene::get();
  static Scene::Texture texture = s.makeTexture(256, 192);
  IDirect3DDevice9* d = s.device();
  s.setSpriteStates(D3DTEXF_LINEAR);
  d->SetTexture(0, texture.d3d);
  const float l = -0.5f, t = -0.5f, r = kWidth - 0.5f, b = kHeight - 0.5f;
  const Vertex quad[4] = {{l, t, 0, 1, kTint, 0, 0},
                          {r, t, 0, 1, kTint, 1, 0},
                          {l, b, 0, 1, kTint, 0, 1},
                          {r, b, 0, 1, kTint, 1, 1}};
  pixman_transform_t scale;
  pixman_transform_init_scale(&scale, pixman_double_to_fixed(0.25), pixman_double_to_fixed(0.25));
  pixman_image_set_transform(texture.pixman, &scale);
  pixman_image_set_filter(texture.pixman, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(texture.pixman, PIXMAN_REPEAT_PAD);
  pixman_image_t* mask = s.tintMask(kTint);
  measure(
      state, double{kWidth} * kHeight, [&] { drawQuad(d, quad); },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, texture.pixman, mask, s.pixmanTarget(), 0, 0, 0, 0,
                                 0, 0, kWidth, kHeight);
      },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, texture.pixman, nullptr, s.pixmanTarget(), 0, 0, 0,
                                 0, 0, 0, kWidth, kHeight);
      });
  pixman_image_unref(mask);
}

// A 256 x 256 texture turned by 30 degrees and scaled to 550 x 550,
// bilinear, blended, tinted. pixman composites the bounding box with a
// transparent outside; the figures count the quad's own pixels.
void RotatedBilinear(benchmark::State& state) {
  omp_set_num_threads(1);
  Scene& s = Scene::get();
  static Scene::Texture texture = s.makeTexture(256, 256);
  IDirect3DDevice9* d = s.device();
  s.setSpriteStates(D3DTEXF_LINEAR);
  d->SetTexture(0, texture.d3d);
  const double angle = 30.0 * 3.14159265358979 / 180.0;
  const double side = 550.0;
  const double cx = kWidth / 2.0, cy = kHeight / 2.0;
  const auto corner = [&](double dx, double dy, float u, float v) {
    const double x = cx + (dx * std::cos(angle) - dy * std::sin(angle)) * side / 2;
    const double y = cy + (dx * std::sin(angle) + dy * std::cos(angle)) * side / 2;
    return Vertex{static_cast<float>(x), static_cast<float>(y), 0, 1, kTint, u, v};
  };
  const Vertex quad[4] = {corner(-1, -1, 0, 0), corner(1, -1, 1, 0), corner(-1, 1, 0, 1),
                          corner(1, 1, 1, 1)};
  // pixman maps destination to source: the inverse of scale-then-rotate.
  const double extent = side / 2 * (std::cos(angle) + std::sin(angle));
  const int bx = static_cast<int>(cx - extent), by = static_cast<int>(cy - extent);
  const int bw = static_cast<int>(2 * extent), bh = static_cast<int>(2 * extent);
  pixman_f_transform_t f;
  pixman_f_transform_init_identity(&f);
  pixman_f_transform_translate(&f, nullptr, -cx, -cy);
  pixman_f_transform_rotate(&f, nullptr, std::cos(-angle), std::sin(-angle));
  pixman_f_transform_scale(&f, nullptr, 256.0 / side, 256.0 / side);
  pixman_f_transform_translate(&f, nullptr, 128.0, 128.0);
  pixman_transform_t transform;
  pixman_transform_from_pixman_f_transform(&transform, &f);
  pixman_image_set_transform(texture.pixman, &transform);
  pixman_image_set_filter(texture.pixman, PIXMAN_FILTER_BILINEAR, nullptr, 0);
  pixman_image_set_repeat(texture.pixman, PIXMAN_REPEAT_NONE);
  pixman_image_t* mask = s.tintMask(kTint);
  measure(
      state, side * side, [&] { drawQuad(d, quad); },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, texture.pixman, mask, s.pixmanTarget(), bx, by, 0,
                                 0, bx, by, bw, bh);
      },
      [&] {
        pixman_image_composite32(PIXMAN_OP_OVER, texture.pixman, nullptr, s.pixmanTarget(), bx, by,
                                 0, 0, bx, by, bw, bh);
      });
  pixman_image_unref(mask);
}

// 500 sprites of 64 x 64 from a 512 x 512 atlas at scale 1, each with its
// own tint, in one indexed draw as a sprite batch makes it.
struct SpriteFrame {
  std::vector<Vertex> vertices;
  std::vector<std::uint16_t> indices;
  struct Placement {
    int x, y, sx, sy;
    D3DCOLOR color;
  };
  std::vector<Placement> placements;

  SpriteFrame() {
    Lcg random;
    for (int i = 0; i < 500; ++i) {
      Placement p{static_cast<int>(random.next() % (kWidth - 64)),
                  static_cast<int>(random.next() % (kHeight - 64)),
                  static_cast<int>(random.next() % 8) * 64,
                  static_cast<int>(random.next() % 8) * 64,
                  0xFF000000u | (random.next() & 0x00FFFFFFu) | 0x00404040u};
      placements.push_back(p);
      const float l = p.x - 0.5f, t = p.y - 0.5f;
      const float u0 = p.sx / 512.0f, v0 = p.sy / 512.0f, u1 = u0 + 0.125f, v1 = v0 + 0.125f;
      const auto base = static_cast<std::uint16_t>(vertices.size());
      vertices.push_back({l, t, 0, 1, p.color, u0, v0});
      vertices.push_back({l + 64, t, 0, 1, p.color, u1, v0});
      vertices.push_back({l, t + 64, 0, 1, p.color, u0, v1});
      vertices.push_back({l + 64, t + 64, 0, 1, p.color, u1, v1});
      for (const int k : {0, 1, 2, 1, 3, 2}) {
        indices.push_back(static_cast<std::uint16_t>(base + k));
      }
    }
  }
};

// What the machine itself allows: pixman composites the frame on every
// thread at once, each into a target of its own, with nothing shared and
// no synchronisation; the result is its throughput over one thread's. Memory
// and shared caches, not the renderer, set this ceiling on speed-up.
double privateFrameSpeedup(const Scene::Texture& atlas, const std::vector<pixman_image_t*>& masks,
                           const SpriteFrame& frame, int threads) {
  constexpr int kFrames = 20;
  std::vector<std::vector<std::uint32_t>> pixels(
      threads, std::vector<std::uint32_t>(static_cast<std::size_t>(kWidth) * kHeight, 0xFF336699));
  const auto run = [&](int n) {
    const auto start = Clock::now();
#pragma omp parallel num_threads(n)
    {
      std::vector<std::uint32_t>& own = pixels[omp_get_thread_num()];
      pixman_image_t* target =
          pixman_image_create_bits(PIXMAN_a8r8g8b8, kWidth, kHeight, own.data(), kWidth * 4);
      for (int f = 0; f < kFrames; ++f) {
        for (std::size_t i = 0; i < frame.placements.size(); ++i) {
          const auto& p = frame.placements[i];
          pixman_image_composite32(PIXMAN_OP_OVER, atlas.pixman, masks[i], target, p.sx, p.sy, 0, 0,
                                   p.x, p.y, 64, 64);
        }
      }
      pixman_image_unref(target);
    }
    return n * kFrames / seconds(start);
  };
  double single = 0;
  double parallel = 0;
  for (int round = 0; round < 3; ++round) {
    single = std::max(single, run(1));
    parallel = std::max(parallel, run(threads));
  }
  return parallel / single;
}

void spriteFrame(benchmark::State& state, int threads) {
  Scene& s = Scene::get();
  static Scene::Texture atlas = s.makeTexture(512, 512);
  static const SpriteFrame frame;
  IDirect3DDevice9* d = s.device();
  s.setSpriteStates(D3DTEXF_POINT);
  d->SetTexture(0, atlas.d3d);
  const auto draw = [&] {
    d->DrawIndexedPrimitiveUP(D3DPT_TRIANGLELIST, 0, static_cast<UINT>(frame.vertices.size()),
                              static_cast<UINT>(frame.indices.size() / 3), frame.indices.data(),
                              D3DFMT_INDEX16, frame.vertices.data(), sizeof(Vertex));
  };
  std::vector<pixman_image_t*> masks;
  for (const auto& p : frame.placements) {
    masks.push_back(s.tintMask(p.color));
  }
  // The speed-up of banding: frames drawn back to back, as a game draws
  // them, with one thread and with `threads`; the best of a few rounds.
  const auto frameTime = [&](int n) {
    omp_set_num_threads(n);
    double best = 1e9;
    for (int round = 0; round < 5; ++round) {
      const auto start = Clock::now();
      for (int i = 0; i < 20; ++i) {
        draw();
      }
      best = std::min(best, seconds(start) / 20);
    }
    return best;
  };
  const double single = threads > 1 ? frameTime(1) : 0.0;
  const double banded = threads > 1 ? frameTime(threads) : 0.0;
  const double ceiling = threads > 1 ? privateFrameSpeedup(atlas, masks, frame, threads) : 0.0;
  omp_set_num_threads(threads);
  measure(
      state, 500.0 * 64 * 64, draw,
      [&] {
        for (std::size_t i = 0; i < frame.placements.size(); ++i) {
          const auto& p = frame.placements[i];
          pixman_image_composite32(PIXMAN_OP_OVER, atlas.pixman, masks[i], s.pixmanTarget(), p.sx,
                                   p.sy, 0, 0, p.x, p.y, 64, 64);
        }
      },
      [&] {
        for (const auto& p : frame.placements) {
          pixman_image_composite32(PIXMAN_OP_OVER, atlas.pixman, nullptr, s.pixmanTarget(), p.sx,
                                   p.sy, 0, 0, p.x, p.y, 64, 64);
        }
      });
  if (threads > 1) {
    state.counters["threads"] = threads;
    state.counters["continuous_Gpix/s"] = 500.0 * 64 * 64 / banded / 1e9;
    state.counters["speedup"] = single / banded;
    state.counters["speedup_per_thread"] = single / banded / threads;
    state.counters["pixman_private_speedup"] = ceiling;
  }
  for (pixman_image_t* m : masks) {
    pixman_image_unref(m);
  }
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

BENCHMARK(OneToOneBlend)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(ScaledBilinear)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(RotatedBilinear)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpriteFrameOneCore)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(SpriteFrameBanded)->UseManualTime()->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
