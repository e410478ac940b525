#pragma once
// A hand-made terrain for the tests of what asks terrains: a plane over the
// square [x0, x0 + size] × [z0, z0 + size] of the world, rising along x by
// `slopeDegrees` from `base` at x0, so every height, position and normal is
// known by hand. Edits change nothing.

#include <cmath>

#include <terrain/heightmap/HeightMap.h>

namespace terrain_test {

class PlaneTerrain : public Zelvo::HeightMap {
 public:
  PlaneTerrain(float base, float slopeDegrees, float x0 = 0.0f, float z0 = 0.0f,
               float size = 100.0f)
      : base_(base),
        rise_(std::tan(slopeDegrees * 0.01745329238474369f)),
        x0_(x0),
        z0_(z0),
        size_(size) {}

  float heightAtX(float x) const { return base_ + rise_ * (x - x0_); }

  void setHeightAtWorld(const D3DXVECTOR3&) override {}
  void setHeightAtMap(const D3DXVECTOR2&, const double&) override {}
  void flattenAround(const D3DXVECTOR3&, double, float) override {}
  void addRadialModifier(const D3DXVECTOR2&, const D3DXVECTOR2&, double) override {}
  void addHeightAtMap(const D3DXVECTOR2&, const double&) override {}

  float getHeightAtMap(const D3DXVECTOR2& map) override { return heightAtX(x0_ + map.x * size_); }
  float getHeightAtWorld(const D3DXVECTOR3& world) override { return heightAtX(world.x); }
  float getHeightAtXZ(const float xz[2]) override { return heightAtX(xz[0]); }
  D3DXVECTOR3* getPositionAtMap(D3DXVECTOR3* out, const D3DXVECTOR2& map) override {
    const float x = x0_ + map.x * size_;
    *out = D3DXVECTOR3(x, heightAtX(x), z0_ + map.y * size_);
    return out;
  }
  D3DXVECTOR2* worldToMap(D3DXVECTOR2* out, const D3DXVECTOR3& world) override {
    *out = D3DXVECTOR2((world.x - x0_) / size_, (world.z - z0_) / size_);
    return out;
  }
  D3DXVECTOR3* getNormalAtMap(D3DXVECTOR3* out, const D3DXVECTOR2&, bool) override {
    return normal(out);
  }
  D3DXVECTOR3* getNormalAtWorld(D3DXVECTOR3* out, const D3DXVECTOR3&, bool) override {
    return normal(out);
  }
  D3DXVECTOR3* getNormalAtXZ(D3DXVECTOR3* out, const float*, bool) override { return normal(out); }

  void beginModification() override {}
  void endModification() override {}

 private:
  D3DXVECTOR3* normal(D3DXVECTOR3* out) const {
    const float length = std::sqrt(rise_ * rise_ + 1.0f);
    *out = D3DXVECTOR3(-rise_ / length, 1.0f / length, 0.0f);
    return out;
  }

  float base_;
  float rise_;
  float x0_;
  float z0_;
  float size_;
};

}  // namespace terrain_test
