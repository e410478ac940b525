#pragma once
// The "ANIMATIONEN" elements of a level file: each names an animation
// library file ("FILE"), which is read into the program's animation
// library; elements without "FILE", and files that cannot be read, add
// nothing.

namespace Zelvo {
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

void loadAnimationLibraries(const Zelvo::XMLNode& root);

}  // namespace TimeManagement
