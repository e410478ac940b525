// The sampler's vector kernels against its scalar code, in every kernel
// set this processor runs: levels of detail chosen under perspective
// (the same code for every pixel the kernels are sure of) and trilinear
// sampling into floats (the same floats, bit for bit), a run at one
// choice or each pixel at its own.

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <platform/d3d9/formats/FormatInfo.h>
#include <platform/d3d9/kernels/RasterKernels.h>
#include <platform/d3d9/rasterizer/SpanRenderer.h>
#include <platform/d3d9/sampling/FloatSampler.h>
#include <platform/d3d9/sampling/Sampler.h>

namespace d3d9_test {
namespace {

namespace d3d9 = platform::d3d9;

struct LodCase {
  const char* name;
  int width, height;
  DWORD mip;
  int firstLevel, lastLevel;
  float bias;
};

// The derivatives of the planes of u, v and 1/w.
struct Planes {
  float udx, udy, vdx, vdy, qdx, qdy;
};

constexpr float kHuge = 3.0e38f;
constexpr float kKernelsInf = std::numeric_limits<float>::infinity();
constexpr float kKernelsNaN = std::numeric_limits<float>::quiet_NaN();

TEST(SamplerKernels, PerspectiveLodsChooseAsTheScalarCode) {
  const LodCase cases[] = {
      {"linear", 256, 256, D3DTEXF_LINEAR, 0, 8, 0.0f},
      {"linear, biased down", 1024, 64, D3DTEXF_LINEAR, 0, 10, -3.7f},
      {"linear, biased up", 64, 64, D3DTEXF_LINEAR, 0, 6, 2.25f},
      {"linear, levels clamped", 512, 512, D3DTEXF_LINEAR, 2, 5, 0.5f},
      {"linear, huge bias", 16, 16, D3DTEXF_LINEAR, 0, 4, -60.0f},
      {"point", 256, 128, D3DTEXF_POINT, 0, 8, 0.0f},
      {"point, biased", 256, 256, D3DTEXF_POINT, 1, 7, -0.5f},
      {"no mips", 128, 128, D3DTEXF_NONE, 0, 0, 0.0f},
      {"1 x 1", 1, 1, D3DTEXF_LINEAR, 0, 0, 0.0f},
  };
  const Planes planes[] = {
      {1.0f / 256, 0.0f, 0.0f, 1.0f / 256, 0.0f, 0.0f},
      {3.0e-3f, -1.0e-3f, 2.0e-4f, 4.0e-3f, 1.0e-4f, -2.0e-4f},
      {-0.5f, 0.25f, 0.125f, -1.0f, 0.01f, 0.02f},
      {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {1.0e-20f, 0.0f, 0.0f, 1.0e-21f, 0.0f, 0.0f},  // footprints below the normal floats
      {kHuge, kHuge, 0.0f, 0.0f, 0.0f, 0.0f},        // infinite footprints
      {kKernelsInf, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
      {kKernelsNaN, 1.0e-3f, 0.0f, 1.0e-3f, 0.0f, 0.0f},
  };
  std::mt19937 random(54);
  std::uniform_real_distribution<float> unit(-1.0f, 2.0f);
  std::uniform_real_distribution<float> octaves(-24.0f, 24.0f);
  constexpr int kRuns = 96;
  std::vector<float> u(d3d9::kSpanChunk);
  std::vector<float> v(d3d9::kSpanChunk);
  std::vector<float> w(d3d9::kSpanChunk);
  std::vector<std::int32_t> codes(d3d9::kSpanChunk);
  int checked = 0;
  int unsure = 0;
  for (const LodCase& c : cases) {
    d3d9::SamplerSetup sampler;
    sampler.width = c.width;
    sampler.height = c.height;
    sampler.mip = c.mip;
    sampler.firstLevel = c.firstLevel;
    sampler.lastLevel = c.lastLevel;
    sampler.lodBias = c.bias;
    for (const Planes& p : planes) {
      d3d9::AttributePlane pu{};
      d3d9::AttributePlane pv{};
      d3d9::AttributePlane q{};
      pu.dx = p.udx;
      pu.dy = p.udy;
      pv.dx = p.vdx;
      pv.dy = p.vdy;
      q.dx = p.qdx;
      q.dy = p.qdy;
      d3d9::LodSetup setup = d3d9::lodSetup(sampler);
      setup.udx = p.udx;
      setup.udy = p.udy;
      setup.vdx = p.vdx;
      setup.vdy = p.vdy;
      setup.qdx = p.qdx;
      setup.qdy = p.qdy;
      for (int run = 0; run < kRuns; ++run) {
        // Runs of every length; w sweeps a smooth range of footprints
        // (every weight step crossed) or jumps among octaves.
        const int count = 1 + run % d3d9::kSpanChunk;
        const float start = octaves(random);
        for (int i = 0; i < count; ++i) {
          u[i] = unit(random);
          v[i] = unit(random);
          w[i] = run % 2 ? std::exp2(start + static_cast<float>(i) / 512.0f)
                         : std::exp2(octaves(random));
        }
        if (run == 0) {
          w[0] = 0.0f;
          u[0] = kKernelsNaN;
        }
        for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
          k->perspectiveLods(setup, u.data(), v.data(), w.data(), count, codes.data());
          for (int i = 0; i < count; ++i) {
            ++checked;
            if (codes[i] == d3d9::kLodUnsure) {
              ++unsure;
              continue;
            }
            const float lod = d3d9::perspectiveLod(sampler, pu, pv, q, u[i], v[i], w[i]);
            ASSERT_EQ(codes[i], d3d9::lodCode(sampler, lod))
                << k->name << ", " << c.name << ", lod " << lod << ", w " << w[i];
          }
        }
      }
    }
  }
  // Left to the scalar code now and then, never wholesale.
  EXPECT_LT(unsure, checked / 20);
}

TEST(SamplerKernels, LodCodesStandForTheChoices) {
  d3d9::SamplerSetup sampler;
  sampler.width = sampler.height = 64;
  sampler.mag = d3d9::Filter::Point;
  sampler.min = d3d9::Filter::Linear;
  sampler.mip = D3DTEXF_LINEAR;
  sampler.lastLevel = 6;
  struct Case {
    float lod;
    d3d9::LodChoice choice;
  };
  const Case cases[] = {
      {-1.0f, {d3d9::Filter::Point, 0, -1, 0}},
      {0.0f, {d3d9::Filter::Point, 0, -1, 0}},
      {kKernelsNaN, {d3d9::Filter::Point, 0, -1, 0}},
      {1.0f / 512, {d3d9::Filter::Linear, 0, -1, 0}},
      {1.0f / 256, {d3d9::Filter::Linear, 0, 1, 1}},
      {2.999f, {d3d9::Filter::Linear, 2, 3, 255}},
      {5.5f, {d3d9::Filter::Linear, 5, 6, 128}},
      {6.5f, {d3d9::Filter::Linear, 6, -1, 0}},
      {64.0f, {d3d9::Filter::Linear, 6, -1, 0}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(d3d9::chooseLod(sampler, c.lod), c.choice) << c.lod;
  }
}

// A chain of levels halving down to 1 x 1, of texels that differ
// in every channel.
struct Chain {
  Chain(int width, int height) {
    std::uint32_t seed = 0x9E3779B9u;
    for (int w = width, h = height;; w = std::max(w / 2, 1), h = std::max(h / 2, 1)) {
      auto& texels = storage.emplace_back(static_cast<std::size_t>(w * h));
      for (std::uint32_t& t : texels) {
        seed = seed * 1664525u + 1013904223u;
        t = seed;
      }
      if (w == 1 && h == 1) {
        break;
      }
    }
    int w = width;
    int h = height;
    for (const auto& texels : storage) {
      chain.levels.push_back({texels.data(), w, h, w});
      w = std::max(w / 2, 1);
      h = std::max(h / 2, 1);
    }
  }

  // A sampler of every level with `address` on both axes, linear between
  // levels; its filters and cells are the caller's.
  d3d9::SamplerSetup sampler(DWORD address) const {
    d3d9::SamplerSetup setup;
    setup.chain = &chain;
    setup.width = chain.levels.front().width;
    setup.height = chain.levels.front().height;
    setup.lastLevel = static_cast<int>(chain.levels.size()) - 1;
    setup.addressU = setup.addressV = address;
    setup.mip = D3DTEXF_LINEAR;
    return setup;
  }

  std::vector<std::vector<std::uint32_t>> storage;
  d3d9::TexelChain chain;
};

// A chain's cells, as a routine's sampler reads its levels through them.
struct ChainCells {
  ChainCells(const d3d9::TexelChain& chain, bool wrap) {
    for (const d3d9::TexelLevel& level : chain.levels) {
      auto& words = storage.emplace_back(d3d9::cellWords(level.width, level.height));
      levels.push_back(d3d9::buildCells(level, wrap, wrap, words.data()));
    }
  }

  std::vector<std::vector<std::uint32_t>> storage;
  std::vector<d3d9::TexelCells> levels;
};

TEST(SamplerKernels, TrilinearFloatsMatchTheScalarPath) {
  struct Case {
    const char* name;
    int width, height;
    DWORD address;
    d3d9::Filter filter;
    d3d9::LodChoice choice;
  };
  const Case cases[] = {
      {"wrap, between levels",
       32,
       16,
       D3DTADDRESS_WRAP,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 1, 2, 77}},
      {"clamp, between levels",
       32,
       32,
       D3DTADDRESS_CLAMP,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 0, 1, 255}},
      {"onto the 1 x 1 level",
       4,
       4,
       D3DTADDRESS_WRAP,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 1, 2, 1}},
      {"the 1 x 1 level alone",
       4,
       4,
       D3DTADDRESS_CLAMP,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 2, -1, 0}},
      {"one level",
       16,
       8,
       D3DTADDRESS_WRAP,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 0, -1, 0}},
      {"point, between levels",
       16,
       16,
       D3DTADDRESS_CLAMP,
       d3d9::Filter::Point,
       {d3d9::Filter::Point, 0, 1, 128}},
      {"wrap on a side of 12",
       12,
       12,
       D3DTADDRESS_WRAP,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 0, 1, 64}},
      {"mirror",
       16,
       16,
       D3DTADDRESS_MIRROR,
       d3d9::Filter::Linear,
       {d3d9::Filter::Linear, 1, 2, 200}},
  };
  std::mt19937 random(7);
  std::uniform_real_distribution<float> coords(-1.5f, 2.5f);
  std::vector<float> u(d3d9::kSpanChunk);
  std::vector<float> v(d3d9::kSpanChunk);
  for (int i = 0; i < d3d9::kSpanChunk; ++i) {
    u[i] = coords(random);
    v[i] = coords(random);
  }
  u[0] = 0.0f;  // the edges and a texel centre
  v[0] = 1.0f;
  u[1] = 1.0f / 64;
  v[1] = 1.0f / 64;
  for (const Case& c : cases) {
    const Chain chain(c.width, c.height);
    d3d9::SamplerSetup sampler = chain.sampler(c.address);
    sampler.mag = sampler.min = c.filter;
    // Through the cells too where the kernels take the addressing.
    const bool takesCells =
        c.address == D3DTADDRESS_CLAMP ||
        (c.address == D3DTADDRESS_WRAP && std::has_single_bit(static_cast<unsigned>(c.width)) &&
         std::has_single_bit(static_cast<unsigned>(c.height)));
    const ChainCells cells(chain.chain, c.address == D3DTADDRESS_WRAP);
    for (const bool throughCells : {false, true}) {
      if (throughCells && !takesCells) {
        continue;
      }
      sampler.cells = throughCells ? &cells.levels : nullptr;
      for (int count : {1, 2, 3, 8, 15, 17, 100, d3d9::kSpanChunk}) {
        std::vector<std::uint32_t> words(static_cast<std::size_t>(count));
        d3d9::sampleRun(sampler, c.choice, u.data(), v.data(), count, words.data());
        std::vector<float> expected(4 * static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
          d3d9::colorToRgba(words[static_cast<std::size_t>(i)], expected.data() + 4 * i);
        }
        for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
          ASSERT_TRUE(d3d9::chooseRasterKernels(k->name));
          std::vector<float> rgba(4 * static_cast<std::size_t>(count), -1.0f);
          d3d9::sampleFloats(sampler, c.choice, u.data(), v.data(), count, rgba.data());
          for (std::size_t i = 0; i < rgba.size(); ++i) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(rgba[i]),
                      std::bit_cast<std::uint32_t>(expected[i]))
                << k->name << ", " << c.name << (throughCells ? ", cells, " : ", ") << count
                << " pixels, float " << i;
          }
        }
        ASSERT_TRUE(d3d9::chooseRasterKernels(""));
      }
    }
  }
}

