/*
 * Checks the D3DX matrix functions against matrices worked out by hand and against properties such
 * as a matrix times its inverse giving the identity. Small builders wrap the out-parameter calls
 * so that a matrix can stand inside an expression, and a table of named lambdas runs them through
 * one comparison loop. The later tests push points, directions and strided arrays through such
 * matrices and compare where they land. Computed values are mostly compared with expectNear, while
 * exact equality covers outputs that must stay untouched and operators that must agree with their
 * functions.
 */
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "MathTestSupport.h"
#include <platform/d3d9/D3D9Errors.h>

using namespace math_test;

namespace {

D3DXMATRIX identity() {
  D3DXMATRIX m;
  // The D3DX call returns its output pointer, so dereferencing it copies the local matrix into the
  // return value before the local goes away.
  return *D3DXMatrixIdentity(&m);
}

D3DXMATRIX rotationY(float angle) {
  D3DXMATRIX m;
  return *D3DXMatrixRotationY(&m, angle);
}

D3DXMATRIX transformation(const D3DXVECTOR3& scale, const D3DXQUATERNION& rotation,
                          const D3DXVECTOR3& translation) {
  D3DXMATRIX m;
  // The three nulls are the scaling centre, the scaling rotation and the rotation centre, so
  // scaling and turning both happen about the origin.
  return *D3DXMatrixTransformation(&m, nullptr, nullptr, &scale, nullptr, &rotation, &translation);
}

D3DXMATRIX transformation2D(const D3DXVECTOR2* scalingCentre, const D3DXVECTOR2* scale,
                            const D3DXVECTOR2* rotationCentre, float angle,
                            const D3DXVECTOR2* translation) {
  D3DXMATRIX m;
  // The fixed 0.0f is the scaling rotation, which keeps the scale along the plain x and y axes.
  // Any of the pointers may be null to leave that step out.
  return *D3DXMatrixTransformation2D(&m, scalingCentre, 0.0f, scale, rotationCentre, angle,
                                     translation);
}

struct MatrixCase {
  std::string name;
  // Held as a function so that each matrix is built inside the loop, under the trace that names
  // its case.
  std::function<D3DXMATRIX()> build;
  D3DXMATRIX expected;
};

}  // namespace

