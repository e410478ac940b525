#pragma once
// Names the player types (profiles, highscore entries) go into "profile.prf"
// as attribute values. The node file has no escapes: a double quote would
// end the value early and a '>' would end the whole tag, which cuts the name
// or swallows the entries after it. Such characters are stored as '_'.

#include <string>

namespace TimeManagement {

std::wstring storableName(std::wstring name);

}  // namespace TimeManagement
