/*
 * Implements what the kinds of script event share: reading the common keys, finding target objects
 * and running one event from another. runCheck and runExecute open a CallDepth, which counts the
 * call in variables shared by all events and refuses it once a bound has been passed. Those
 * counters are plain variables without a lock, so event calls belong on one thread. The read
 * helpers serve the constructors, and selectTargets turns the stored mode, mask and names into
 * objects at the time of the run.
 */
#include "game/script/TimeEvent.h"

#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <game/objects/TimeEventParams.h>
#include <game/objects/TimeRenderObject.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/script/TimeEventManager.h>
#include <platform/crt/NumberText.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

namespace {

// The chain of event calls now running: how deeply they nest, how many ran
// since it started, and whether it hit a bound (then every further call is
// refused until the chain has unwound).
int callDepth = 0;
long chainCalls = 0;
bool chainStopped = false;

// Runs at most once per chain, as CallDepth returns early when chainStopped is set; that keeps the
// log to one line.
void stopChain(const TimeEvent& event, const std::wstring& why) {
  chainStopped = true;
  Zelvo::globalLog().write(Zelvo::LogLevel::Normal, Zelvo::LogType::Error,
                           L"TimeEvent: event \"" + event.getName() + L"\" " + why +
                               L"; the chain of calls is stopped\n");
}

// One call of the chain; `allowed` says whether it may run.
class CallDepth {
 public:
  // Counts before looking at chainStopped, because the destructor lowers callDepth for refused
  // calls too.
  explicit CallDepth(const TimeEvent& event) {
    ++callDepth;
    ++chainCalls;
    if (chainStopped) {
      return;
    }
    // The 64th nested call still runs and the 65th is refused; likewise the 100000th call of a
    // chain runs and the next one is refused.
    if (callDepth > TimeEvent::kMaxCallDepth) {
      stopChain(event, L"nests calls deeper than " + std::to_wstring(TimeEvent::kMaxCallDepth));
    } else if (chainCalls > TimeEvent::kMaxChainCalls) {
      stopChain(event, L"makes its chain run more than " +
                           std::to_wstring(TimeEvent::kMaxChainCalls) + L" events");
    }
  }
  ~CallDepth() {
    // The outermost call resets the chain. Until then, events already running go on, but each
    // further call they make answers false.
    if (--callDepth == 0) {
      chainCalls = 0;
      chainStopped = false;
    }
  }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;

  bool allowed() const { return !chainStopped; }
};

}  // namespace

TimeEvent::TimeEvent(const Zelvo::XMLNode& node)
    : NamedObject(&node), registry(*TimeEventManager::getInstance()) {
  if (const Zelvo::XMLAttribute* mask = node.getAttribute(L"PARAMS_TO_USE")) {
    // The rightmost digit is bit 0: "110" reads as 6 and picks PARAM_1 and PARAM_2. Without the
    // key the mask stays 0 and picks none.
    paramsToUse_ = mask->getUIntInBase(2);
  }
  objectList_ = readChildNames(node, L"OBJECT_LIST");
  readShort(node, L"OBJECT_MODE", objectMode_);
  readAttribute(node, L"TYPE", type_);
}

bool TimeEvent::check(const TimeEventParams&) {
  return true;
}

bool TimeEvent::execute(const TimeEventParams&) {
  return true;
}

void TimeEvent::update(const double&) {}

bool TimeEvent::runCheck(TimeEvent& event, const TimeEventParams& params) {
  const CallDepth depth(event);
  if (!depth.allowed()) {
    return false;
  }
  // Keeps the event alive if its own run takes it out of the registry. Declared after depth, so it
  // is let go before the call stops counting.
  const Zelvo::Retained<TimeEvent> held(&event);
  return event.check(params);
}

bool TimeEvent::runExecute(TimeEvent& event, const TimeEventParams& params) {
  const CallDepth depth(event);
  if (!depth.allowed()) {
    return false;
  }
  const Zelvo::Retained<TimeEvent> held(&event);
  return event.execute(params);
}

// The pointers returned carry no reference. A caller whose run may release objects has to wrap
// them in TimeEventTargets first.
std::vector<TimeRenderObject*> TimeEvent::selectTargets(const TimeEventParams& params,
                                                        std::int16_t mode, std::uint32_t mask,
                                                        const std::vector<std::wstring>* names) {
  std::vector<TimeRenderObject*> targets;
  if (mode & 2) {
    // Bit 31 of the mask is not looked at.
    for (int i = 0; i <= 30; ++i) {
      if (mask & (1u << i)) {
        if (TimeRenderObject* object = params.getObject(L"PARAM_" + std::to_wstring(i))) {
          targets.push_back(object);
        }
      }
    }
  }
  if (mode & 4) {
    if (TimeRenderObject* source = params.getObject(L"SRC")) {
      targets.push_back(source);
    }
  }
  // A null names list is allowed and simply adds nothing for mode 1.
  if ((mode & 1) && names) {
    TimeRenderObjectManager& objects = *TimeRenderObjectManager::getInstance();
    for (const std::wstring& name : *names) {
      if (TimeRenderObject* object = objects.findObject(name)) {
        targets.push_back(object);
      }
    }
  }
  return targets;
}

