#pragma once
// One named event of the level script, read from an "EVENT" element of the
// level's events file. Each kind is a condition (check), an action
// (execute) or both; the base answers true to both and does nothing, which
// is also what a missing or unknown "TYPE" gives.
//
// Common keys of every kind:
//   NAME           the name the registry finds the event by
//   TYPE           the kind's word, as read
//   PARAMS_TO_USE  digits 0/1 read in base 2: which "PARAM_<i>" objects of
//                  the bundle are targets ("101": PARAM_0 and PARAM_2)
//   OBJECT_MODE    where targets come from, bits: 2 the PARAM_<i> objects,
//                  4 the bundle's "SRC", 1 the level objects named in
//                  the child "OBJECT_LIST" (free texts)
//
// Events that run other events do so through runCheck and runExecute, which
// hold the event for the call and bound the chain of calls: a script whose
// events reach themselves again, or fan out into more calls than any level
// makes, stops at the bound with a log line instead of exhausting the stack
// or running for ever.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class TimeEventManager;
class TimeEventParams;
class TimeRenderObject;

// Targets of one run, each held by a reference while the run lasts (a run
// may reach a level load, which releases the level's objects).
using TimeEventTargets = Zelvo::RetainedSnapshot<TimeRenderObject>;

class TimeEvent : public Zelvo::NamedObject {
 public:
  // How deeply event calls may nest, and how many events one chain of calls
  // may run (events that each run several others multiply), before the
  // chain is stopped.
  static constexpr int kMaxCallDepth = 64;
  static constexpr long kMaxChainCalls = 100000;

  explicit TimeEvent(const Zelvo::XMLNode& node);

  // The condition; the base holds.
  virtual bool check(const TimeEventParams& params);
  // The action; the base does nothing and answers true.
  virtual bool execute(const TimeEventParams& params);
  // Advances the event by one level step; the base does nothing.
  virtual void update(const double& stepSeconds);

  // check / execute one call deeper, with a reference held on the event.
  // Past either bound nothing runs and the answer is false: the first
  // refusal is logged and every further call of the same chain is refused
  // until it has unwound.
  static bool runCheck(TimeEvent& event, const TimeEventParams& params);
  static bool runExecute(TimeEvent& event, const TimeEventParams& params);

  // The objects the bundle and `names` give for `mode` and `mask`, in this
  // order: PARAM_0..PARAM_30 (mode 2, mask bits 0..30), "SRC" (mode 4), the
  // level objects of `names` (mode 1). Missing ones are skipped; an object
  // given twice is in the list twice.
  static std::vector<TimeRenderObject*> selectTargets(const TimeEventParams& params,
                                                      std::int16_t mode, std::uint32_t mask,
                                                      const std::vector<std::wstring>* names);

  // "min" or "min max": both bounds; a single value sets both. False, and
  // the bounds untouched, without the attribute.
  static bool readRange(const Zelvo::XMLNode& node, const std::wstring& key, double& min,
                        double& max);
  static bool readRange(const Zelvo::XMLNode& node, const std::wstring& key, std::uint32_t& min,
                        std::uint32_t& max);
  // rand() / 32767 of the C runtime's generator: 0 to 1, both included.
  static double randomFraction();
  // min + randomFraction() * (max - min); a max below min is not reordered.
  static double drawBetween(double min, double max);

  const std::wstring& getType() const { return type_; }
  std::int16_t getObjectMode() const { return objectMode_; }
  std::uint32_t getParamsToUse() const { return paramsToUse_; }
  const std::vector<std::wstring>& getObjectList() const { return objectList_; }

 protected:
  // The targets by the event's own keys.
  std::vector<TimeRenderObject*> selectTargets(const TimeEventParams& params) const;

  // The names of the targets, in order, with nothing between them.
  std::wstring joinTargetNames(const TimeEventParams& params) const;

  // The registered event of that name; null when there is none.
  TimeEvent* findEvent(const std::wstring& name) const;

  // The free texts of `node`, in order.
  static std::vector<std::wstring> readNames(const Zelvo::XMLNode& node);
  // The free texts of the first child `child`; none without such a child.
  static std::vector<std::wstring> readChildNames(const Zelvo::XMLNode& node,
                                                  const std::wstring& child);
  // The same, telling a missing child from an empty one.
  static std::optional<std::vector<std::wstring>> readOptionalChildNames(const Zelvo::XMLNode& node,
                                                                         const std::wstring& child);
  // The free texts of `node` two at a time; a last unpaired text is dropped.
  static std::vector<std::pair<std::wstring, std::wstring>> readNamePairs(
      const Zelvo::XMLNode& node);
  // An integer key stored in 16 bits, as the kinds' mode keys are.
  static bool readShort(const Zelvo::XMLNode& node, const std::wstring& key, std::int16_t& field);

  TimeEventManager& registry;

 private:
  std::uint32_t paramsToUse_ = 0;
  std::int16_t objectMode_ = 0;
  std::vector<std::wstring> objectList_;
  std::wstring type_;
};

}  // namespace TimeManagement
