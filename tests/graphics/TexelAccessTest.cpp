/*
 * Checks how Texture2D turns colours into texel bytes and back, and how it samples between texels.
 * Most tests go through LockedTexture, which creates a managed texture and holds a lock over the
 * whole of it, because setPixel, getPixel and sample work on locked memory. The format tests
 * compare the stored bytes first and the colour read back second. The last two tests use
 * writePixel, readPixel and readPixelUV, which take a lock themselves and so need the texture
 * unlocked.
 */
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <graphics/Texture2D.h>

namespace {

using Zelvo::Texture2D;

class TexelAccess : public texture_test::DeviceFixture {};
using Bytes = std::vector<std::uint8_t>;

// NaN compares unequal to itself, so expectColour has to recognise it with isnan rather than by
// value.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A managed texture of `format`, `width` x `height`, locked whole.
class LockedTexture {
 public:
  // The lock is tried only if creation succeeded, and `locked` records the two together. A test
  // must assert `locked` before it calls texel(), since `lock.pBits` stays null otherwise.
  LockedTexture(D3DFORMAT format, UINT width, UINT height) {
    const RECT all{0, 0, static_cast<LONG>(width), static_cast<LONG>(height)};
    locked = texture.create(width, height, 1, 0, format, D3DPOOL_MANAGED) &&
             texture.lockRect(0, lock, all, 0);
  }
  // The body of the destructor runs before the members are destroyed, so the lock is closed while
  // `texture` still exists.
  ~LockedTexture() {
    if (locked) {
      texture.unlockRect(0);
    }
  }
  // Address of texel (x, y), where `size` is the bytes per texel. Rows are `Pitch` bytes apart,
  // which may be more than width times size: in a 2 x 2 texture of 4-byte texels, (1, 1) lies at
  // Pitch + 4. The pointer holds while the lock is open.
  std::uint8_t* texel(unsigned int x, unsigned int y, unsigned int size) const {
    return static_cast<std::uint8_t*>(lock.pBits) + y * lock.Pitch + x * size;
  }

  Texture2D texture{graphics_test::ProgramDevice::textureContext()};
  D3DLOCKED_RECT lock{};
  bool locked = false;
};

// Compares channel by channel, with a rule for each kind of expected value. A tolerance of 0
// demands equal values, but 0.0 and -0.0 count as equal, so the sign of a zero is proved by the
// stored bytes and not here.
void expectColour(const D3DXCOLOR& actual, const D3DXCOLOR& expected, float tolerance,
                  const char* what) {
  const float got[4] = {actual.r, actual.g, actual.b, actual.a};
  const float want[4] = {expected.r, expected.g, expected.b, expected.a};
  for (int i = 0; i < 4; ++i) {
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << what << " channel " << i;
    } else if (std::isinf(want[i])) {
      // Infinities are compared directly: the difference of two equal infinities is NaN, which
      // EXPECT_NEAR would reject.
      EXPECT_EQ(got[i], want[i]) << what << " channel " << i;
    } else {
      EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
    }
  }
}

