// Shaping the grid terrain: smoothing, flattening along a spline (in
// parallel over the grid's columns), painting and normalising the blend
// map, and the rebuild that refreshes it all.

#include <algorithm>
#include <cmath>
#include <vector>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <graphics/Texture2D.h>
#include <terrain/heightmap/HeightMapObjekt.h>
#include <terrain/parameters/LayerParameter.h>
#include <terrain/parameters/Parameter.h>
#include <terrain/splines/Spline.h>

namespace Zelvo {

namespace {

// Merged into dirty_ after each change to the blend map.
constexpr std::uint32_t kBlendBits = 0x5;

// Weights 2^(r - |o|) for o = -r..r, divided by their sum.
std::vector<float> smoothingKernel(unsigned radius) {
  // The centre weight sits at index radius. For radius 1 the raw weights 0.5, 1, 0.5 add up to 2
  // and become 0.25, 0.5, 0.25, so level ground keeps its height.
  std::vector<float> kernel(2 * static_cast<std::size_t>(radius) + 1);
  float sum = 0.0f;
  for (unsigned i = 0; i <= radius; ++i) {
    const float weight = std::ldexp(1.0f, -static_cast<int>(i));
    kernel[radius + i] = weight;
    kernel[radius - i] = weight;
    sum += i == 0 ? weight : 2.0f * weight;
  }
  for (float& weight : kernel) {
    weight /= sum;
  }
  return kernel;
}

// A sample coordinate mirrored at the grid's ends; -1 when it stays outside.
int mirrored(int c, int n) {
  // The end sample itself is not repeated. With n = 5, -2 becomes 2 and 6 becomes 2 * 4 - 6 = 2,
  // while 9 becomes -1 and is reported as outside.
  if (c < 0) {
    c = -c;
  } else if (c >= n) {
    c = 2 * (n - 1) - c;
  }
  return c >= 0 && c < n ? c : -1;
}

// Layers 0 to 3 map to r, g, b and a. Any higher number would also land in alpha, so
// setBlendWeight rejects those first.
float& channel(D3DXCOLOR& colour, unsigned layer) {
  switch (layer) {
    case 0:
      return colour.r;
    case 1:
      return colour.g;
    case 2:
      return colour.b;
    default:
      return colour.a;
  }
}

}  // namespace

// Smooths in two one-dimensional passes, first along z and then along x, which costs far less than
// a square kernel. Both work on a copy of the heights, and writeHeight stores the result once at
// the end.
void HeightMapObjekt::smooth(unsigned radius, double factor, const Parameter* weight) {
  if (lockHeight_ || !hasGrid()) {
    return;
  }
  std::vector<float> heights(vertices_.size());
  for (std::size_t index = 0; index < vertices_.size(); ++index) {
    heights[index] = vertices_[index].y;
  }
  // The second pass reads the output of the first. Factor and weight act in both passes, so a
  // factor of 0.5 is applied once per direction.
  smoothPass(radius, factor, weight, true, heights.data());
  smoothPass(radius, factor, weight, false, heights.data());
  for (std::size_t index = 0; index < vertices_.size(); ++index) {
    writeHeight(static_cast<unsigned>(index), heights[index]);
  }
}

void HeightMapObjekt::smoothPass(unsigned radius, double factor, const Parameter* weight,
                                 bool alongZ, float* heights) const {
  const int n = static_cast<int>(gridSize_);
  const std::vector<float> kernel = smoothingKernel(radius);
  // Offsets beyond twice the grid stay outside even when mirrored.
  const int reach = static_cast<int>(std::min<unsigned>(radius, 2U * (gridSize_ - 1)));
  const int r = static_cast<int>(radius);
  // Results go to a separate array because neighbours still to be computed must read the heights
  // from before this pass.
  std::vector<float> smoothed(static_cast<std::size_t>(n) * static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      float sum = 0.0f;
      for (int o = -reach; o <= reach; ++o) {
        const int c = mirrored((alongZ ? j : i) + o, n);
        if (c < 0) {
          continue;
        }
        // Heights are stored as column + n * row, so a step along z moves by n entries and a step
        // along x by one.
        const int sample = alongZ ? i + n * c : c + n * j;
        // The kernel's centre is at r, the full radius, and not at reach, even where reach is the
        // smaller of the two.
        sum += kernel[static_cast<std::size_t>(r + o)] * heights[sample];
      }
      float strength = static_cast<float>(factor);
      if (weight) {
        const float at[2] = {static_cast<float>(i) / static_cast<float>(n),
                             static_cast<float>(j) / static_cast<float>(n)};
        strength = static_cast<float>(factor * weight->getValue(at));
      }
      const float h = heights[i + n * j];
      // Strength 0 keeps the height and 1 takes the smoothed one. With h = 10, sum = 14 and
      // strength 0.5 the result is 12.
      smoothed[static_cast<std::size_t>(i + n * j)] = h + (sum - h) * strength;
    }
  }
  std::copy(smoothed.begin(), smoothed.end(), heights);
}

