#pragma once
// One "FLIESSBANDPART" record of a conveyor belt: which template part to
// clone, where it goes and how it joins its neighbours.
//
//   <FLIESSBANDPART NAME="a" NAME_TO_TAKE="Stueck" START="1" REVERSE="0" WELD="1"
//                   PREV_NAME="..." NEXT_NAME="..." POSITION="100 200"/>

#include <optional>
#include <string>

#include <platform/d3dx9/D3DXVector.h>

namespace Zelvo {
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

class TimeFliessbandPart;

struct TimeFliessbandInsert {
  // `colour`: the belt's "SET_COLOR" (empty: none).
  TimeFliessbandInsert(const Zelvo::XMLNode& node, std::wstring colour);

  // A clone of the template part, initialised, tinted, turned and placed;
  // null (and a log line) when the template is missing or no belt part.
  TimeFliessbandPart* createPart(const std::wstring& beltName) const;

  std::wstring name;
  std::wstring partTemplate;  // "NAME_TO_TAKE"
  bool start = false;
  bool reverse = false;
  bool weld = true;
  std::optional<std::wstring> nextName;
  std::optional<std::wstring> prevName;
  std::optional<D3DXVECTOR2> position;
  std::wstring colour;
};

}  // namespace TimeManagement