std::vector<TimeRenderObject*> TimeEvent::selectTargets(const TimeEventParams& params) const {
  return selectTargets(params, objectMode_, paramsToUse_, &objectList_);
}

std::wstring TimeEvent::joinTargetNames(const TimeEventParams& params) const {
  std::wstring joined;
  for (const TimeRenderObject* target : selectTargets(params)) {
    joined += target->getName();
  }
  return joined;
}

TimeEvent* TimeEvent::findEvent(const std::wstring& name) const {
  return registry.findEvent(name);
}

std::vector<std::wstring> TimeEvent::readNames(const Zelvo::XMLNode& node) {
  std::vector<std::wstring> names;
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    names.push_back(node.getProperty(i)->getValue());
  }
  return names;
}

std::vector<std::wstring> TimeEvent::readChildNames(const Zelvo::XMLNode& node,
                                                    const std::wstring& child) {
  const Zelvo::XMLNode* list = node.getChild(child);
  return list ? readNames(*list) : std::vector<std::wstring>{};
}

std::optional<std::vector<std::wstring>> TimeEvent::readOptionalChildNames(
    const Zelvo::XMLNode& node, const std::wstring& child) {
  const Zelvo::XMLNode* list = node.getChild(child);
  if (!list) {
    return std::nullopt;
  }
  return readNames(*list);
}

std::vector<std::pair<std::wstring, std::wstring>> TimeEvent::readNamePairs(
    const Zelvo::XMLNode& node) {
  const std::vector<std::wstring> names = readNames(node);
  std::vector<std::pair<std::wstring, std::wstring>> pairs;
  // Written as i + 1 < size because size - 1 would wrap around for an empty list. Five texts give
  // two pairs.
  for (std::size_t i = 0; i + 1 < names.size(); i += 2) {
    pairs.emplace_back(names[i], names[i + 1]);
  }
  return pairs;
}

bool TimeEvent::readRange(const Zelvo::XMLNode& node, const std::wstring& key, double& min,
                          double& max) {
  const Zelvo::XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return false;
  }
  const std::wstring_view text = attribute->getValue();
  std::size_t used = 0;
  min = platform::crt::parseDouble(text, &used);
  std::size_t usedMax = 0;
  // Reads on from where the first number ended: "2 5" leaves " 5" and sets max to 5, while "3"
  // leaves nothing, so max becomes 3. If no number is found at all, used is 0, the same text is
  // tried again and max falls back to min; the answer is still true, as the attribute exists.
  const double second = platform::crt::parseDouble(text.substr(used), &usedMax);
  max = usedMax > 0 ? second : min;
  return true;
}

bool TimeEvent::readRange(const Zelvo::XMLNode& node, const std::wstring& key, std::uint32_t& min,
                          std::uint32_t& max) {
  const Zelvo::XMLAttribute* attribute = node.getAttribute(key);
  if (!attribute) {
    return false;
  }
  const std::wstring_view text = attribute->getValue();
  std::size_t used = 0;
  min = platform::crt::parseUInt32(text, 10, &used);
  std::size_t usedMax = 0;
  const std::uint32_t second = platform::crt::parseUInt32(text.substr(used), 10, &usedMax);
  max = usedMax > 0 ? second : min;
  return true;
}

double TimeEvent::randomFraction() {
  // The divisor is a double because an integer division would give 0 for all draws but the
  // highest.
  return platform::crt::rand() / static_cast<double>(platform::crt::kRandMax);
}

double TimeEvent::drawBetween(double min, double max) {
  // With min 20, max 10 and a fraction of 0.25 the result is 17.5. Equal bounds still take one
  // number from the generator, which shifts the draws that follow.
  return min + randomFraction() * (max - min);
}

bool TimeEvent::readShort(const Zelvo::XMLNode& node, const std::wstring& key,
                          std::int16_t& field) {
  int value = 0;
  if (!readAttribute(node, key, value)) {
    return false;
  }
  // Keeps the low 16 bits, so 65537 is stored as 1. A missing key returns earlier and leaves the
  // caller's default in place.
  field = static_cast<std::int16_t>(value);
  return true;
}

}  // namespace TimeManagement
