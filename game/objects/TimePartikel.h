#pragma once
// One particle: a short-lived sprite that flies with its own velocity under
// a constant acceleration, turns, and runs through keyed colour and scale
// curves; it is over once both curves have run their course. Templates are
// read from the level's particle file (TimePartikelManager); emitters
// (TimePartikelEmitter) spawn clones of them, which live inside the emitter.
//
//   <PARTIKEL NAME="Puff" VORLAGE="Smoke" ANIMATION="PuffFrames" POSITION="0 0"
//             SPEED="0 -20" GRAVITATION="0 9" ROTATION="0" ROTATION_SPEED="90">
//     <COLOR COLOR="FFFFFFFF"/> <COLOR COLOR="00FFFFFF" TIME="1.5"/>
//     <SIZE SIZE="0.5"/> <SIZE SIZE="1 2" TIME="1.5"/>
//   </PARTIKEL>
//
// A key's "TIME" is the seconds from the key before to it. Lists of one
// number ("SIZE", "POSITION", "SPEED", "GRAVITATION") give both x and y.
// An animation the library does not have leaves the particle unseen; it
// still moves and ends.

#include <vector>

#include <core/MultiInterpolation.h>
#include <core/NamedObject.h>
#include <core/Retained.h>
#include <platform/d3dx9/D3DXColor.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class Texture2DAnimation;
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

struct TimeRenderContext;

class TimePartikel : public Zelvo::NamedObject {
 public:
  using ScaleCurve = Zelvo::MultiInterpolation<D3DXVECTOR2, float>;
  using ColourCurve = Zelvo::MultiInterpolation<D3DXCOLOR, float>;

  // `templates`: those read so far, for "VORLAGE" (the first of that name).
  TimePartikel(const Zelvo::XMLNode& node, const std::vector<TimePartikel*>& templates);
  TimePartikel(const TimePartikel& other);
  TimePartikel& operator=(const TimePartikel&) = delete;
  ~TimePartikel() override;

  // A copy with one reference for the caller.
  TimePartikel* clone() const;
  // Takes the other's curves, motion, tint, size and rotation factor and a
  // copy of its animation.
  void copyParticleFrom(const TimePartikel& other);

  void setPosition(const D3DXVECTOR2& position) { position_ = position; }
  void setVelocity(const D3DXVECTOR2& velocity) { velocity_ = velocity; }
  void setTint(const D3DXCOLOR& tint) { tint_ = tint; }
  void setSize(float size) { size_ = size; }
  void setRotationSpeedFactor(float factor) { rotationSpeedFactor_ = factor; }
  // How fast both curves run (1: as keyed).
  void setTimeFactor(float factor);
  void move(const D3DXVECTOR2& offset) { position_ += offset; }

  // One step of dt seconds: motion, turn, curves, animation.
  void update(double dt);
  // Both curves have reached their end (a curve without keys at once).
  bool isDead() const;
  // The current frame centred on the position, scaled, turned and coloured;
  // nothing without an animation.
  void draw(const TimeRenderContext& context) const;

  const D3DXVECTOR2& getPosition() const { return position_; }
  const D3DXVECTOR2& getVelocity() const { return velocity_; }
  const D3DXVECTOR2& getGravitation() const { return gravitation_; }
  float getRotation() const { return rotation_; }
  const D3DXCOLOR& getTint() const { return tint_; }
  float getSize() const { return size_; }
  float getRotationSpeedFactor() const { return rotationSpeedFactor_; }
  float getTimeFactor() const { return scaleKeys_.speed; }
  // The curves' present values (times size and tint).
  D3DXVECTOR2 getScale() const;
  D3DXCOLOR getColour() const;
  const ScaleCurve& getScaleKeys() const { return scaleKeys_; }
  const ColourCurve& getColourKeys() const { return colourKeys_; }
  Zelvo::Texture2DAnimation* getAnimation() const { return animation_.get(); }

 private:
  void readKeys(const Zelvo::XMLNode& node);
  void readMotion(const Zelvo::XMLNode& node);

  D3DXVECTOR2 position_{0.0f, 0.0f};
  D3DXVECTOR2 velocity_{0.0f, 0.0f};
  D3DXVECTOR2 gravitation_{0.0f, 9.0f};
  float rotation_ = 0.0f;       // degrees
  float rotationSpeed_ = 0.0f;  // degrees per second
  D3DXCOLOR tint_{1.0f, 1.0f, 1.0f, 1.0f};
  float size_ = 1.0f;
  float rotationSpeedFactor_ = 1.0f;
  Zelvo::Retained<Zelvo::Texture2DAnimation> animation_;  // or null
  ScaleCurve scaleKeys_;
  ColourCurve colourKeys_;
};

}  // namespace TimeManagement
