#pragma once
// The matrix of a sprite placed in the plane: scaled about the origin by
// `scale`, turned by `rotation` radians about `centre`, then moved by
// `translation` (any of the three may be null: no scaling, the origin, no
// move), as D3DXMatrixTransformation2D builds it without a scaling centre
// or a scaling turn.
//
// That routine multiplies eight 4 x 4 matrices, mostly of zeros and ones,
// for every sprite drawn. Here the few products and sums that carry a
// value are done alone, in the same order, so every element is the same
// float (only the sign of a zero may differ, which no position drawn from
// the matrix shows): a sprite lands on the same pixels either way. Where an
// input or a result is not finite (a zero times an infinity gives NaN
// there), the general routine answers.

#include <platform/d3dx9/D3DXMatrix.h>
#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {

D3DXMATRIX spriteTransform2D(const D3DXVECTOR2* scale, const D3DXVECTOR2* centre, float rotation,
                             const D3DXVECTOR2* translation);

}  // namespace Zelvo
