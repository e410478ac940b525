#pragma once
// A registry of named objects: one entry per exact, case-sensitive name,
// holding one reference on its object, or nothing (an empty entry, made by
// getEntry for a name no object holds yet). It follows each object's destroyed
// signal (the entry goes, without a release) and its name-changed signal
// (the entry moves to the new name when that is free), and logs every
// change to the program-wide log.
//
// addObject's `adopt` says whose reference the registry holds: with adopt
// it takes over the caller's (a fresh object is added so, and a refused
// fresh object is destroyed); without, it takes one of its own.

#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include <core/ConsoleCommandReceiver.h>
#include <core/GlobalLogger.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {

template <class ObjectPointer>
class MySingleObjektManager : public ConsoleCommandReceiver {
  using Object = std::remove_pointer_t<ObjectPointer>;

 public:
  MySingleObjektManager() = default;
  ~MySingleObjektManager() override { releaseEntries(); }

  virtual bool addObject(ObjectPointer object, bool adopt) {
    if (!object) {
      logLine(globalLog(), LogLevel::Normal, LogType::Error,
              {L"Kann NULL nicht in Liste aufnehmen"});
      return false;
    }
    const std::wstring& name = object->getName();
    ObjectPointer& entry = getEntry(name);
    if (entry) {
      logLine(globalLog(), LogLevel::Important, LogType::Error,
              {L"Objekt mit Namen \"", name, L"\" bereits in Liste"});
      if (adopt) {
        // The refused object's reference goes with this holder.
        const Retained<Object> refused = Retained<Object>::adopt(object);
      }
      return false;
    }
    entry = object;
    if (!adopt) {
      object->retain();
    }
    object->destroyed.connect(this, &MySingleObjektManager::onObjectDeleted);
    object->nameChanged.connect(this, &MySingleObjektManager::onObjectNameChanged);
    logLine(globalLog(), LogLevel::Detail, LogType::Information,
            {L"Objekt mit Namen \"", name, L"\" in Liste aufgenommen"});
    return true;
  }

  // Null when no object has that name.
  virtual ObjectPointer findObject(const std::wstring& name) {
    const auto found = entries_.find(name);
    return found != entries_.end() ? found->second : nullptr;
  }

  virtual bool removeObjectByName(const std::wstring& name) {
    const auto found = entries_.find(name);
    if (found == entries_.end()) {
      logLine(globalLog(), LogLevel::Normal, LogType::Error,
              {L"Kein Objekt namens \"", name, L"\" in Liste"});
      return false;
    }
    ObjectPointer object = found->second;
    entries_.erase(found);
    if (object) {
      letGo(object);
    }
    return true;
  }

  virtual bool removeObject(ObjectPointer object) {
    if (!object || !eraseEntryOf(object)) {
      return false;
    }
    letGo(object);
    return true;
  }

  virtual void clear() { releaseEntries(); }

  // Appends every object whose name contains `part` and answers how many
  // it appended. An empty text appends every entry, the empty ones as null.
  virtual std::int32_t findObjects(const std::wstring& part, std::vector<ObjectPointer>& out) {
    std::int32_t count = 0;
    for (const auto& [name, object] : entries_) {
      if (part.empty() || (object && name.find(part) != std::wstring::npos)) {
        out.push_back(object);
        ++count;
      }
    }
    return count;
  }

  // The entry of that name, made empty (null) when there is none yet.
  virtual ObjectPointer& getEntry(const std::wstring& name) { return entries_[name]; }

  // The object goes anyway: its entry goes without a release.
  virtual void onObjectDeleted(NamedObject* object) {
    if (!object || !eraseEntryOf(object)) {
      return;
    }
    logLine(globalLog(), LogLevel::Detail, LogType::Information,
            {L"Objekt \"", object->getName(), L"\" wurde gelöscht -> wird aus Liste gelöscht"});
  }

  virtual void onObjectNameChanged(NamedObject* object, const std::wstring& newName,
                                   const std::wstring& oldName) {
    const auto old = entries_.find(oldName);
    if (old == entries_.end() || old->second != object) {
      logLine(globalLog(), LogLevel::Important, LogType::Error,
              {L"Objekt \"", oldName, L"\" war nicht in Liste -> \"", newName,
               L"\" ist wird nicht eingefügt!"});
      return;
    }
    const auto taken = entries_.find(newName);
    if (taken != entries_.end() && taken->second) {
      logLine(
          globalLog(), LogLevel::Important, LogType::Error,
          {L"Objekt \"", oldName, L"\" wurde umbenannt in\"", newName,
           L"\" ist bereits in Liste -> wird weiterhin unter seinen alten Namen nutzbar sein!"});
      return;
    }
    ObjectPointer held = old->second;
    entries_.erase(old);
    entries_[newName] = held;
    logLine(globalLog(), LogLevel::Detail, LogType::Information,
            {L"Objekt \"", oldName, L"\" wurde erfolgreich in\"", newName,
             L"\"umbenannt und ist in Liste"});
  }

  const std::unordered_map<std::wstring, ObjectPointer>& getEntries() const { return entries_; }

  // Room for `count` more entries, so that adding many objects at once
  // does not grow the map step by step.
  void reserveEntries(std::size_t count) { entries_.reserve(entries_.size() + count); }

 private:
  // The entry under the object's name, else whichever holds it (an object
  // kept under its old name after a refused renaming). Taken as a named
  // object: a dying one is no more than that.
  bool eraseEntryOf(const NamedObject* object) {
    const auto byName = entries_.find(object->getName());
    if (byName != entries_.end() && byName->second == object) {
      entries_.erase(byName);
      return true;
    }
    for (auto entry = entries_.begin(); entry != entries_.end(); ++entry) {
      if (entry->second == object) {
        entries_.erase(entry);
        return true;
      }
    }
    return false;
  }

  void letGo(ObjectPointer object) {
    object->destroyed.disconnect(this);
    object->nameChanged.disconnect(this);
    const Retained<Object> leaving = Retained<Object>::adopt(object);
  }

  // Empties the map first, so that code a release reaches finds no entry
  // half gone.
  void releaseEntries() {
    std::unordered_map<std::wstring, ObjectPointer> dropped;
    dropped.swap(entries_);
    for (const auto& [name, object] : dropped) {
      if (object) {
        letGo(object);
      }
    }
  }

  std::unordered_map<std::wstring, ObjectPointer> entries_;
};

}  // namespace Zelvo