void HeightMapObjekt::flattenAtSpline(double radius, const Spline* spline, const float scale[2],
                                      const bool& setOnTerrain, const double& falloff) {
  if (lockHeight_ || !spline || !hasGrid()) {
    return;
  }
  // The widths below are divided by the x scale, so a scale of zero has to be turned away here.
  if (spline->getControlPoints().empty() || getScale().x == 0.0f) {
    logLine(globalLog(), LogLevel::Important, LogType::Warning,
            {L"HeightMapObjekt ", getName(),
             L": no flattening along a spline without points or across no width"});
    return;
  }
  // The points are moved on a copy, so the caller's spline stays as it was.
  Spline copy(*spline);
  for (SplineControlPoint& point : copy.getControlPoints()) {
    point.position.x *= scale[0];
    point.position.z *= scale[1];
    // These heights are read before the loop below starts to change the grid, so the spline
    // follows the ground as it was.
    if (setOnTerrain) {
      point.position.y = getHeightAtMap(D3DXVECTOR2(point.position.x, point.position.z));
    }
  }
  // Has to follow the moving of the points and precede the closest-point queries, which should see
  // the moved curve.
  copy.rebuild();
  // Converts widths to the map's 0 to 1 range: a radius of 10 with an x scale of 200 becomes 0.05.
  const double inner = radius / getScale().x;
  const double outer = (radius + falloff) / getScale().x;
  const int n = static_cast<int>(gridSize_);
  const float last = static_cast<float>(n - 1);
#pragma omp parallel for schedule(static)
  // The threads share one spline copy, so its queries must not change it. Each iteration handles
  // its own column and reads no other vertex's height.
  for (int i = 0; i < n; ++i) {
    for (int j = 0; j < n; ++j) {
      const float at[2] = {static_cast<float>(i) / last, static_cast<float>(j) / last};
      float t = 0.0f;
      float distance = 0.0f;
      if (!copy.getClosestPoint(at, t, distance, 0.1f) || distance >= outer) {
        continue;
      }
      SplineControlPoint point;
      const float target = copy.getPointAt(point, t).position.y;
      const unsigned index = indexOf(static_cast<unsigned>(i), static_cast<unsigned>(j));
      if (distance < inner) {
        writeHeight(index, target);
        continue;
      }
      // Blends from the spline's height at the inner edge to the ground at the outer one. With
      // inner 0.05, outer 0.15 and distance 0.1, s is 0.5, and target 20 over ground 30 gives 25.
      // A falloff of zero does not reach this division, since each distance is then below inner or
      // not below outer.
      const float s = static_cast<float>((distance - inner) / (outer - inner));
      writeHeight(index, target + (vertices_[index].y - target) * s);
    }
  }
}

// Edits may nest: the texture is locked by the outermost one and the inner ones just count. A
// false return leaves the count alone, so the caller must not call leaveBlendEdit after it.
bool HeightMapObjekt::enterBlendEdit() {
  if (lockTexture_ || !blendTexture_) {
    return false;
  }
  ++modificationDepth_;
  if (modificationDepth_ <= 1) {
    D3DLOCKED_RECT locked;
    blendTexture_->lockRect(0, locked, blendRect_, 0);
  }
  return true;
}

