/*
 * Answers with one fixed permutation name and ignores the quality.
 */
#include "scene/objects/ReflektionObjekt.h"

namespace Zelvo {

const wchar_t* ReflektionObjekt::waterPermutation(MyQuality /*quality*/) const {
  return L"RenderReflection";
}

}  // namespace Zelvo
