#pragma once
// One "PATH_CONNECTION" of a path: the path part named "PATH" joins the
// vertices named "V1" (the part's end A) and "V2" (its end B).
//
//   <PATH_CONNECTION V1="Tor" V2="Lager" PATH="Gang"/>
//
// The part and the two vertices are found when the path starts; none of
// them is held by the record.

#include <string>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimePathPart;
class TimePathVertex;

struct TimePathConnection {
  explicit TimePathConnection(const Zelvo::XMLNode& node);

  std::wstring v1;
  std::wstring v2;
  std::wstring partName;
  TimePathPart* part = nullptr;  // null: the path has no part of that name
  TimePathVertex* vertex1 = nullptr;
  TimePathVertex* vertex2 = nullptr;
};

}  // namespace TimeManagement