// Each builder against a matrix worked out by hand in row-vector form.
TEST(D3DXMatrix, BuildersGiveHandComputedMatrices) {
  // Sine and cosine of 45 degrees, the half angle of a quarter turn, so (0, h, 0, h) is a
  // quaternion for 90 degrees about y.
  const float h = std::sqrt(0.5f);
  const std::vector<MatrixCase> cases = {
      {"Identity", [] { return identity(); }, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"Translation",
       [] {
         D3DXMATRIX m;
         return *D3DXMatrixTranslation(&m, 1, 2, 3);
       },
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 1, 2, 3, 1}},
      {"Scaling",
       [] {
         D3DXMATRIX m;
         return *D3DXMatrixScaling(&m, 2, 3, 4);
       },
       {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0, 0, 0, 1}},
      {"RotationX",
       [] {
         D3DXMATRIX m;
         return *D3DXMatrixRotationX(&m, kPi / 2);
       },
       {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1}},
      {"RotationY",
       [] { return rotationY(kPi / 2); },
       {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"RotationZ",
       [] {
         D3DXMATRIX m;
         return *D3DXMatrixRotationZ(&m, kPi / 2);
       },
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}},
      {"RotationQuaternion about y",
       [h] {
         D3DXMATRIX m;
         const D3DXQUATERNION q(0, h, 0, h);
         // With y = w = h the first row is 1 - 2h² = 0, then 0, then -2h² = -1, the same matrix as
         // the RotationY case.
         return *D3DXMatrixRotationQuaternion(&m, &q);
       },
       {0, 0, -1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
      {"LookAtLH along +z",
       [] {
         D3DXMATRIX m;
         const D3DXVECTOR3 eye(0, 0, -5), at(0, 0, 0), up(0, 1, 0);
         // The last row holds minus the dot product of each view axis with the eye, here -(1 * -5)
         // = 5, so the eye itself lands on the origin.
         return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
       },
       {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 5, 1}},
      {"LookAtLH along +x",
       [] {
         D3DXMATRIX m;
         const D3DXVECTOR3 eye(1, 2, 3), at(2, 2, 3), up(0, 1, 0);
         // Forward is (1, 0, 0) and right is up x forward = (0, 0, -1). These axes fill the
         // columns, and the last row is 3, -2, -1 from the negated dot products with the eye (1,
         // 2, 3).
         return *D3DXMatrixLookAtLH(&m, &eye, &at, &up);
       },
       {0, 0, 1, 0, 0, 1, 0, 0, -1, 0, 0, 0, 3, -2, -1, 1}},
      {"PerspectiveFovLH",
       [] {
         D3DXMATRIX m;
         // The y scale is cot(45 degrees) = 1 and the x scale is that over the aspect, 1 / 2.
         // Depth uses far / (far - near) = 3 / 2 and -near * 1.5 = -1.5, which maps z = 1 to 0 and
         // z = 3 to 1 after the divide.
         return *D3DXMatrixPerspectiveFovLH(&m, kPi / 2, 2, 1, 3);
       },
       {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1.5f, 1, 0, 0, -1.5f, 0}},
      {"OrthoLH",
       [] {
         D3DXMATRIX m;
         // The scales are 2 / 4 and 2 / 2, and depth is (z - 1) / (3 - 1), giving 0.5 and -0.5.
         return *D3DXMatrixOrthoLH(&m, 4, 2, 1, 3);
       },
       {0.5f, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0.5f, 0, 0, 0, -0.5f, 1}},
      {"Reflect at y = 1 (plane not normalised)",
       [] {
         D3DXMATRIX m;
         // The normal has length 2, so the function must normalise the plane to (0, 1, 0, -1)
         // first. Then y becomes 2 - y, and y = 0 goes to 2.
         const D3DXPLANE p(0, 2, 0, -2);
         return *D3DXMatrixReflect(&m, &p);
       },
       {1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1, 0, 0, 2, 0, 1}},
      {"Multiply applies the left matrix first",
       [] {
         D3DXMATRIX t, s;
         D3DXMatrixTranslation(&t, 1, 0, 0);
         D3DXMatrixScaling(&s, 2, 2, 2);
         // The output is also the left operand, so the product must not overwrite t while its
         // elements are still needed. Moving by 1 and then doubling gives 2 in the last row; the
         // other order would leave 1.
         return *D3DXMatrixMultiply(&t, &t, &s);  // in place
       },
       {2, 0, 0, 0, 0, 2, 0, 0, 0, 0, 2, 0, 2, 0, 0, 1}},
      {"Transpose",
       [] {
         D3DXMATRIX m(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
         // Input and output are the same matrix, so an element copied without keeping its mirror
         // partner would be lost.
         return *D3DXMatrixTranspose(&m, &m);
       },
       {1, 5, 9, 13, 2, 6, 10, 14, 3, 7, 11, 15, 4, 8, 12, 16}},
      {"Transformation2D rotation about a centre, then translation",
       [] {
         const D3DXVECTOR2 centre(1, 1), move(10, 0);
         // The origin lies at (-1, -1) from the centre and turns to (1, -1). Adding the centre
         // gives (2, 0), and the move gives the (12, 0) of the last row.
         return transformation2D(nullptr, nullptr, &centre, kPi / 2, &move);
       },
       {0, 1, 0, 0, -1, 0, 0, 0, 0, 0, 1, 0, 12, 0, 0, 1}},
      {"Transformation2D scaling about a centre",
       [] {
         const D3DXVECTOR2 centre(1, 1), scale(2, 3);
         // Scaling about (1, 1) sends the origin to (1 - 2, 1 - 3) = (-1, -2), while the centre
         // stays where it is.
         return transformation2D(&centre, &scale, nullptr, 0.0f, nullptr);
       },
       {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, -1, -2, 0, 1}},
      {"Transformation scales, then rotates, then translates",
       [h] {
         // The rows of the quarter turn are doubled, but the translation stays (1, 2, 3) because
         // it is added after the scale.
         return transformation({2, 2, 2}, {0, h, 0, h}, {1, 2, 3});
       },
       {0, 0, -2, 0, 0, 2, 0, 0, 2, 0, 0, 0, 1, 2, 3, 1}},
  };
  for (const MatrixCase& c : cases) {
    SCOPED_TRACE(c.name);
    expectNear(c.build(), c.expected);
  }
}

// The placement of a sprite: (1, 0) from the centre turns to (cos a, sin a)
// from the centre, which is clockwise on a screen whose y axis points down.
TEST(D3DXMatrix, Transformation2DTurnsAboutTheCentreThenTranslates) {
  const D3DXVECTOR2 centre(3, -2), move(-5, 7);
  for (float degrees : {0.0f, 30.0f, 90.0f, 180.0f, -45.0f}) {
    SCOPED_TRACE(degrees);
    const float a = radians(degrees);
    const D3DXMATRIX m = transformation2D(nullptr, nullptr, &centre, a, &move);
    const D3DXVECTOR2 point = centre + D3DXVECTOR2(1, 0);
    D3DXVECTOR2 out;
    D3DXVec2TransformCoord(&out, &point, &m);
    expectNear(out, centre + D3DXVECTOR2(std::cos(a), std::sin(a)) + move);
    // The centre is the fixed point of the rotation, so it shows the translation alone: (3, -2)
    // goes to (-2, 5) at every angle.
    D3DXVec2TransformCoord(&out, &centre, &m);
    expectNear(out, centre + move);
  }
}

// The scale acts along axes turned by the scaling rotation.
TEST(D3DXMatrix, TransformationScalesAlongTheTurnedAxes) {
  // A quaternion holds half the angle, so pi / 8 makes a turn of 45 degrees about z.
  const float h = std::sin(kPi / 8);
  const D3DXQUATERNION turn45(0, 0, h, std::cos(kPi / 8));
  const D3DXVECTOR3 scale(2, 1, 1);
  D3DXMATRIX m;
  D3DXMatrixTransformation(&m, nullptr, &turn45, &scale, nullptr, nullptr, nullptr);
  // The doubled x axis is turned onto the direction (1, 1, 0), so that vector doubles and the
  // perpendicular one keeps its length. Without the scaling rotation they would become (2, 1, 0)
  // and (2, -1, 0).
  D3DXVECTOR3 along(1, 1, 0), across(1, -1, 0);
  D3DXVec3TransformCoord(&along, &along, &m);
  D3DXVec3TransformCoord(&across, &across, &m);
  expectNear(along, {2, 2, 0});
  expectNear(across, {1, -1, 0});
}

TEST(D3DXMatrix, InverseTimesMatrixIsIdentity) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, 0.3f, -0.7f, 1.1f);
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, 1.0f, 1.5f, 0.5f, 100.0f);
  // One affine matrix with uneven scale, one with a projection and one general matrix, the last
  // two with a fourth column other than (0, 0, 0, 1). An inverse that assumes an affine matrix
  // would fail on those.
  const std::vector<D3DXMATRIX> matrices = {
      transformation({2, 3, 0.5f}, q, {5, -6, 7}),
      transformation({1, 1, 1}, q, {1, 2, 3}) * projection,
      D3DXMATRIX(2, 0, 1, 0, 1, 3, 0, 0, 0, 1, 4, 1, 1, 2, 3, 1),
  };
  for (const D3DXMATRIX& m : matrices) {
    D3DXMATRIX inverse;
    float det = 0;
    // Success is reported by returning the output pointer, and failure by returning null.
    ASSERT_EQ(D3DXMatrixInverse(&inverse, &det, &m), &inverse);
    // The tolerance grows with the determinant because the matrices differ widely in scale. The
    // absolute value keeps it from going negative for a mirrored matrix.
    EXPECT_NEAR(det, D3DXMatrixDeterminant(&m), 1e-4f * std::fabs(det));
    expectNear(inverse * m, identity(), 1e-4f);
    expectNear(m * inverse, identity(), 1e-4f);
  }
  D3DXMATRIX scale;
  D3DXMatrixScaling(&scale, 2, 3, 4);
  EXPECT_FLOAT_EQ(D3DXMatrixDeterminant(&scale), 24.0f);
}

