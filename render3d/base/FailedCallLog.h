#pragma once
// The one form in which the 3D pipeline reports a platform call that
// failed: an error line of the program-wide log,
//   " Zelvo::RenderPassShadow::createRenderToTexture Line: 120 <call> failed!"
// The caller then steps its quality down or stays without the resource.

namespace Zelvo {

void logFailedCall(const wchar_t* method, int line, const wchar_t* call);

}  // namespace Zelvo
