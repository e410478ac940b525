#pragma once
// A frame animation: an ordered list of frames (a rectangle of a texture
// each) played at a speed in frames per second, as a loop, once, or
// forwards and then backwards.
//
// Users take a prototype from the animation library, play a clone of it
// (so that each has its own position and play state), advance it once per
// update step and draw its current frame:
//
//   Texture2DAnimation* walk =
//       Texture2DAnimationManager::getInstance()->getAnimation(L"Walk")->clone();
//   walk->outOfRange.connect(this, &Figure::onAnimationLoop);
//   walk->play();
//   ...each update step:  walk->update(seconds);
//   ...each render step:
//   const AnimationFrame* frame = walk->getCurrentFrame();   // never null
//   sprite.draw(frame->texture, &frame->rect, placement, SDP_SCALE, SDP_SCALE, colour);
//   ...
//   walk->release();
//
// The position counts frames and is never wrapped: a loop's position keeps
// growing (or, at a negative speed, falling) and the frame shown is derived
// from it at each query. A ONCE animation holds its position at its end
// frame and keeps playing there; nothing stops an animation by itself.
//
// Built from an "ANIMATION_2D" element of an animation library:
//
//   <ANIMATION_2D NAME="Walk" ANIMSPEED="12" PLAY_TYPE="ONCE FORWARD_BACKWARD" PLAY="1">
//     <TEXTURES> ...texture definitions for this animation alone... </TEXTURES>
//     <FRAMES TEXTUR="WalkSheet">
//       <FRAME_PARAMS ANZ_FRAMES="8" SPALTEN="4" RECT_START="0 0 64 64"/>
//     </FRAMES>
//     <FRAMES TEXTUR="Standing"/>                  (one frame: the whole texture)
//   </ANIMATION_2D>
//
// A "FRAMES" texture is looked for among the animation's own textures
// ("TEXTURES", "TEXTURE_FILE"), then the library's, then the device
// interface's.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <core/NamedObject.h>
#include <core/sigslot.h>
#include <graphics/AnimationFrame.h>

namespace Zelvo {

class TextureManager;
class XMLNode;

// Where an animation being built looks for the textures its frames name
// that it does not load itself: the animation library's, then the
// device's. The library hands them to the animations it makes.
struct AnimationTextureSources {
  TextureManager& library;
  TextureManager& device;
};

class Texture2DAnimation : public NamedObject {
 public:
  // Bits of the play type; 0 is a plain forward loop.
  static constexpr std::uint32_t FORWARD_BACKWARD = 1;  // forwards, then backwards
  static constexpr std::uint32_t ONCE = 2;              // held at the ends

  Texture2DAnimation(const XMLNode& node, const AnimationTextureSources& sources);
  // Name, play type, speed, position, play and reversed state and frames
  // (each texture gets one more reference); nobody listens to the copy.
  Texture2DAnimation(const Texture2DAnimation& other);
  Texture2DAnimation& operator=(const Texture2DAnimation&) = delete;
  ~Texture2DAnimation() override;

  // Appends "PLAY", "SPEED", "PLAYTYPE" and "FRAME" to `node`.
  virtual void saveState(XMLNode& node);
  // Takes those of the four that `node` has; "PLAY" sets the flag without
  // a signal.
  virtual void loadState(const XMLNode& node);
  // A copy with one reference for the caller.
  virtual Texture2DAnimation* clone() const;
  // Moves the position by speed x dt while playing.
  virtual void update(const double& dt);
  // The frame the position shows, or the empty frame; never null.
  virtual const AnimationFrame* getCurrentFrame() const;
  // Null when index is not below the frame count.
  virtual const AnimationFrame* getFrame(const unsigned int& index) const;
  virtual unsigned int getFrameCount() const;

  // The frame the position shows; the frame count itself (past the last
  // frame: the empty frame) only for a ONCE position put beyond its end
  // by loadState.
  unsigned int getCurrentFrameIndex() const;

  void play();
  void stop();
  void rewind();
  // To the last frame (with FORWARD_BACKWARD: the end of the way back).
  void rewindToEnd();
  void setSpeed(const float& speed);
  void setPosition(const float& position);
  void toggleReverse();
  void setReverse(const bool& reverse);

  std::uint32_t getPlayType() const { return playType_; }
  float getSpeed() const { return speed_; }
  float getPosition() const { return position_; }
  bool isPlaying() const { return playing_; }
  bool isReversed() const { return reversed_; }

  sigslot::signal1<Texture2DAnimation&> stopped;
  sigslot::signal1<Texture2DAnimation&> started;
  sigslot::signal1<Texture2DAnimation&> rewound;
  // The position left the frames (below 0, or at or past the end), at each
  // update while it stays outside.
  sigslot::signal1<Texture2DAnimation&> outOfRange;

 protected:
  // Appends the frames of one "FRAMES" element, with its texture looked up
  // in `own` (may be null), then in the library's, then in the device's
  // textures of `sources`. Logs and adds nothing when there is no such
  // texture.
  void readFrames(const XMLNode& entry, TextureManager* own, const AnimationTextureSources& sources,
                  std::vector<AnimationFrame>& out);
  // Logs " Animation: <name><what>" as an error to the program-wide log.
  void logError(std::wstring_view what) const;

  std::vector<AnimationFrame> frames_;

 private:
  void readPlayType(const XMLNode& node);
  void loadOwnTextures(const XMLNode& node, TextureManager& own);
  // The frames, or twice the frames with FORWARD_BACKWARD.
  float span() const;

  AnimationFrame emptyFrame_;
  std::uint32_t playType_ = 0;
  float speed_ = 20.0f;
  float position_ = 0.0f;
  bool playing_ = false;
  bool reversed_ = false;
};

}  // namespace Zelvo
