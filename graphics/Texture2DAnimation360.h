#pragma once
// A frame animation with one frame set per viewing angle of the same thing
// (a car seen from 0, 10, 20 ... degrees). The set whose angle lies nearest
// to the animation's angle becomes its frame list; from then on it plays
// like any other animation. The angle is fixed when the animation is built.
//
// The library builds it for an "ANIMATION_2D" element with TYPE="360":
//
//   <ANIMATION_2D NAME="Car" TYPE="360" ANGLE="90">
//     <ANGLE ANGLE="0">  <FRAMES TEXTUR="CarFront"/> </ANGLE>
//     <ANGLE ANGLE="90"> <FRAMES TEXTUR="CarSide"> <FRAME_PARAMS .../> </FRAMES> </ANGLE>
//     <LOAD_PARAMS FILE="data\car\car_%d_%d.png" START_ANGLE="180" INC_ANGLE="90"
//                  ANZ_ANGLES="2" ANZ_FRAMES="2"/>
//   </ANIMATION_2D>
//
// "ANGLE" elements list their frames as "FRAMES" entries, whose textures are
// looked for among the library's and the device interface's textures (not
// the animation's own, which serve only its top-level "FRAMES"). A
// "LOAD_PARAMS" element makes a series of sets from numbered image files:
// set j has the angle START_ANGLE + j x INC_ANGLE and one texture per file
// number t, named by the pattern "FILE" with the angle (truncated) and t; a
// pattern that does not take exactly two integers (%d, %i, %u, %o, %x, %X),
// or a name of 1024 characters or more, is refused with a log line, and so
// is a series of more than 4096 files (angles times files). A set that ends
// up without a frame is left out.
//
// Without an "ANGLE" attribute the animation shows its top-level frames;
// a clone of it always shows the set nearest to its angle.

#include <vector>

#include <graphics/Texture2DAnimation.h>
#include <graphics/TextureContext.h>

namespace Zelvo {

struct FrameGrid;

struct AnimationFrameSet {
  std::vector<AnimationFrame> frames;
  float angle = 0.0f;  // degrees
};

class Texture2DAnimation360 : public Texture2DAnimation {
 public:
  Texture2DAnimation360(const XMLNode& node, const AnimationTextureSources& sources);
  // The base part as a plain animation copies it, then every set; shows
  // the set nearest to the source's angle.
  Texture2DAnimation360(const Texture2DAnimation360& other);
  ~Texture2DAnimation360() override;

  Texture2DAnimation360* clone() const override;

  // Brings the angle into [0, 360) and shows the set nearest to it (the
  // first of equally near ones; no wrapping, so 350 and 10 are 340 apart).
  // Position, speed, play type, playing and reversed state stay.
  void setAngle(const float& angle);

  float getAngle() const { return angle_; }
  const std::vector<AnimationFrameSet>& getFrameSets() const { return frameSets_; }
  // The set shown; null when none is.
  const AnimationFrameSet* getCurrentSet() const;

 private:
  void readAngleSet(const XMLNode& element, const AnimationTextureSources& sources);
  // The files' textures are made with the context of the sources' device
  // textures.
  void readLoadParams(const XMLNode& element, const TextureContext& context);
  bool acceptsPattern(const std::wstring& pattern) const;
  void loadFileFrames(const TextureContext& context, const std::wstring& name,
                      const FrameGrid& grid, AnimationFrameSet& set) const;

  std::vector<AnimationFrameSet> frameSets_;
  float angle_ = 0.0f;
  int currentSet_ = -1;  // index into frameSets_
};

}  // namespace Zelvo
