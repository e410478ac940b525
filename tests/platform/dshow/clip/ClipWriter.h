#pragma once
// Clips for the video tests, encoded by the tests themselves with FFmpeg:
// flat-coloured frames, stored as WMV2 video in an ASF file like the intro,
// with a steady tone as WMA sound when asked for.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace dshow_test {

struct Clip {
  int width = 32;
  int height = 24;
  int framesPerSecond = 10;
  std::vector<std::uint32_t> colours;  // one frame each, 0xRRGGBB
  // A sine of this pitch at half of full scale on both channels, at
  // kToneRate, as long as the frames last; 0 for a clip without sound.
  double toneHz = 0.0;
};

inline constexpr int kToneRate = 44100;

// Eight frames of different colours at 10 frames per second: 0.8 s.
Clip eightColourClip();

// Writes the clip; an empty text on success, else what failed.
std::string writeClip(const std::filesystem::path& file, const Clip& clip);

// Whether a shown pixel (0xAARRGGBB) is opaque and within `tolerance` of
// `rgb` in each channel: the codec is lossy.
bool looksLike(std::uint32_t pixel, std::uint32_t rgb, int tolerance = 12);

}  // namespace dshow_test
