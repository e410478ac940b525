#pragma once
// The level objects' warnings about their files, one line each in the
// program-wide log.

#include <string>

namespace TimeManagement {

void logObjectsWarning(const std::wstring& text);

}  // namespace TimeManagement
