/*
 * Checks that quaternions turn vectors the same way and in the same order as the matrix functions.
 * Since q and -q describe one rotation, several tests convert to matrices through matrixOf before
 * comparing. The rest compare components directly where the expected quaternion is known.
 */
#include <cmath>
#include <vector>

#include "MathTestSupport.h"

using namespace math_test;

namespace {

D3DXMATRIX matrixOf(const D3DXQUATERNION& q) {
  D3DXMATRIX m;
  return *D3DXMatrixRotationQuaternion(&m, &q);
}

D3DXQUATERNION yawPitchRoll(float yaw, float pitch, float roll) {
  D3DXQUATERNION q;
  return *D3DXQuaternionRotationYawPitchRoll(&q, yaw, pitch, roll);
}

}  // namespace

TEST(D3DXQuaternion, YawPitchRollTurnsAboutYXAndZ) {
  const float h = std::sqrt(0.5f);
  // Each quarter turn stores the sine of its half angle on its axis and the cosine in w, both
  // equal to h.
  expectNear(yawPitchRoll(kPi / 2, 0, 0), {0, h, 0, h});
  expectNear(yawPitchRoll(0, kPi / 2, 0), {h, 0, 0, h});
  expectNear(yawPitchRoll(0, 0, kPi / 2), {0, 0, h, h});
  // Roll first, then pitch, then yaw.
  const float yaw = 0.4f, pitch = -1.2f, roll = 2.5f;
  D3DXMATRIX rz, rx, ry;
  D3DXMatrixRotationZ(&rz, roll);
  D3DXMatrixRotationX(&rx, pitch);
  D3DXMatrixRotationY(&ry, yaw);
  // With row vectors the leftmost matrix acts first, so rz * rx * ry is roll, pitch, yaw.
  expectNear(matrixOf(yawPitchRoll(yaw, pitch, roll)), rz * rx * ry);
}

// Multiply(a, b) is "a, then b", the same order as the matrix product.
TEST(D3DXQuaternion, MultiplyAppliesTheFirstRotationFirst) {
  const D3DXQUATERNION a = yawPitchRoll(0.3f, 0, 0), b = yawPitchRoll(0, 0.9f, 0.2f);
  D3DXQUATERNION ab;
  D3DXQuaternionMultiply(&ab, &a, &b);
  expectNear(matrixOf(ab), matrixOf(a) * matrixOf(b));
  expectNear(a * b, ab);
}

TEST(D3DXQuaternion, RotationMatrixInvertsRotationQuaternion) {
  const D3DXQUATERNION halfTurnX(1, 0, 0, 0), halfTurnY(0, 1, 0, 0), halfTurnZ(0, 0, 1, 0);
  // The half turns have w = 0 and the yaw of 3.0 has a small w, so a conversion that always
  // divides by w would fail or lose accuracy on them.
  const std::vector<D3DXQUATERNION> rotations = {
      yawPitchRoll(0.3f, 0.2f, 0.1f), yawPitchRoll(3.0f, 0, 0), halfTurnX, halfTurnY, halfTurnZ,
      yawPitchRoll(2.9f, 1.3f, -2.8f)};
  for (const D3DXQUATERNION& q : rotations) {
    const D3DXMATRIX m = matrixOf(q);
    D3DXQUATERNION back;
    D3DXQuaternionRotationMatrix(&back, &m);
    // q and -q are the same rotation: compare the matrices.
    expectNear(matrixOf(back), matrixOf(q));
    EXPECT_NEAR(D3DXQuaternionLength(&back), 1.0f, kTolerance);
  }
}

TEST(D3DXQuaternion, NormalizeInverseAndAxis) {
  D3DXQUATERNION q(0, 0, 0, 2);
  expectNear(*D3DXQuaternionNormalize(&q, &q), {0, 0, 0, 1});
  D3DXQUATERNION zero;
  EXPECT_EQ(*D3DXQuaternionNormalize(&zero, &zero), D3DXQUATERNION(0, 0, 0, 0));
  EXPECT_EQ(*D3DXQuaternionInverse(&zero, &zero), D3DXQUATERNION(0, 0, 0, 0));

  // At length 3 the inverse is the conjugate divided by 9. The bare conjugate would give a product
  // with w = 9 instead of 1.
  const D3DXQUATERNION r = yawPitchRoll(0.5f, 1.0f, -0.2f) * 3.0f;  // not unit length
  D3DXQUATERNION inverse, product, unit;
  D3DXQuaternionInverse(&inverse, &r);
  D3DXQuaternionMultiply(&product, &r, &inverse);
  expectNear(product, *D3DXQuaternionIdentity(&unit));

  // The axis need not be normalised; flat ground gives a zero axis and no turn.
  const D3DXVECTOR3 axis(0, 5, 0), none(0, 0, 0);
  D3DXQUATERNION about;
  expectNear(*D3DXQuaternionRotationAxis(&about, &axis, kPi / 2), yawPitchRoll(kPi / 2, 0, 0));
  // With a zero axis the vector part is zero whatever the angle, and the cosine of 0 gives w = 1.
  EXPECT_EQ(*D3DXQuaternionRotationAxis(&about, &none, 0.0f), D3DXQUATERNION(0, 0, 0, 1));
}
