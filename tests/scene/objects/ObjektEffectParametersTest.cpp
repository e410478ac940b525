#include <cstring>

#include <gtest/gtest.h>

#include <scene/objects/ObjektEffectParameters.h>

namespace world_inverse_test {
namespace {

D3DXMATRIX translation(float x, float y, float z) {
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, x, y, z);
  return m;
}

D3DXMATRIX scaling(float s) {
  D3DXMATRIX m;
  D3DXMatrixScaling(&m, s, s, s);
  return m;
}

// One kept inverse given the matrices in turn: each answer is the inverse
// of the matrix given then, whatever came before.
TEST(WorldInverse, IsTheInverseOfTheMatrixGivenLast) {
  struct Case {
    const char* what;
    D3DXMATRIX world;
  };
  const Case cases[] = {
      {"a first matrix", translation(1, 2, 3)},
      {"the same again", translation(1, 2, 3)},
      {"another", scaling(2)},
      {"one without an inverse", scaling(0)},
      {"the first again", translation(1, 2, 3)},
  };
  Zelvo::WorldInverse kept;
  for (const Case& c : cases) {
    D3DXMATRIX expected;
    if (!D3DXMatrixInverse(&expected, nullptr, &c.world)) {
      D3DXMatrixIdentity(&expected);
    }
    EXPECT_EQ(std::memcmp(&kept.of(c.world), &expected, sizeof(expected)), 0) << c.what;
  }
}

}  // namespace
}  // namespace world_inverse_test