// Every byte of every channel widens to the float the formats give it
// (byte / 255), on whole registers and on a run's last few pixels.
TEST(SamplerKernels, WordsWidenToTheFloatsOfTheirBytes) {
  std::vector<std::uint32_t> words(256);
  for (std::uint32_t b = 0; b < 256; ++b) {
    words[b] = (b << 24) | (((b * 7) & 255) << 16) | ((255 - b) << 8) | ((b * 13) & 255);
  }
  std::vector<float> expected(4 * words.size());
  for (std::size_t i = 0; i < words.size(); ++i) {
    d3d9::colorToRgba(words[i], expected.data() + 4 * i);
  }
  for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
    for (int count : {256, 13}) {
      const int first = 256 - count;
      std::vector<float> rgba(4 * static_cast<std::size_t>(count), -1.0f);
      k->wordsToRgba(words.data() + first, count, rgba.data());
      for (std::size_t i = 0; i < rgba.size(); ++i) {
        ASSERT_EQ(std::bit_cast<std::uint32_t>(rgba[i]),
                  std::bit_cast<std::uint32_t>(expected[4 * first + i]))
            << k->name << ", " << count << " pixels, float " << i;
      }
    }
  }
}

// Runs whose pixels each carry a choice of their own, as a perspective
// footprint gives them: levels that change along the run, blends between
// levels that change every pixel or not at all (0 on whole levels and on
// the last one), and magnified pixels with a filter of their own. Each
// pixel reads what it reads sampled alone at its choice.
TEST(SamplerKernels, FloatsAtEachPixelsChoiceMatchEachPixelAlone) {
  struct Case {
    const char* name;
    int width, height;
    DWORD address;
    d3d9::Filter mag;
  };
  const Case cases[] = {
      {"wrap", 32, 16, D3DTADDRESS_WRAP, d3d9::Filter::Linear},
      {"clamp, magnified by points", 32, 32, D3DTADDRESS_CLAMP, d3d9::Filter::Point},
      {"mirror, read through taps", 16, 16, D3DTADDRESS_MIRROR, d3d9::Filter::Linear},
  };
  std::mt19937 random(11);
  std::uniform_real_distribution<float> coords(-1.5f, 2.5f);
  std::uniform_real_distribution<float> jitter(0.0f, 0.3f);
  constexpr int kCount = d3d9::kSpanChunk;
  std::vector<float> u(kCount);
  std::vector<float> v(kCount);
  std::vector<float> lods(kCount);
  for (int i = 0; i < kCount; ++i) {
    u[i] = coords(random);
    v[i] = coords(random);
    // From magnified through every level to past the last, a whole level
    // now and then.
    lods[i] = i % 9 == 4 ? std::floor(lods[i - 1])
                         : -0.6f + 0.045f * static_cast<float>(i) + jitter(random);
  }
  for (const Case& c : cases) {
    const Chain chain(c.width, c.height);
    const ChainCells cells(chain.chain, c.address == D3DTADDRESS_WRAP);
    d3d9::SamplerSetup sampler = chain.sampler(c.address);
    sampler.mag = c.mag;
    sampler.min = d3d9::Filter::Linear;
    sampler.cells = c.address == D3DTADDRESS_MIRROR ? nullptr : &cells.levels;
    std::vector<std::int32_t> codes(kCount);
    for (int i = 0; i < kCount; ++i) {
      codes[i] = d3d9::lodCode(sampler, lods[i]);
    }
    for (const d3d9::RasterKernels* k : d3d9::runnableKernels()) {
      ASSERT_TRUE(d3d9::chooseRasterKernels(k->name));
      for (int count : {1, 5, 9, 40, kCount}) {
        const int first = kCount - count;  // the run's end: every level
        std::vector<float> rgba(4 * static_cast<std::size_t>(count), -1.0f);
        d3d9::sampleFloats(sampler, codes.data() + first, u.data() + first, v.data() + first, count,
                           rgba.data());
        for (int i = 0; i < count; ++i) {
          float alone[4];
          const int at = first + i;
          d3d9::sampleFloats(sampler, d3d9::lodChoice(sampler, codes[at]), &u[at], &v[at], 1,
                             alone);
          for (int ch = 0; ch < 4; ++ch) {
            ASSERT_EQ(std::bit_cast<std::uint32_t>(rgba[4 * i + ch]),
                      std::bit_cast<std::uint32_t>(alone[ch]))
                << k->name << ", " << c.name << ", " << count << " pixels, pixel " << i << ", code "
                << std::hex << codes[at];
          }
        }
      }
    }
    ASSERT_TRUE(d3d9::chooseRasterKernels(""));
  }
}

}  // namespace
}  // namespace d3d9_test
