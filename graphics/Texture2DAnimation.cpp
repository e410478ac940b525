/*
 * Turns XML frame entries into one list of frames and derives the frame to show from a float
 * position that time moves along it. The constructor fills the list first and applies reversal
 * after that, because reversing reorders the list itself. From then on update and setPosition move
 * the position, while getCurrentFrameIndex maps it to an index at each query, so looping and
 * turning back are worked out there and never stored. Signals are emitted in the middle of these
 * calls, so a slot can change the state that the rest of the call reads.
 */
#include "graphics/Texture2DAnimation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <graphics/FrameGrid.h>
#include <graphics/Texture2D.h>
#include <graphics/TextureManager.h>

namespace Zelvo {
namespace {

// The position truncated toward zero. A position is never wrapped, and one
// from a saved state may be anything, so it is saturated far inside the
// 64-bit range before the conversion, which would be undefined beyond it.
std::int64_t truncatedPosition(float position) {
  constexpr double kLimit = 1e15;
  // Clamping would pass NaN through, since its comparisons are all false, and converting it is
  // undefined.
  if (std::isnan(position)) {
    return 0;
  }
  return static_cast<std::int64_t>(std::clamp<double>(position, -kLimit, kLimit));
}

Texture2D* findIn(TextureManager* textures, const std::wstring& name) {
  return textures ? textures->getTexture2D(name) : nullptr;
}

}  // namespace

Texture2DAnimation::Texture2DAnimation(const XMLNode& node, const AnimationTextureSources& sources)
    : NamedObject(&node) {
  readAttribute(node, L"ANIMSPEED", speed_);
  readPlayType(node);
  // Textures of this animation alone; they live on through the frames that
  // show them.
  TextureManager own(sources.device.getContext());
  loadOwnTextures(node, own);
  for (const XMLNode& frames : childrenNamed(node, L"FRAMES")) {
    readFrames(frames, &own, sources, frames_);
  }
  if (frames_.empty()) {
    logError(L" no Frames assigned!");
  }
  // Needs the finished list: on an empty one, setReverse would set the flag and turn nothing
  // round.
  if (const XMLAttribute* reverse = node.getAttribute(L"REVERSE")) {
    setReverse(reverse->getBool());
  }
  // The started signal reaches nobody here, as no slot can be connected during construction.
  if (const XMLAttribute* playing = node.getAttribute(L"PLAY"); playing && playing->getBool()) {
    play();
  }
}

// The frames are copied in their present order, so the reversed flag must go with them, or the
// copy's next setReverse would judge the order wrongly.
Texture2DAnimation::Texture2DAnimation(const Texture2DAnimation& other)
    : NamedObject(other),
      frames_(other.frames_),
      playType_(other.playType_),
      speed_(other.speed_),
      position_(other.position_),
      playing_(other.playing_),
      reversed_(other.reversed_) {}

Texture2DAnimation::~Texture2DAnimation() = default;

void Texture2DAnimation::readPlayType(const XMLNode& node) {
  XMLAttribute* words = node.getAttribute(L"PLAY_TYPE");
  if (!words) {
    return;
  }
  const XMLValueList list = words->getValueList(L' ');
  for (unsigned int i = 0; i < list.size(); ++i) {
    // Words combine as bits, so "ONCE FORWARD_BACKWARD" gives 3; unknown words are skipped.
    const std::wstring& word = list.get(i)->getValue();
    if (word == L"ONCE") {
      playType_ |= ONCE;
    } else if (word == L"FORWARD_BACKWARD") {
      playType_ |= FORWARD_BACKWARD;
    }
  }
}

void Texture2DAnimation::loadOwnTextures(const XMLNode& node, TextureManager& own) {
  if (const XMLNode* definitions = node.getChild(L"TEXTURES")) {
    own.load(*definitions, kNoTextureSizeLimits);
  }
  if (const XMLAttribute* path = node.getAttribute(L"TEXTURE_FILE")) {
    XMLNode file;
    if (file.load(path->getValue(), 0)) {
      own.load(file, kNoTextureSizeLimits);
    }
  }
}

void Texture2DAnimation::readFrames(const XMLNode& entry, TextureManager* own,
                                    const AnimationTextureSources& sources,
                                    std::vector<AnimationFrame>& out) {
  Texture2D* texture = nullptr;
  if (const XMLAttribute* name = entry.getAttribute(L"TEXTUR")) {
    const std::wstring& wanted = name->getValue();
    texture = findIn(own, wanted);
    if (!texture) {
      texture = sources.library.getTexture2D(wanted);
    }
    if (!texture) {
      texture = sources.device.getTexture2D(wanted);
    }
  }
  if (!texture) {
    logError(L" no Texture assigned!");
    return;
  }
  FrameGrid::read(entry.getChild(L"FRAME_PARAMS"), texture->getRect()).cut(texture, out);
}

void Texture2DAnimation::logError(std::wstring_view what) const {
  std::wstring line = L" Animation: " + getName();
  line += what;
  line += L'\n';
  globalLog().write(LogLevel::Important, LogType::Error, line, true);
}

void Texture2DAnimation::saveState(XMLNode& node) {
  node.addAttribute(new XMLAttribute(L"PLAY", playing_));
  node.addAttribute(new XMLAttribute(L"SPEED", speed_));
  // Written as the number of the bits, unlike the words that readPlayType takes from "PLAY_TYPE".
  node.addAttribute(new XMLAttribute(L"PLAYTYPE", static_cast<unsigned int>(playType_)));
  node.addAttribute(new XMLAttribute(L"FRAME", position_));
}

void Texture2DAnimation::loadState(const XMLNode& node) {
  readAttribute(node, L"PLAY", playing_);
  readAttribute(node, L"SPEED", speed_);
  readAttribute(node, L"PLAYTYPE", playType_);
  // Taken over unchecked; getCurrentFrameIndex copes with values outside the frames.
  readAttribute(node, L"FRAME", position_);
}

Texture2DAnimation* Texture2DAnimation::clone() const {
  return new Texture2DAnimation(*this);
}

float Texture2DAnimation::span() const {
  const float count = static_cast<float>(frames_.size());
  return (playType_ & FORWARD_BACKWARD) ? 2.0f * count : count;
}

void Texture2DAnimation::update(const double& dt) {
  if (!playing_) {
    return;
  }
  // A slot of outOfRange may end the animation's last user (a level object
  // whose event removes it); the animation stays until the method is done.
  const Retained<Texture2DAnimation> keep(this);
  position_ = position_ + static_cast<float>(speed_ * dt);
  // Emitted before a ONCE position is held, so slots see how far it ran over. Play type, span and
  // position are read again afterwards because a slot may have changed them.
  if (position_ < 0.0f || position_ >= span()) {
    outOfRange.emit(*this);
  }
  if (!(playType_ & ONCE)) {
    return;
  }
  // Held one step inside the end it passed, so the end frame shows.
  const float end = span();
  if (position_ >= end) {
    // With 8 frames, 8.2 becomes 7, the last frame; with FORWARD_BACKWARD the span is 16 and 15
    // maps back to frame 0.
    position_ = end - 1.0f;
  } else if (position_ <= -end) {
    position_ = -(end - 1.0f);
  }
}

unsigned int Texture2DAnimation::getCurrentFrameIndex() const {
  const std::int64_t n = static_cast<std::int64_t>(frames_.size());
  // Without this, the remainders below would divide by zero and the closing loop would never end.
  if (n == 0) {
    return 0;
  }
  std::int64_t p = truncatedPosition(position_);
  const bool once = (playType_ & ONCE) != 0;
  const bool forwardBackward = (playType_ & FORWARD_BACKWARD) != 0;
  if (once && forwardBackward) {
    p = std::clamp(p, -2 * n, 2 * n);
    if (p >= n) {
      p = 2 * n - p - 1;
    }
  } else if (once) {
    // Bounds the closing loop to one pass; n itself stays n, which getCurrentFrame answers with
    // the empty frame.
    p = std::clamp(p, -n, n);
  } else if (forwardBackward) {
    p %= 2 * n;
    if (p >= n) {
      // Mirrors the way back: with 8 frames, positions 7 and 8 both show frame 7, 9 shows 6 and 15
      // shows 0.
      p = 2 * n - p - 1;
    }
  } else {
    p %= n;
  }
  // The remainder keeps the sign of the position, so in a plain loop of 8 frames -3 stays -3 and
  // becomes 5 here.
  while (p < 0) {
    p += n;
  }
  return static_cast<unsigned int>(p);
}

const AnimationFrame* Texture2DAnimation::getCurrentFrame() const {
  const AnimationFrame* frame = getFrame(getCurrentFrameIndex());
  return frame ? frame : &emptyFrame_;
}

// The pointer leads into the frame list, so it must not be kept past a change of that list, such
// as a new angle set in Texture2DAnimation360.
const AnimationFrame* Texture2DAnimation::getFrame(const unsigned int& index) const {
  return index < frames_.size() ? &frames_[index] : nullptr;
}

unsigned int Texture2DAnimation::getFrameCount() const {
  return static_cast<unsigned int>(frames_.size());
}

void Texture2DAnimation::play() {
  if (playing_) {
    return;
  }
  playing_ = true;
  started.emit(*this);
}

// Goes back to the start even when not playing, but signals only a real change, after the state is
// reset.
void Texture2DAnimation::stop() {
  const bool wasPlaying = playing_;
  playing_ = false;
  position_ = 0.0f;
  if (wasPlaying) {
    stopped.emit(*this);
  }
}

void Texture2DAnimation::rewind() {
  position_ = 0.0f;
  rewound.emit(*this);
}

void Texture2DAnimation::rewindToEnd() {
  // Converted before subtracting, because the unsigned size of an empty list would wrap round.
  const float last = static_cast<float>(frames_.size()) - 1.0f;
  position_ = (playType_ & FORWARD_BACKWARD) ? 2.0f * last : last;
}

void Texture2DAnimation::setSpeed(const float& speed) {
  speed_ = speed;
}

void Texture2DAnimation::setPosition(const float& position) {
  const Retained<Texture2DAnimation> keep(this);  // as in update
  position_ = position;
  // Unlike update, the end itself is still in range here.
  if (position < 0.0f || position > span()) {
    outOfRange.emit(*this);
  }
  if (!(playType_ & ONCE)) {
    return;
  }
  const float last = static_cast<float>(frames_.size()) - 1.0f;
  const float limit = (playType_ & FORWARD_BACKWARD) ? 2.0f * last : last;
  // Holds what a slot may have left in the position, not the argument. For 8 frames played once,
  // setting 8 emits nothing and still ends at 7.
  if (position_ > limit) {
    position_ = limit;
  }
  if (position_ < -limit) {
    position_ = -limit;
  }
}

// The position stays, so the picture jumps to the mirrored frame: position 2 of 8 now shows what
// was frame 5.
void Texture2DAnimation::toggleReverse() {
  reversed_ = !reversed_;
  std::reverse(frames_.begin(), frames_.end());
}

void Texture2DAnimation::setReverse(const bool& reverse) {
  // Compared with the present state, so asking twice for the same direction does not turn the list
  // back.
  if (reverse != reversed_) {
    std::reverse(frames_.begin(), frames_.end());
  }
  reversed_ = reverse;
}

}  // namespace Zelvo
