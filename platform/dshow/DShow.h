#pragma once
// DirectShow for callers: the filter graph that plays a media file into a
// window (FFmpeg decodes it), made with
//
//   IGraphBuilder* graph = nullptr;
//   CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
//                    reinterpret_cast<void**>(&graph));
//
// Including this header puts the filter graph into the process's COM class
// table before the program starts, the way installing DirectShow registers
// it on a Windows machine.

#include <platform/dshow/DShowInterfaces.h>

namespace platform::dshow {

// Registers CLSID_FilterGraph; true once it is in the class table.
bool installFilterGraphClass();

inline const bool filterGraphClassInstalled = installFilterGraphClass();

}  // namespace platform::dshow
