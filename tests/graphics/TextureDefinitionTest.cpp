/*
 * Checks how definition nodes turn into texture settings, and how size limits then change a
 * texture's dimensions. Parsing is covered by tables of node text and expected fields, each row
 * read into a fresh object. The limits are applied together with a program-wide quality setting,
 * which is shared state that the last test changes and puts back. No device is started here.
 */
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <graphics/TextureFileInfo.h>
#include <graphics/TextureSizeLimits.h>

namespace {

using texture_test::parse;
using Zelvo::TextureFileInfo;
using Zelvo::TextureQuality;
using Zelvo::TextureSizeLimits;

// Each row lists the full expected result, so a key that disturbs an unrelated field is caught
// too. The defaults are one mip level, usage 0, format 0, the managed pool, both filters 1, colour
// key 0 and a width of 0xFFFFFFFF.
TEST(TextureFileInfo, ReadsEachKeyFromTheDefaults) {
  struct Case {
    const wchar_t* node;
    UINT mipLevels;
    DWORD usage;
    DWORD format;
    D3DPOOL pool;
    DWORD filter;
    DWORD mipFilter;
    D3DCOLOR colorKey;
    UINT width;
  };
  // Usage words are combined by OR and unknown ones dropped: RENDERTARGET (1) with AUTOGENMIPMAP
  // (0x400) gives 0x401. A format may be a short name, a D3DFMT_ name or a number, all giving 21
  // here. Colour keys are hexadecimal with or without 0x. A width of -1 ends up equal to the
  // default.
  const std::vector<Case> cases = {
      // Only a pool: everything else keeps its default, the size comes from the file.
      {L"<FILE_INFO Pool=\"DEFAULT\"/>", 1, 0, 0, D3DPOOL_DEFAULT, 1, 1, 0, 0xFFFFFFFF},
      {L"<FILE_INFO><Usage>\"|RENDERTARGET|\" \"|BOGUS|\" \"|AUTOGENMIPMAP|\"</Usage></FILE_INFO>",
       1, 0x401, 0, D3DPOOL_MANAGED, 1, 1, 0, 0xFFFFFFFF},
      {L"<FILE_INFO Format=\"A8R8G8B8\" Filter=\"LINEAR\" MipFilter=\"BOX\" MipLevels=\"0\"/>", 0,
       0, 21, D3DPOOL_MANAGED, 3, 5, 0, 0xFFFFFFFF},
      {L"<FILE_INFO Format=\"D3DFMT_A8R8G8B8\" ColorKey=\"0xFF00FF00\" Width=\"128\"/>", 1, 0, 21,
       D3DPOOL_MANAGED, 1, 1, 0xFF00FF00, 128},
      {L"<FILE_INFO Format=\"21\" ColorKey=\"ff00ff\"/>", 1, 0, 21, D3DPOOL_MANAGED, 1, 1,
       0x00FF00FF, 0xFFFFFFFF},
      // Unknown words keep the defaults; a lower-case format name is no name.
      {L"<FILE_INFO Format=\"a8r8g8b8\" Pool=\"default\" Filter=\"SMOOTH\" Width=\"-1\"/>", 1, 0, 0,
       D3DPOOL_MANAGED, 1, 1, 0, 0xFFFFFFFF},
  };
  for (const Case& c : cases) {
    const TextureFileInfo info(parse(c.node));
    EXPECT_EQ(info.mipLevels, c.mipLevels) << c.node;
    EXPECT_EQ(info.usage, c.usage) << c.node;
    EXPECT_EQ(static_cast<DWORD>(info.format), c.format) << c.node;
    EXPECT_EQ(info.pool, c.pool) << c.node;
    EXPECT_EQ(info.filter, c.filter) << c.node;
    EXPECT_EQ(info.mipFilter, c.mipFilter) << c.node;
    EXPECT_EQ(info.colorKey, c.colorKey) << c.node;
    EXPECT_EQ(info.width, c.width) << c.node;
    // No row sets a height, so it must stay at its default.
    EXPECT_EQ(info.height, 0xFFFFFFFFu) << c.node;
  }
  // Both spellings are given with different values; the 4 shows that DEpth is the key that counts.
  const Zelvo::TextureFileInfo3D volume(parse(L"<FILE_INFO DEpth=\"4\" Depth=\"8\"/>"));
  EXPECT_EQ(volume.depth, 4u);
  // The edge of a cube comes from Size, and Width does not alter it.
  const Zelvo::TextureFileInfoCube cube(parse(L"<FILE_INFO Size=\"32\" Width=\"8\"/>"));
  EXPECT_EQ(cube.size, 32u);
}

// An attribute holds a size and then an optional use flag. Without the flag the limit is in use,
// so "256" gives 256 and true, while "64 0" keeps the 64 but switches it off. Extra spaces between
// the two numbers do no harm.
TEST(TextureSizeLimits, ReadsSizeAndUseFromTheQualityNode) {
  struct Case {
    const wchar_t* node;
    unsigned int minSize, maxSize;
    bool useMin, useMax;
  };
  const std::vector<Case> cases = {
      {.node = L"<QUALTIY/>", .minSize = 0, .maxSize = 0xFFFFFFFF, .useMin = true, .useMax = true},
      {.node = L"<QUALTIY MIN_SIZE=\"64 0\"/>",
       .minSize = 64,
       .maxSize = 0xFFFFFFFF,
       .useMin = false,
       .useMax = true},
      {.node = L"<QUALTIY MAX_SIZE=\"256\"/>",
       .minSize = 0,
       .maxSize = 256,
       .useMin = true,
       .useMax = true},
      {.node = L"<QUALTIY MIN_SIZE=\"8  1\" MAX_SIZE=\"512 0\"/>",
       .minSize = 8,
       .maxSize = 512,
       .useMin = true,
       .useMax = false},
  };
  for (const Case& c : cases) {
    const TextureSizeLimits limits(parse(c.node));
    EXPECT_EQ(limits.minSize, c.minSize) << c.node;
    EXPECT_EQ(limits.maxSize, c.maxSize) << c.node;
    EXPECT_EQ(limits.useMin, c.useMin) << c.node;
    EXPECT_EQ(limits.useMax, c.useMax) << c.node;
  }
}

// Every case starts at 1024 by 512, and each side is limited separately, so the proportions may
// change: a maximum of 256 gives scales of 0.25 and 0.5. The smaller of the two maxima wins. With
// half scale, 512 becomes 256, which a minimum of 300 lifts to 300, hence 300/512.
TEST(TextureSizeLimits, NeverEnlargeAndFollowTheProgramWideQuality) {
  struct Case {
    const char* what;
    TextureSizeLimits limits;
    TextureQuality quality;
    unsigned int width, height;
    float scaleX, scaleY;
  };
  TextureQuality off;
  TextureQuality globalMax128 = off;
  globalMax128.useMax = true;
  globalMax128.maxSize = 128;
  TextureQuality half = off;
  half.useScale = true;
  half.scale = 0.5f;
  TextureQuality globalMin512 = half;
  globalMin512.useMin = true;
  globalMin512.minSize = 512;
  const std::vector<Case> cases = {
      {"defaults", {0, 0xFFFFFFFF, true, true}, off, 1024, 512, 1.0f, 1.0f},
      {"maximum 256", {0, 256, true, true}, off, 256, 256, 0.25f, 0.5f},
      {"program-wide maximum", {0, 256, true, true}, globalMax128, 128, 128, 0.125f, 0.25f},
      {"maximum not in use", {0, 256, true, false}, globalMax128, 1024, 512, 1.0f, 1.0f},
      {"half scale", {0, 0xFFFFFFFF, true, true}, half, 512, 256, 0.5f, 0.5f},
      {"minimum keeps the scale off",
       {300, 0xFFFFFFFF, true, true},
       half,
       512,
       300,
       0.5f,
       300.0f / 512},
      {"minimum not in use: never shrunk", {0, 256, false, true}, half, 1024, 512, 1.0f, 1.0f},
      {"program-wide minimum", {0, 0xFFFFFFFF, true, true}, globalMin512, 512, 512, 0.5f, 1.0f},
  };
  for (const Case& c : cases) {
    TextureQuality::global() = c.quality;
    // The call overwrites both sides, so they are set afresh for each case.
    unsigned int width = 1024, height = 512;
    const Zelvo::TextureScale scale = c.limits.apply(width, height);
    EXPECT_EQ(width, c.width) << c.what;
    EXPECT_EQ(height, c.height) << c.what;
    EXPECT_FLOAT_EQ(scale.x, c.scaleX) << c.what;
    EXPECT_FLOAT_EQ(scale.y, c.scaleY) << c.what;
  }
  // The quality is program-wide, and leaving the last case in place would scale textures in later
  // tests. The loop uses only EXPECT checks, so a failed one still reaches this line.
  TextureQuality::global() = off;
}

}  // namespace
