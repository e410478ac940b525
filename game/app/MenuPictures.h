#pragma once
// The pictures a menu shows as soon as it comes on, decoded ahead of its
// first frame: so that the start can decode them while it waits anyway.

namespace Zelvo {
class GUIMenuN;
}  // namespace Zelvo

namespace TimeManagement {

// Decodes the textures that the menu's linked windows and their
// descendants draw while nothing is pressed (normal, mark, shape and
// background layers, the disabled layer of a disabled window) where they
// still wait for their first use.
void decodeMenuPictures(const Zelvo::GUIMenuN& menu);

}  // namespace TimeManagement
