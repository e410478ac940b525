/*
 * Defines copying, moving and destruction here, where Texture2D is a complete type, because the
 * header only declares it and the holder has to count references on it.
 */
#include "graphics/AnimationFrame.h"

#include <graphics/Texture2D.h>

namespace Zelvo {

AnimationFrame::AnimationFrame(Texture2D* texture, const RECT& rect)
    : texture(texture), rect(rect) {}

AnimationFrame::AnimationFrame(const AnimationFrame& other) = default;
AnimationFrame::AnimationFrame(AnimationFrame&& other) noexcept = default;
AnimationFrame& AnimationFrame::operator=(const AnimationFrame& other) = default;
AnimationFrame& AnimationFrame::operator=(AnimationFrame&& other) noexcept = default;
AnimationFrame::~AnimationFrame() = default;

}  // namespace Zelvo
