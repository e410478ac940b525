#pragma once
// A sprite renderer that keeps every draw into a rectangle instead of
// drawing it, for tests of what the game draws where, from which cells and
// in which colours.

#include <array>
#include <vector>

#include <graphics/BaseSprite.h>
#include <graphics/FloatRect.h>
#include <graphics/Texture2D.h>

namespace game_app_test {

using Edges = std::array<long, 4>;  // left, top, right, bottom

inline Edges edges(const RECT& r) {
  return {r.left, r.top, r.right, r.bottom};
}
inline Edges edges(const Zelvo::FloatRect& r) {
  return {static_cast<long>(r.left), static_cast<long>(r.top), static_cast<long>(r.right),
          static_cast<long>(r.bottom)};
}

// Keeps every draw into a rectangle instead of drawing it.
class RecordingSprite : public Zelvo::BaseSprite {
 public:
  struct Draw {
    Zelvo::Texture2D* texture;
    Edges source;  // all zero for the whole texture
    Edges target;
    DWORD flagsX;
    DWORD flagsY;
    D3DCOLOR colour;
  };

  bool init() override { return true; }
  bool Begin(const DWORD& /*flags*/, Zelvo::Effect* /*effect*/) override { return true; }
  bool End() override { return true; }
  void resume() override {}
  void suspend() override {}
  using BaseSprite::drawInRect;
  bool drawInRect(Zelvo::Texture2D* texture, const RECT* source, const Zelvo::FloatRect& target,
                  const DWORD& flagsX, const DWORD& flagsY, const D3DCOLOR& colour) override {
    draws.push_back(
        {texture, source ? edges(*source) : Edges{}, edges(target), flagsX, flagsY, colour});
    return true;
  }

  std::vector<Draw> draws;
};

}  // namespace game_app_test