// A zero scale makes a world matrix singular; the caller must learn it and
// keep its old values.
TEST(D3DXMatrix, InverseOfSingularMatrixFailsAndTouchesNothing) {
  D3DXMATRIX singular;
  D3DXMatrixScaling(&singular, 1, 0, 1);
  // The sevens and the 42 are markers: a partial write to either output would show up in the exact
  // comparisons below.
  D3DXMATRIX out(7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7);
  const D3DXMATRIX before = out;
  float det = 42;
  EXPECT_EQ(D3DXMatrixInverse(&out, &det, &singular), nullptr);
  EXPECT_EQ(out, before);
  EXPECT_EQ(det, 42);
  // The determinant pointer is optional, also on the failing path.
  EXPECT_EQ(D3DXMatrixInverse(&out, nullptr, &singular), nullptr);
}

TEST(D3DXMatrix, DecomposeRecomposesTheMatrix) {
  D3DXQUATERNION q;
  D3DXQuaternionRotationYawPitchRoll(&q, 2.0f, 0.4f, -0.3f);
  // Mirroring one axis makes the determinant negative. A unit quaternion cannot hold a reflection,
  // so the sign has to end up in the scale.
  D3DXMATRIX mirror;
  D3DXMatrixScaling(&mirror, 1, 1, -1);
  const std::vector<D3DXMATRIX> matrices = {
      transformation({2, 3, 4}, q, {1, -2, 3}),
      mirror * transformation({1, 2, 1}, q, {0, 5, 0}),
  };
  for (const D3DXMATRIX& m : matrices) {
    D3DXVECTOR3 scale, translation;
    D3DXQUATERNION rotation;
    ASSERT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &m), S_OK);
    EXPECT_NEAR(D3DXQuaternionLength(&rotation), 1.0f, kTolerance);
    // Rebuilding the matrix avoids comparing the parts themselves, since q and -q are the same
    // rotation and a mirror can be put on different axes.
    expectNear(transformation(scale, rotation, translation), m, 1e-4f);
  }
  D3DXVECTOR3 scale, translation;
  D3DXQUATERNION rotation;
  // With a y scale of 0 the second row has no direction left, so no rotation can be read from it.
  const D3DXMATRIX flat = transformation({1, 0, 1}, q, {0, 0, 0});
  EXPECT_EQ(D3DXMatrixDecompose(&scale, &rotation, &translation, &flat), D3DERR_INVALIDCALL);
}

