#pragma once
// The probe through which the height and slope bands of weight trees reach
// the terrains: it finds them by name in the object registry that
// `registry` answers at each call (null: none).

#include <functional>
#include <utility>

#include <terrain/parameters/TerrainProbe.h>

namespace Zelvo {

class HeightMap;
class ObjektManager;

class HeightMapProbe : public TerrainProbe {
 public:
  using Registry = std::function<ObjektManager*()>;

  explicit HeightMapProbe(Registry registry) : registry_(std::move(registry)) {}

  bool heightAtMap(const std::wstring& terrain, const float pos[2], float& height) override;
  bool normalAtMap(const std::wstring& terrain, const float pos[2], D3DXVECTOR3& normal) override;

 private:
  HeightMap* find(const std::wstring& terrain) const;

  Registry registry_;
};

}  // namespace Zelvo
