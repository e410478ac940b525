#pragma once
// The base of nearly every engine and game object: a name, a running id, an
// intrusive reference count and two signals through which registries and
// containers learn that the object goes away or changes its name.
//
// Sharing: a new object holds one reference, owned by its creator. A container
// calls retain when it stores the object and release when it drops it; the
// last release deletes the object, so shared objects live on the heap.
// Members and locals are destroyed by their owner instead; either way the
// destroyed signal fires first thing in the destructor.

#include <cstdint>
#include <string>

#include <core/sigslot.h>

namespace Zelvo {

class XMLNode;

class NamedObject : public sigslot::has_slots<sigslot::single_threaded> {
 public:
  // The id the next object will get; ids start at 0 and are never reused.
  static std::int32_t idCounter;

  explicit NamedObject(const std::wstring& name);
  // Named by the decimal text of its id ("0", "17").
  NamedObject();
  // Takes the name and a new id; the copy starts with one reference and with
  // signals nobody listens to.
  NamedObject(const NamedObject& other);
  // The name is the node's first "NAME" attribute, else the decimal id. A null
  // node counts as a node without "NAME".
  explicit NamedObject(const XMLNode* node);
  // Takes the other's name only: id, count and connections stay.
  NamedObject& operator=(const NamedObject& other);
  ~NamedObject() override;

  // Takes the node's "NAME" when it has one, quietly: no signal, no log line.
  virtual void load(const XMLNode* node);
  // Appends a "NAME" attribute, also when the node has one already.
  virtual void save(XMLNode* node);

  const std::wstring& getName() const { return name_; }
  std::int32_t getID() const { return id_; }
  std::int32_t getRefCount() const { return refCount_; }

  void retain() { ++refCount_; }
  // Drops one reference and deletes the object with the last one. At a count
  // of 0 already it only logs a warning.
  void release();
  // Emits nameChanged (object, new name, old name), also for an unchanged name.
  void rename(const std::wstring& newName);

  sigslot::signal1<NamedObject*> destroyed;
  sigslot::signal3<NamedObject*, const std::wstring&, const std::wstring&> nameChanged;

 private:
  static std::int32_t takeId();

  // Before the name, which the default and node constructors make from it.
  const std::int32_t id_;
  std::wstring name_;
  std::int32_t refCount_ = 1;
};

}  // namespace Zelvo