TEST(D3DXMatrix, TransformCoordDividesByW) {
  D3DXMATRIX projection;
  D3DXMatrixPerspectiveFovLH(&projection, kPi / 2, 1, 1, 3);
  const D3DXVECTOR3 point(1, 1, 2);
  D3DXVECTOR4 full;
  D3DXVec3Transform(&full, &point, &projection);
  // Depth is 2 * 1.5 - 1.5 = 1.5 and w takes the view depth 2. TransformCoord then divides by that
  // w, giving (0.5, 0.5, 0.75).
  expectNear(full, {1, 1, 1.5f, 2});
  D3DXVECTOR3 coord;
  D3DXVec3TransformCoord(&coord, &point, &projection);
  expectNear(coord, {0.5f, 0.5f, 0.75f});

  D3DXMATRIX wFromX = identity();
  wFromX._14 = 1;  // w = x + 1
  // For x = 3 the w is 4, so the result is (3 / 4, 4 / 4). The 2D version has to divide as well.
  const D3DXVECTOR2 p2(3, 4);
  D3DXVECTOR2 out2;
  D3DXVec2TransformCoord(&out2, &p2, &wFromX);
  expectNear(out2, {0.75f, 1});
}

TEST(D3DXMatrix, TransformNormalIgnoresTranslation) {
  D3DXMATRIX m;
  D3DXMatrixRotationZ(&m, kPi / 2);
  // Large offsets make any use of the translation row obvious in the results.
  m._41 = 100;
  m._42 = 200;
  m._43 = 300;
  const D3DXVECTOR2 v2(1, 0);
  const D3DXVECTOR3 v3(1, 0, 1);
  D3DXVECTOR2 out2;
  D3DXVECTOR3 out3;
  expectNear(*D3DXVec2TransformNormal(&out2, &v2, &m), {0, 1});
  expectNear(*D3DXVec3TransformNormal(&out3, &v3, &m), {0, 1, 1});
  // With w = 0 the full 4D transform drops the translation row too, as befits a direction.
  const D3DXVECTOR4 v4(1, 0, 0, 0);
  D3DXVECTOR4 out4;
  expectNear(*D3DXVec4Transform(&out4, &v4, &m), {0, 1, 0, 0});
}

