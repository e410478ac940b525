/*
 * Builds the star and glare presets from constants written here. Stars come first, because each
 * glare copies one of them by its position in the star list; makeGlares asks starLibrary() for
 * that list, so the order holds whichever library is called first. Angles are written in degrees
 * and turned into radians while the presets are built. Both lists live in function-local statics,
 * so later calls return the same objects.
 */
#include "render3d/hdr/GlareDefinition.h"

#include <core/Angles.h>

namespace Zelvo {
namespace {

// `count` lines spread evenly around the circle, all alike.
StarDefinition evenStar(const wchar_t* name, int count, std::int32_t passes, float sampleLength,
                        float attenuation, float inclinationDegrees, bool rotation) {
  StarDefinition star;
  star.name = name;
  // Six lines lie 360 / 6 = 60 degrees apart, at 0, 60 and so on to 300. With count 0 the loop
  // body never runs, so the division by count is not reached and the star has no lines.
  for (int i = 0; i < count; ++i) {
    const float angle = static_cast<float>(i) * (360.0f / static_cast<float>(count));
    star.lines.push_back({passes, sampleLength, attenuation, angle * kRadiansPerDegree});
  }
  star.inclination = inclinationDegrees * kRadiansPerDegree;
  star.rotation = rotation;
  return star;
}

// Eight lines, the odd ones shorter.
StarDefinition sunnyCross() {
  StarDefinition star;
  star.name = L"SunnyCross";
  for (int i = 0; i < 8; ++i) {
    const float attenuation = i % 2 == 1 ? 0.88f : 0.95f;
    star.lines.push_back({3, 1.0f, attenuation, static_cast<float>(i) * 45.0f * kRadiansPerDegree});
  }
  return star;
}

// The position in this list is what GlareRow::starIndex refers to, so a star put in anywhere but
// at the end shifts the stars of existing presets.
std::vector<StarDefinition> makeStars() {
  return {evenStar(L"Disable", 0, 0, 0.0f, 0.0f, 0.0f, false),
          evenStar(L"Cross", 4, 3, 1.0f, 0.85f, 0.0f, true),
          evenStar(L"CrossFilter", 4, 3, 1.0f, 0.95f, 0.0f, true),
          evenStar(L"snowCross", 6, 3, 1.0f, 0.96f, 20.0f, true),
          evenStar(L"Vertical", 2, 3, 1.0f, 0.96f, 0.0f, false),
          sunnyCross()};
}

// One preset as written in the table. starIndex must be a position in makeStars' list, 0 to 5, and
// the inclination is added to the star's own when drawn: snowCross with 20 degrees under "Snow
// Cross Filter" with 10 starts at 30.
struct GlareRow {
  const wchar_t* name;
  float glare, bloom, ghost, ghostDistortion, star;
  int starIndex;
  float starInclinationDegrees, chromaticAberration, afterImageSensitivity, afterImageRatio,
      afterImageLuminance;
};

const GlareRow kGlareRows[] = {
    {L"Disable", 0.0f, 0.0f, 0.0f, 0.01f, 0.0f, 0, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f},
    {L"Camera", 1.5f, 1.2f, 1.0f, 0.0f, 1.0f, 1, 0.0f, 0.5f, 0.25f, 0.9f, 1.0f},
    {L"Natural Bloom", 1.5f, 1.2f, 0.0f, 0.0f, 0.0f, 0, 0.0f, 0.0f, 0.4f, 0.85f, 0.5f},
    {L"Cheap Lens Camera", 1.25f, 2.0f, 1.5f, 0.05f, 2.0f, 1, 0.0f, 0.5f, 0.18f, 0.95f, 1.0f},
    {L"Cross Screen Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 2, 25.0f, 0.5f, 0.2f, 0.93f, 1.0f},
    {L"Spectral Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 2, 70.0f, 1.5f, 0.2f, 0.93f, 1.0f},
    {L"Snow Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 3, 10.0f, 0.5f, 0.2f, 0.93f, 1.0f},
    {L"Spectral Snow Cross", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 3, 40.0f, 1.5f, 0.2f, 0.93f, 1.0f},
    {L"Sunny Cross Filter", 1.0f, 2.0f, 1.7f, 0.0f, 1.5f, 5, 0.0f, 0.5f, 0.2f, 0.93f, 1.0f},
    {L"Spectral Sunny Cross", 1.0f, 2.0f, 1.7f, 0.0f, 1.8f, 5, 45.0f, 1.5f, 0.2f, 0.93f, 1.0f},
    {L"Cine Camera Vertical Slits", 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 90.0f, 0.5f, 0.2f, 0.93f,
     1.0f},
    {L"Cine Camera Horizontal Slits", 1.0f, 2.0f, 1.5f, 0.0f, 1.0f, 4, 0.0f, 0.5f, 0.2f, 0.93f,
     1.0f},
};

std::vector<GlareDefinition> makeGlares() {
  const std::vector<StarDefinition>& stars = starLibrary();
  std::vector<GlareDefinition> glares;
  for (const GlareRow& row : kGlareRows) {
    GlareDefinition glare;
    glare.name = row.name;
    glare.glareLuminance = row.glare;
    glare.bloomLuminance = row.bloom;
    glare.ghostLuminance = row.ghost;
    glare.ghostDistortion = row.ghostDistortion;
    glare.starLuminance = row.star;
    glare.starInclination = row.starInclinationDegrees * kRadiansPerDegree;
    glare.chromaticAberration = row.chromaticAberration;
    glare.afterImageSensitivity = row.afterImageSensitivity;
    glare.afterImageRatio = row.afterImageRatio;
    glare.afterImageLuminance = row.afterImageLuminance;
    // A copy, so the glare carries its lines with it and needs no lookup later.
    glare.star = stars[static_cast<std::size_t>(row.starIndex)];
    glares.push_back(glare);
  }
  return glares;
}

}  // namespace

const std::vector<StarDefinition>& starLibrary() {
  static const std::vector<StarDefinition> stars = makeStars();
  return stars;
}

const std::vector<GlareDefinition>& glareLibrary() {
  static const std::vector<GlareDefinition> glares = makeGlares();
  return glares;
}

}  // namespace Zelvo
