/*
 * Keeps a process-wide table from class id to factory function and creates objects by looking a
 * class up in it. registerComClass fills the table and CoCreateInstance reads it, both under the
 * table's mutex. The initialisation count is separate for each thread, and object creation does
 * not consult it.
 */
#include "platform/win32/Com.h"

#include <cstdlib>
#include <mutex>
#include <utility>
#include <vector>

namespace platform::win32 {
namespace {

thread_local int initialisations = 0;

struct ClassTable {
  std::mutex mutex;
  std::vector<std::pair<CLSID, platform::win32::ComClassFactory>> classes;
};

// Never destroyed: classes register while statics are built, and objects may
// be made while others are destroyed at exit.
ClassTable& classTable() {
  static auto* table = new ClassTable;
  return *table;
}

// Hands back a copy of the function pointer, so the lock is released before CoCreateInstance runs
// the factory. A factory may therefore create or register other classes without deadlocking on the
// non-recursive mutex.
platform::win32::ComClassFactory factoryOf(REFCLSID clsid) {
  ClassTable& table = classTable();
  std::lock_guard lock(table.mutex);
  for (const auto& [id, factory] : table.classes) {
    if (IsEqualCLSID(id, clsid)) {
      return factory;
    }
  }
  return nullptr;
}

}  // namespace
}  // namespace platform::win32

HRESULT CoInitialize(LPVOID /*reserved*/) {
  return platform::win32::initialisations++ == 0 ? S_OK : S_FALSE;
}

void CoUninitialize() {
  // An unmatched call leaves the count at 0, so the thread's next CoInitialize still answers S_OK.
  if (platform::win32::initialisations > 0) {
    --platform::win32::initialisations;
  }
}

LPVOID CoTaskMemAlloc(std::size_t size) {
  return std::malloc(size);
}

void CoTaskMemFree(LPVOID memory) {
  std::free(memory);
}

HRESULT CoCreateInstance(REFCLSID clsid, LPUNKNOWN outer, DWORD clsContext, REFIID iid,
                         LPVOID* object) {
  if (!object) {
    return E_POINTER;
  }
  *object = nullptr;
  if (outer) {
    return CLASS_E_NOAGGREGATION;
  }
  const platform::win32::ComClassFactory factory = platform::win32::factoryOf(clsid);
  if (!factory || (clsContext & CLSCTX_INPROC_SERVER) == 0) {
    return REGDB_E_CLASSNOTREG;
  }
  return factory(iid, object);
}

namespace platform::win32 {

bool registerComClass(REFCLSID clsid, ComClassFactory factory) {
  if (!factory) {
    return false;
  }
  ClassTable& table = classTable();
  std::lock_guard lock(table.mutex);
  for (const auto& entry : table.classes) {
    if (IsEqualCLSID(entry.first, clsid)) {
      return true;
    }
  }
  table.classes.emplace_back(clsid, factory);
  return true;
}

}  // namespace platform::win32
