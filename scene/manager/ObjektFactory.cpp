/*
 * Dispatches object nodes to makers looked up by kind, after reducing the node's TYPE to one of
 * the known kinds. Makers, file readers and the placer are stored callables that must be
 * registered before a load reaches them. A kind without a maker, or a placement without a placer,
 * costs a log line and yields nothing, so the caller can go on with the next node.
 */
#include "scene/manager/ObjektFactory.h"

#include <array>
#include <utility>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

namespace {

constexpr std::array<const wchar_t*, 12> kObjektFactoryTypes = {
    L"MESH", L"IMESH",      L"ANI_MESH", L"HEIGHTMAP", L"CLIPMAP", L"WATER",
    L"ICE",  L"REFLECTION", L"SUN",      L"TREE",      L"STREET",  L"COORDS"};

// The kind a TYPE makes: a known one, "IMESH" as "MESH", any other "MESH".
std::wstring objektFactoryKind(const std::wstring& type) {
  if (type == L"IMESH") {
    return L"MESH";
  }
  // The comparison is exact: "TREE" stays "TREE", while "Tree" falls through to "MESH".
  for (const wchar_t* known : kObjektFactoryTypes) {
    if (type == known) {
      return type;
    }
  }
  return L"MESH";
}

}  // namespace

void ObjektFactory::registerKind(const std::wstring& type, Maker maker) {
  makers_[type] = std::move(maker);
}

void ObjektFactory::registerKind(const std::wstring& type, PlainMaker maker) {
  // Wraps the plain maker in a callable that drops the budget, so that makers_ holds one
  // signature. The three-parameter lambda converts to Maker but not to PlainMaker, so this call
  // reaches the other overload and does not recurse.
  registerKind(type,
               [plain = std::move(maker)](const XMLNode& node, const ObjektContext& context,
                                          LoadBudget& /*budget*/) { return plain(node, context); });
}

SceneObjekt* ObjektFactory::createObject(const XMLNode& node, const ObjektContext& context,
                                         LoadBudget& budget) const {
  // Stays empty when the node has no TYPE, which objektFactoryKind turns into "MESH".
  std::wstring type;
  readAttribute(node, L"TYPE", type);
  const std::wstring kind = objektFactoryKind(type);
  // Looked up with find, because operator[] would add an empty maker and cannot be used on a const
  // map.
  const auto maker = makers_.find(kind);
  if (maker == makers_.end()) {
    std::wstring name;
    readAttribute(node, L"NAME", name);
    logLine(globalLog(), LogLevel::Important, LogType::Error,
            {L"Objekt \"", name, L"\": objects of the kind ", kind,
             L" cannot be made in this program; skipped"});
    return nullptr;
  }
  // The new object's one reference passes straight to the caller, who must adopt or release it.
  return maker->second(node, context, budget);
}

void ObjektFactory::registerFileReader(FileReader reader) {
  fileReaders_.push_back(std::move(reader));
}

void ObjektFactory::readFileSettings(const XMLNode& file) const {
  for (const FileReader& reader : fileReaders_) {
    reader(file);
  }
}

void ObjektFactory::registerPlacer(Placer placer) {
  placer_ = std::move(placer);
}

std::vector<SceneObjekt*> ObjektFactory::place(ObjektManager& manager, const XMLNode& node,
                                               LoadBudget& budget) const {
  if (!placer_) {
    logLine(globalLog(), LogLevel::Important, LogType::Warning,
            {L"OBJEKT_ANORDNUNG: placed copies cannot be made in this program; "
             L"skipped"});
    return {};
  }
  return placer_(manager, node, budget);
}

}  // namespace Zelvo