TEST_F(TexelAccess, WritesAndReadsEveryFormatInItsLayout) {
  // `stored` lists the texel's bytes from the lowest address up, and its length doubles as the
  // texel size. `read` differs from `written` where the format rounds or lacks a channel: G16R16
  // gives back blue 0 and alpha 1, L16 repeats its one value in all four channels.
  struct Case {
    const char* name;
    D3DFORMAT format;
    D3DXCOLOR written;
    Bytes stored;
    D3DXCOLOR read;
    float tolerance;
  };
  // Packed formats are stored low byte first. For R5G6B5, red 1 gives 31 and green 0.5 × 63 = 31.5
  // gives 31, so the word is 31 << 11 | 31 << 5 = 0xFBE0, stored as E0 FB. The unused bits differ
  // by format: X1R5G5B5 leaves its top bit clear although alpha 1 is written, while X4R4G4B4
  // stores 0.75 × 15 = 11 there and still reads alpha as 1.
  const std::vector<Case> cases = {
      // 0.5 × 255 + 0.5 gives 128; green 64.25 truncates; blue at 1 is 255.
      {"A8R8G8B8",
       D3DFMT_A8R8G8B8,
       {0.5f, 0.25f, 1.0f, 0.0f},
       {0xFF, 0x40, 0x80, 0x00},
       {128 / 255.f, 64 / 255.f, 1, 0},
       0},
      {"X8R8G8B8",
       D3DFMT_X8R8G8B8,
       {0.5f, 0.25f, 1.0f, 0.0f},
       {0xFF, 0x40, 0x80, 0x00},
       {128 / 255.f, 64 / 255.f, 1, 1},
       0},
      // Truncated, unlike the 32-bit formats: 127.5 gives 127, 63.75 gives 63.
      {"R8G8B8",
       D3DFMT_R8G8B8,
       {1.0f, 0.5f, 0.25f, 0.0f},
       {63, 127, 255},
       {1, 127 / 255.f, 63 / 255.f, 1},
       1e-7f},
      {"R5G6B5",
       D3DFMT_R5G6B5,
       {1.0f, 0.5f, 0.0f, 0.0f},
       {0xE0, 0xFB},
       {1, 31 / 63.f, 0, 1},
       1e-7f},
      {"R5G6B5 clamped",
       D3DFMT_R5G6B5,
       {-1.0f, 2.0f, 0.5f, 0.0f},
       {0xEF, 0x07},
       {0, 1, 15 / 31.f, 1},
       1e-7f},
      {"X1R5G5B5",
       D3DFMT_X1R5G5B5,
       {1.0f, 0.5f, 0.0f, 1.0f},
       {0xE0, 0x7D},
       {1, 15 / 31.f, 0, 1},
       1e-7f},
      {"A4R4G4B4",
       D3DFMT_A4R4G4B4,
       {1.0f, 0.5f, 0.25f, 0.75f},
       {0x73, 0xBF},
       {1, 7 / 15.f, 3 / 15.f, 11 / 15.f},
       1e-7f},
      {"X4R4G4B4",
       D3DFMT_X4R4G4B4,
       {1.0f, 0.5f, 0.25f, 0.75f},
       {0x73, 0xBF},
       {1, 7 / 15.f, 3 / 15.f, 1},
       1e-7f},
      {"G16R16",
       D3DFMT_G16R16,
       {0.5f, 1.0f, 1.0f, 0.0f},
       {0xFF, 0x7F, 0xFF, 0xFF},
       {32767 / 65535.f, 1, 0, 1},
       1e-7f},
      // Red is the first word.
      {"A16B16G16R16",
       D3DFMT_A16B16G16R16,
       {1.0f, 0.0f, 0.5f, 0.25f},
       {0xFF, 0xFF, 0x00, 0x00, 0xFF, 0x7F, 0xFF, 0x3F},
       {1, 0, 32767 / 65535.f, 16383 / 65535.f},
       1e-7f},
      {"A8L8",
       D3DFMT_A8L8,
       {0.5f, 0.0f, 0.0f, 1.0f},
       {0x7F, 0xFF},
       {127 / 255.f, 127 / 255.f, 127 / 255.f, 1},
       1e-7f},
      // U = (0.25 − 0.5) × 65535 truncated = −16383; not clamped.
      {"V16U16",
       D3DFMT_V16U16,
       {0.25f, 0.75f, 0.0f, 0.0f},
       {0x01, 0xC0, 0xFF, 0x3F},
       {0.25f, 0.75f, 0, 1},
       1.0f / 65535},
      {"L16",
       D3DFMT_L16,
       {0.25f, 1.0f, 1.0f, 1.0f},
       {0xFF, 0x3F},
       {16383 / 65535.f, 16383 / 65535.f, 16383 / 65535.f, 16383 / 65535.f},
       1e-7f},
      // A NaN passes "at most 1" as 1.
      {"L16 NaN", D3DFMT_L16, {kNaN, 0.0f, 0.0f, 0.0f}, {0xFF, 0xFF}, {1, 1, 1, 1}, 0},
      {"R16F",
       D3DFMT_R16F,
       {0.7f, 0.0f, 0.0f, 0.0f},
       {0x99, 0x39},
       {0.69970703125f, 0.69970703125f, 0.69970703125f, 0.69970703125f},
       0},
      {"G16R16F",
       D3DFMT_G16R16F,
       {1.0f, -2.0f, 5.0f, 5.0f},
       {0x00, 0x3C, 0x00, 0xC0},
       {1, -2, 0, 1},
       0},
      {"A16B16G16R16F",
       D3DFMT_A16B16G16R16F,
       {1.0f, 65504.0f, std::ldexp(1.0f, -24), -0.0f},
       {0x00, 0x3C, 0xFF, 0x7B, 0x01, 0x00, 0x00, 0x80},
       {1, 65504, std::ldexp(1.0f, -24), -0.0f},
       0},
      {"R32F",
       D3DFMT_R32F,
       {3.5f, 0.0f, 0.0f, 0.0f},
       {0x00, 0x00, 0x60, 0x40},
       {3.5f, 3.5f, 3.5f, 3.5f},
       0},
      {"A32B32G32R32F",
       D3DFMT_A32B32G32R32F,
       {1.0f, -1.0f, 0.5f, 2.0f},
       {0, 0, 0x80, 0x3F, 0, 0, 0x80, 0xBF, 0, 0, 0, 0x3F, 0, 0, 0, 0x40},
       {1, -1, 0.5f, 2},
       0},
  };
  for (const Case& c : cases) {
    LockedTexture locked(c.format, 2, 2);
    ASSERT_TRUE(locked.locked) << c.name;
    // Texel (1, 1) brings both the pitch and the texel size into the address; at (0, 0) a wrong
    // value for either would go unnoticed.
    ASSERT_TRUE(locked.texture.setPixel(c.written, 1, 1)) << c.name;
    const std::uint8_t* texel = locked.texel(1, 1, static_cast<unsigned int>(c.stored.size()));
    // Looking at the raw bytes catches a mistake that setPixel and getPixel share, which a round
    // trip alone would hide.
    EXPECT_EQ(Bytes(texel, texel + c.stored.size()), c.stored) << c.name;
    D3DXCOLOR read;
    ASSERT_TRUE(locked.texture.getPixel(read, 1, 1)) << c.name;
    expectColour(read, c.read, c.tolerance, c.name);
  }
}

