#pragma once
// The layout of a vertex record, the floats that vertex processing makes of
// each vertex and that clipping and rasterization read:
//   kRecordPosition  homogeneous position H (x, y, z, w): clip space for
//                    transformed vertices, (x, y, z, 1) / rhw for
//                    pre-transformed ones;
//   kRecordScreen    screen position x, y, then depth (kRecordDepth) and 1/w;
//   kRecordVaryings  the varyings the pixel stages read (VaryingLayout);
//   then             the signed distance to each clip plane (inside when
//                    >= 0), at ProcessedVertices::distanceOffset().
// Distances are linear in H, so clipping interpolates whole records.

namespace platform::d3d9 {

inline constexpr int kRecordPosition = 0;
inline constexpr int kRecordScreen = 4;
inline constexpr int kRecordDepth = kRecordScreen + 2;
inline constexpr int kRecordVaryings = 8;

// The screen position x, y, depth, 1/w of a record.
inline const float* screenOf(const float* record) {
  return record + kRecordScreen;
}
inline float* screenOf(float* record) {
  return record + kRecordScreen;
}

inline const float* varyingsOf(const float* record) {
  return record + kRecordVaryings;
}
inline float* varyingsOf(float* record) {
  return record + kRecordVaryings;
}

}  // namespace platform::d3d9
