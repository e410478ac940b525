#pragma once
// One "ACCEPTS" record of a combination object: which items it takes, how
// many it needs and holds, where they go and what runs when one is taken.
//
//   <ACCEPTS MIN_ANZ="1" MAX_ANZ="-1" EBENE="5" GOAL="Links" EVENT="..." INC_ANZ="1"
//            AUTOCREATE="0" AUTOCREATE_ON_COUNT="2" AUTOCREATE_NAME="..." IGNORE_THIS="0"
//            COMB_EVENT="...">
//     <ACCEPT NAME_ACCEPT="Brief" NAME_CREATE="BriefGestempelt" NAME_TO_REMOVE="..."
//     NAME_TO_NOTE="..."/>
//   </ACCEPTS>
//
// Counts are unsigned: "-1" is the largest value (no limit).

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Zelvo {
class XMLNode;
}  // namespace Zelvo

namespace TimeManagement {

struct TimeAcceptName {
  explicit TimeAcceptName(const Zelvo::XMLNode& node);

  std::wstring acceptName;
  std::wstring createName;  // the template that replaces the taken item
  bool create = false;
  std::wstring removeName;  // booked out of the spawn recipes on a replacement
  std::wstring noteName;    // booked in
};

struct TimeAcceptRule {
  explicit TimeAcceptRule(const Zelvo::XMLNode& node);

  // The item name is one of the accepted names, or the automatic part's.
  bool takes(const std::wstring& itemName) const;
  // The entry of exactly that accepted name, or null.
  const TimeAcceptName* findName(const std::wstring& itemName) const;
  bool counts() const { return incCount && !ignoreThis; }

  std::uint32_t maxCount = 0xFFFFFFFFu;
  std::uint32_t count = 0;
  std::uint32_t minCount = 1;
  std::optional<float> ebene;
  std::wstring goal;
  std::wstring event;
  bool incCount = true;
  bool autoCreate = false;
  std::uint32_t autoCreateOnCount = 2;
  std::wstring autoCreateName;
  bool ignoreThis = false;
  std::wstring combEvent;
  bool combFirstDone = false;
  std::vector<TimeAcceptName> names;
};

}  // namespace TimeManagement
