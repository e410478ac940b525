#pragma once
// Labels of the help texts that are kept as high as their text inside a
// scroll panel: the heights they are fitted with, and the layout that
// follows a fit.

namespace Zelvo {
class GUILabel;
class GUIWindow;
}  // namespace Zelvo

namespace TimeManagement {

// The height of the window on the screen (0 until it was laid out).
float screenHeight(const Zelvo::GUIWindow& window);
// The height the label's text takes.
float textHeight(Zelvo::GUILabel& label);
// Relays out a fitted label, its parent and the scroll panel around them.
void relayoutFittedLabel(Zelvo::GUILabel& label);

}  // namespace TimeManagement