// Halves are written rounding toward zero and read exactly.
TEST_F(TexelAccess, HalfFloatsRoundTowardZero) {
  struct Case {
    float value;
    std::uint16_t half;
    float readBack;
  };
  // 0.7 is 1.4 × 2^-1: the fraction 0.4 × 1024 = 409.6 is cut to 409 = 0x199, and with exponent
  // bits 0x3800 that makes 0x3999. The subnormal 6.0e-5 is 1006.6 steps of 2^-24 and keeps 1006 =
  // 0x3EE. Overflow is the exception to rounding toward zero: 65505 becomes infinity, not 65504.
  // For the last row, plainly dropping the low payload bits would leave 0xFC00, which is minus
  // infinity.
  const std::vector<Case> cases = {
      {1.0f, 0x3C00, 1.0f},
      {65504.0f, 0x7BFF, 65504.0f},
      {65505.0f, 0x7C00, kInf},  // above the largest half
      {std::ldexp(1.0f, -24), 0x0001, std::ldexp(1.0f, -24)},
      {1e-8f, 0x0000, 0.0f},
      {0.7f, 0x3999, 0.69970703125f},  // nearest would be 0x399A
      {-0.7f, 0xB999, -0.69970703125f},
      {6.0e-5f, 0x03EE, std::ldexp(1006.0f, -24)},  // a subnormal, truncated
      {-kInf, 0xFC00, -kInf},
      {kNaN, 0x7E00, kNaN},
      // A NaN whose payload sits below the kept bits stays a NaN.
      {std::bit_cast<float>(0xFF800001u), 0xFC01, kNaN},
  };
  LockedTexture locked(D3DFMT_R16F, 1, 1);
  ASSERT_TRUE(locked.locked);
  for (const Case& c : cases) {
    ASSERT_TRUE(locked.texture.setPixel(D3DXCOLOR(c.value, 0, 0, 0), 0, 0));
    const std::uint8_t* texel = locked.texel(0, 0, 2);
    // Puts the 16-bit half together from its two bytes, low byte first.
    EXPECT_EQ(texel[0] | texel[1] << 8, c.half) << c.value;
    D3DXCOLOR read;
    ASSERT_TRUE(locked.texture.getPixel(read, 0, 0));
    // A one-channel format reads its value into all four channels, hence the same expectation four
    // times.
    expectColour(read, D3DXCOLOR(c.readBack, c.readBack, c.readBack, c.readBack), 0, "half");
  }
}

