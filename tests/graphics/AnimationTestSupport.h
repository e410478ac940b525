#pragma once
// What the animation tests share: the texture fixture (device started, the
// grid image at "data\textures\grid.png"), animations built from node text
// and held by one reference, frames told apart by their grid cell, and a
// recorder of an animation's four signals.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "TextureTestSupport.h"
#include <core/XMLNode.h>
#include <graphics/Texture2D.h>
#include <graphics/Texture2DAnimation.h>
#include <graphics/Texture2DAnimationManager.h>

namespace animation_test {

struct Release {
  void operator()(Zelvo::NamedObject* object) const { object->release(); }
};
template <class Animation = Zelvo::Texture2DAnimation>
using Held = std::unique_ptr<Animation, Release>;

// The grid image as the texture "Sheet".
inline const std::wstring kSheetTextures =
    L"<TEXTURES><TEXTUR2D NAME=\"Sheet\"><FILE FILENAME=\"data\\textures\\grid.png\"/>"
    L"</TEXTUR2D></TEXTURES>";

// Frames of 16 x 16 texels cut from "Sheet" four to a row, so that frame k
// shows cell k.
inline std::wstring sheetFrames(int count) {
  return L"<FRAMES TEXTUR=\"Sheet\"><FRAME_PARAMS ANZ_FRAMES=\"" + std::to_wstring(count) +
         L"\" SPALTEN=\"4\" RECT_START=\"0 0 16 16\"/></FRAMES>";
}

// An animation of `frames` cells of its own "Sheet", with further
// attributes of the "ANIMATION_2D" element.
inline std::wstring sheetAnimation(int frames, const std::wstring& attributes = L"") {
  return L"<ANIMATION_2D NAME=\"Anim\" " + attributes + L">" + kSheetTextures +
         sheetFrames(frames) + L"</ANIMATION_2D>";
}

template <class Animation = Zelvo::Texture2DAnimation>
Held<Animation> build(const std::wstring& text) {
  return Held<Animation>(
      new Animation(texture_test::parse(text),
                    Zelvo::Texture2DAnimationManager::getInstance()->getTextureSources()));
}

// The grid cell a 16 x 16 frame shows (row by row, four to a row); -1 for
// the empty frame.
inline int cellOf(const Zelvo::AnimationFrame* frame) {
  if (!frame || !frame->texture) {
    return -1;
  }
  return frame->rect.left / 16 + 4 * (frame->rect.top / 16);
}

inline std::string rectText(const RECT& r) {
  return std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) +
         " " + std::to_string(r.bottom);
}

inline std::vector<std::string> frameRects(const Zelvo::Texture2DAnimation& animation) {
  std::vector<std::string> rects;
  for (unsigned int i = 0; i < animation.getFrameCount(); ++i) {
    rects.push_back(rectText(animation.getFrame(i)->rect));
  }
  return rects;
}

// The animation's signals as words, in the order they came.
struct SignalRecorder : sigslot::has_slots<> {
  void listenTo(Zelvo::Texture2DAnimation& animation) {
    animation.stopped.connect(this, &SignalRecorder::onStopped);
    animation.started.connect(this, &SignalRecorder::onStarted);
    animation.rewound.connect(this, &SignalRecorder::onRewound);
    animation.outOfRange.connect(this, &SignalRecorder::onOutOfRange);
  }
  void onStopped(Zelvo::Texture2DAnimation&) { add("stopped"); }
  void onStarted(Zelvo::Texture2DAnimation&) { add("started"); }
  void onRewound(Zelvo::Texture2DAnimation&) { add("rewound"); }
  void onOutOfRange(Zelvo::Texture2DAnimation&) { add("outOfRange"); }
  void add(const std::string& word) { text += (text.empty() ? "" : " ") + word; }
  std::string take() { return std::exchange(text, std::string()); }

  std::string text;
};

}  // namespace animation_test