// Vectors inside larger records: only the vector part of each record is
// read and written.
TEST(D3DXMatrix, ArrayTransformsFollowTheirStrides) {
  struct Vertex2 {
    float before;
    D3DXVECTOR2 position;
    float after;
  };
  struct Vertex3 {
    D3DXVECTOR3 position;
    float extra[3];
  };
  D3DXMATRIX m;
  D3DXMatrixTranslation(&m, 10, 20, 30);
  // Doubling x as well as moving tells the two kinds of transform apart: for (1, 1) coordinates
  // give (12, 21) and normals give (2, 1).
  m._11 = 2;

  Vertex2 in2[3] = {{-1, {1, 1}, -2}, {-1, {2, 2}, -2}, {-1, {3, 3}, -2}};
  // Zeroed so that a write outside position would show in before or after.
  Vertex2 out2[3] = {};
  D3DXVec2TransformCoordArray(&out2[0].position, sizeof(Vertex2), &in2[0].position, sizeof(Vertex2),
                              &m, 3);
  // The output is tightly packed while the input is strided, so the two strides must be applied
  // separately.
  D3DXVECTOR2 normals[3];
  D3DXVec2TransformNormalArray(normals, sizeof(D3DXVECTOR2), &in2[0].position, sizeof(Vertex2), &m,
                               3);
  Vertex3 v3[2] = {{{1, 0, 0}, {5, 5, 5}}, {{0, 1, 0}, {5, 5, 5}}};
  D3DXVec3TransformCoordArray(&v3[0].position, sizeof(Vertex3), &v3[0].position, sizeof(Vertex3),
                              &m, 2);  // in place
  for (int i = 0; i < 3; ++i) {
    const float k = static_cast<float>(i + 1);
    expectNear(out2[i].position, {2 * k + 10, k + 20});
    EXPECT_EQ(out2[i].before, 0);
    EXPECT_EQ(out2[i].after, 0);
    expectNear(normals[i], {2 * k, k});
  }
  expectNear(v3[0].position, {12, 20, 30});
  expectNear(v3[1].position, {10, 21, 30});
  EXPECT_EQ(v3[1].extra[2], 5);
}

TEST(D3DXMatrix, OperatorsMatchTheFunctions) {
  const D3DXMATRIX a(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16);
  const D3DXMATRIX b = rotationY(0.5f);
  D3DXMATRIX product;
  D3DXMatrixMultiply(&product, &a, &b);
  EXPECT_EQ(a * b, product);
  expectNear(a + a, a * 2.0f);
  expectNear(2.0f * a - a, a);
  expectNear((a * 4.0f) / 2.0f, a + a);
  // Row and column count from zero, so (2, 1) is the third row's second element.
  EXPECT_EQ(a(2, 1), 10.0f);
  EXPECT_NE(a, b);
}