TEST_F(TexelAccess, RefusesTexelsOutsideTheLockAndUnknownFormats) {
  LockedTexture plain(D3DFMT_A8R8G8B8, 4, 2);
  ASSERT_TRUE(plain.locked);
  // A refused read must leave its output alone, so `out` starts with a recognisable colour and is
  // compared with it after the failed calls.
  const D3DXCOLOR untouched(0.1f, 0.2f, 0.3f, 0.4f);
  D3DXCOLOR out = untouched;
  // In a 4 x 2 texture, x = 4 and y = 2 are the first positions outside.
  EXPECT_FALSE(plain.texture.getPixel(out, 4, 0));
  EXPECT_FALSE(plain.texture.getPixel(out, 0, 2));
  EXPECT_FALSE(plain.texture.setPixel(untouched, 4, 0));
  EXPECT_EQ(out, untouched);

  // Direct3D creates and locks this format without trouble; it is the texel routines that refuse
  // it.
  LockedTexture unknown(D3DFMT_A1R5G5B5, 2, 2);
  ASSERT_TRUE(unknown.locked);
  // A known pattern in the texel shows whether the refused setPixel wrote anything.
  std::memset(unknown.texel(0, 0, 2), 0x5A, 2);
  EXPECT_FALSE(unknown.texture.setPixel(D3DXCOLOR(1, 1, 1, 1), 0, 0));
  EXPECT_FALSE(unknown.texture.getPixel(out, 0, 0));
  EXPECT_EQ(unknown.texel(0, 0, 2)[0], 0x5A);
  float u = 0.5f;
  EXPECT_FALSE(unknown.texture.sample(out, u, u, 1));
  EXPECT_EQ(out, untouched);

  // Without a lock there is no memory to read, so getPixel and sample fail even for a known format
  // and a valid position.
  Texture2D unlocked(textureContext());
  ASSERT_TRUE(unlocked.create(2, 2, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  EXPECT_FALSE(unlocked.getPixel(out, 0, 0));
  EXPECT_FALSE(unlocked.sample(out, u, u, 0));
}

// A 2 x 2 lock whose left column is 0 and right column 1.
TEST_F(TexelAccess, NearestAndBilinearSamplingBlendTowardsTheLowerRight) {
  LockedTexture locked(D3DFMT_R32F, 2, 2);
  ASSERT_TRUE(locked.locked);
  // Both rows are alike, so a blend between rows changes nothing and the results depend on `u`
  // alone.
  for (unsigned int y = 0; y < 2; ++y) {
    locked.texture.setPixel(D3DXCOLOR(0, 0, 0, 0), 0, y);
    locked.texture.setPixel(D3DXCOLOR(1, 0, 0, 0), 1, y);
  }
  struct Case {
    float u;
    int filter;
    float expected;
  };
  constexpr float kFar = std::numeric_limits<float>::max();  // the position overflows a float
  constexpr float kEndless = std::numeric_limits<float>::infinity();
  // The position is u times the width, with no half-texel shift: 0.25 × 2 = 0.5 means column 0
  // with fraction 0.5, so filter 1 gives 0.5. Filter 0 drops the fraction: 0.49 × 2 = 0.98 stays
  // in column 0, 0.5 × 2 = 1 reaches column 1. Positions outside are held to the edge columns and
  // not refused.
  const std::vector<Case> cases = {
      {0.25f, 1, 0.5f},                    // column 0, half way to column 1
      {0.75f, 1, 1.0f},                    // column 1 blended with itself
      {1.0f, 1, 1.0f},                     // the last column, fraction 0
      {0.0f, 1, 0.0f},  {-0.5f, 1, 0.0f},  // before the lock: the first column
      {0.49f, 0, 0.0f}, {0.5f, 0, 1.0f},  {-3.0f, 0, 0.0f},
      {7.0f, 0, 1.0f},  {kFar, 1, 1.0f},  {kEndless, 1, 1.0f},  // past the lock: the last column
  };
  for (const Case& c : cases) {
    D3DXCOLOR out;
    const float v = 0.3f;
    ASSERT_TRUE(locked.texture.sample(out, c.u, v, c.filter)) << c.u;
    EXPECT_FLOAT_EQ(out.r, c.expected) << "u " << c.u << " filter " << c.filter;
  }
}

// Catmull-Rom through four columns: it reproduces a ramp and overshoots
// around a single bright texel, which no linear blend does.
TEST_F(TexelAccess, BicubicSamplingIsCatmullRom) {
  struct Case {
    float columns[4];
    float u;
    float expected;
  };
  // 0.375 × 4 = 1.5 lies half way between columns 1 and 2, where the Catmull-Rom weights of the
  // four columns are -1/16, 9/16, 9/16, -1/16. The ramp gives (0 + 9 + 18 - 3) / 16 = 1.5, the
  // single bright texel -1/16 = -0.0625.
  const std::vector<Case> cases = {
      {{0, 1, 2, 3}, 0.375f, 1.5f},
      {{1, 0, 0, 0}, 0.375f, -0.0625f},
      {{5, 9, 9, 9}, 0.0f, 5.0f},  // at the first texel: its own value
  };
  for (const Case& c : cases) {
    LockedTexture locked(D3DFMT_R32F, 4, 4);
    ASSERT_TRUE(locked.locked);
    for (unsigned int y = 0; y < 4; ++y) {
      for (unsigned int x = 0; x < 4; ++x) {
        locked.texture.setPixel(D3DXCOLOR(c.columns[x], 0, 0, 0), x, y);
      }
    }
    // Filter numbers 2 and 7 must both give the cubic result.
    for (const int filter : {2, 7}) {
      D3DXCOLOR out;
      const float v = 0.6f;
      ASSERT_TRUE(locked.texture.sample(out, c.u, v, filter));
      EXPECT_NEAR(out.r, c.expected, 1e-6f) << "u " << c.u << " filter " << filter;
    }
  }
}

TEST_F(TexelAccess, OneTexelOperationsLockByThemselves) {
  Texture2D wide(textureContext());
  ASSERT_TRUE(wide.create(1024, 1, 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  const D3DXCOLOR red(1, 0, 0, 1), green(0, 1, 0, 1);
  // The two neighbouring texels get different colours, so a read that is off by one column shows.
  ASSERT_TRUE(wide.writePixel(red, 1023, 0));
  ASSERT_TRUE(wide.writePixel(green, 1022, 0));
  D3DXCOLOR out;
  ASSERT_TRUE(wide.readPixelUV(out, 0.9999f, 0.0f));
  EXPECT_EQ(out, red);
  // 0.999 × 1024 = 1022.976 must be cut to column 1022; rounding would fetch the red texel at
  // 1023. The 0.9999 above gives 1023.9 and still column 1023.
  ASSERT_TRUE(wide.readPixelUV(out, 0.999f, 0.0f));
  EXPECT_EQ(out, green);
  ASSERT_TRUE(wide.readPixel(out, 1023, 0));
  EXPECT_EQ(out, red);

  const D3DXCOLOR untouched(0.5f, 0.5f, 0.5f, 0.5f);
  out = untouched;
  // Unlike sample, readPixelUV refuses coordinates outside instead of moving them to the edge: u =
  // 1 would be column 1024, one past the last.
  EXPECT_FALSE(wide.readPixelUV(out, 1.0f, 0.0f));
  EXPECT_FALSE(wide.readPixelUV(out, -0.1f, 0.0f));
  EXPECT_FALSE(wide.readPixel(out, 1024, 0));
  EXPECT_FALSE(wide.writePixel(red, 0, 1));
  EXPECT_EQ(out, untouched);

  // Refused while a lock is open.
  D3DLOCKED_RECT lock{};
  // The open lock covers four texels, and (0, 0) is among them. A second lock of the same area is
  // refused too, so locks do not nest, and one unlockRect ends the lock.
  const RECT area{0, 0, 4, 1};
  ASSERT_TRUE(wide.lockRect(0, lock, area, D3DLOCK_READONLY));
  EXPECT_FALSE(wide.lockRect(0, lock, area, D3DLOCK_READONLY));
  EXPECT_FALSE(wide.readPixel(out, 0, 0));
  EXPECT_FALSE(wide.writePixel(red, 0, 0));
  EXPECT_TRUE(wide.unlockRect(0));
  EXPECT_FALSE(wide.isLocked());
}

// With automatic mip levels the Direct3D texture is larger than the texture:
// reading goes by the former, writing by the latter.
TEST_F(TexelAccess, ReadingAndWritingCheckDifferentSizes) {
  Texture2D texture(textureContext());
  ASSERT_TRUE(texture.create(100, 60, 1, D3DUSAGE_AUTOGENMIPMAP, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED));
  D3DXCOLOR out;
  // Column 110 is past the 100 columns asked for but inside the wider Direct3D texture, so the
  // same position can be read and not written.
  EXPECT_TRUE(texture.readPixel(out, 110, 0));
  EXPECT_FALSE(texture.writePixel(out, 110, 0));
}

}  // namespace