void HeightMapObjekt::leaveBlendEdit() {
  // The lock's result is not checked on entry, so isLocked decides whether there is anything to
  // unlock. A count already at zero is left there.
  if (modificationDepth_ != 0 && --modificationDepth_ == 0 && blendTexture_->isLocked()) {
    blendTexture_->unlockRect(0);
  }
}

void HeightMapObjekt::setBlendWeight(unsigned x, unsigned y, unsigned layer, const float& weight) {
  // enterBlendEdit stands last, so a rejected coordinate or layer does not open an edit that
  // nobody would close.
  if (x >= blendSize_ || y >= blendSize_ || layer > 3 || !enterBlendEdit()) {
    return;
  }
  D3DXCOLOR colour(0.0f, 0.0f, 0.0f, 0.0f);
  if (blendTexture_->getPixel(colour, x, y)) {
    // The other layers shrink to make room, which keeps a sum of 1 at 1. Setting layer 2 to 0.4 on
    // (0.5, 0.5, 0, 0) gives (0.3, 0.3, 0.4, 0).
    colour *= 1.0f - weight;
    channel(colour, layer) = weight;
    blendTexture_->setPixel(colour, x, y);
  }
  dirty_.merge(kBlendBits, true);
  leaveBlendEdit();
}

// Paints layers 0 to 3 in turn, each over the ones before, so a later layer with weight 1 hides
// the earlier ones. A null source means the object's own layers, and a layer without a tree is
// passed over.
void HeightMapObjekt::computeBlendMap(const LayerParameter* source, bool reset) {
  if (!source) {
    source = layers_.get();
  }
  // Holding this outer edit keeps the texture locked throughout; otherwise setBlendWeight would
  // lock and unlock it for each texel.
  if (!enterBlendEdit()) {
    return;
  }
  const float size = static_cast<float>(blendSize_);
  // A weight of 0 clears its own channel and scales the others by 1, so emptying the map takes a
  // run for each layer.
  for (unsigned layer = 0; reset && layer < 4; ++layer) {
    for (unsigned x = 0; x < blendSize_; ++x) {
      for (unsigned y = 0; y < blendSize_; ++y) {
        setBlendWeight(x, y, layer, 0.0f);
      }
    }
  }
  for (unsigned layer = 0; layer < 4; ++layer) {
    const Parameter* tree = source->getParameter(static_cast<int>(layer));
    if (!tree) {
      continue;
    }
    for (unsigned x = 0; x < blendSize_; ++x) {
      for (unsigned y = 0; y < blendSize_; ++y) {
        const float at[2] = {static_cast<float>(x) / size, static_cast<float>(y) / size};
        setBlendWeight(x, y, layer, tree->getValue(at));
      }
    }
  }
  leaveBlendEdit();
}

void HeightMapObjekt::normalizeBlendMap() {
  if (!enterBlendEdit()) {
    return;
  }
  for (unsigned x = 0; x < blendSize_; ++x) {
    for (unsigned y = 0; y < blendSize_; ++y) {
      D3DXCOLOR colour;
      if (!blendTexture_->getPixel(colour, x, y)) {
        continue;
      }
      const float sum = colour.r + colour.a + colour.g + colour.b;
      if (sum == 0.0f) {
        continue;  // no layer covers the texel: nothing to share out
      }
      // Scales the four weights to add up to 1: (0.5, 0.25, 0.25, 1) has the sum 2 and becomes
      // (0.25, 0.125, 0.125, 0.5).
      colour *= 1.0f / sum;
      blendTexture_->setPixel(colour, x, y);
    }
  }
  dirty_.merge(kBlendBits, true);
  leaveBlendEdit();
}

// Does nothing for a level above 0. Normals come first because weight trees can ask a terrain for
// them, and normalising has to follow the painting it corrects.
void HeightMapObjekt::rebuild(const std::int32_t& level) {
  if (level > 0) {
    return;
  }
  computeNormals();
  computeBlendMap(nullptr, true);
  normalizeBlendMap();
  endModification();
}

}  // namespace Zelvo
