/*
 * Keeps what a default-pool texture needs to be made again after a device reset, and brackets the
 * remaking itself. subscribe stores the origin and connects the texture to the device signals.
 * beginRestore then sets noRestore_, so a creation run inside the bracket leaves subscribe early,
 * with the stored origin and the connections as they were, until endRestore clears the flag and
 * tells the receivers.
 */
#include "graphics/BaseTexture.h"

#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>

namespace Zelvo {
namespace {

void appendFreeTexts(const XMLNode* node, std::vector<std::wstring>& names) {
  if (!node) {
    return;
  }
  for (unsigned int i = 0; i < node->countProperties(); ++i) {
    names.push_back(node->getProperty(i)->getValue());
  }
}

}  // namespace

BaseTexture::BaseTexture(const BaseTexture& other)
    : NamedObject(other),
      context_(other.context_),
      fileName_(other.fileName_),
      created_(other.created_),
      noRestore_(other.noRestore_),
      creationKind_(other.creationKind_),
      definition_(other.definition_),
      applyFilterNames_(other.applyFilterNames_),
      dontApplyFilterNames_(other.dontApplyFilterNames_),
      filterDefault_(other.filterDefault_),
      lost_(other.lost_) {}

IDirect3DDevice9* BaseTexture::device() const {
  return context_.device.getDevice();
}

void BaseTexture::readFilterSettings(const XMLNode& node) {
  readAttribute(node, L"FILTER_DEFAULT", filterDefault_);
  appendFreeTexts(node.getChild(L"APPLY_FILTER"), applyFilterNames_);
  appendFreeTexts(node.getChild(L"DONT_APPLY_FILTER"), dontApplyFilterNames_);
}

// readFilterSettings only appends names, so a second read without this call keeps those of the
// first. filterDefault_ stays as last read.
void BaseTexture::clearFilterSettings() {
  applyFilterNames_.clear();
  dontApplyFilterNames_.clear();
}

bool BaseTexture::subscribe(D3DPOOL pool, CreationKind kind, const XMLNode* definition) {
  if (pool != D3DPOOL_DEFAULT || noRestore_) {
    return false;
  }
  creationKind_ = kind;
  // The caller may pass definition_ itself, which needs no copy; a null definition leaves the
  // stored one unchanged.
  if (definition && definition != &definition_) {
    definition_ = *definition;
  }
  context_.device.followLossAndReset(this);
  return true;
}

void BaseTexture::unsubscribe() {
  context_.device.deviceLost.disconnect(this);
  context_.device.deviceReset.disconnect(this);
}

bool BaseTexture::beginRestore() {
  if (!lost_) {
    return false;
  }
  // Cleared before the remaking, so a second call answers false until the object is lost again.
  lost_ = false;
  noRestore_ = true;
  return true;
}

void BaseTexture::endRestore() {
  noRestore_ = false;
  textureRestored.emit(this);
}

void BaseTexture::assignName(const std::wstring& name) {
  XMLNode node;
  node.addAttribute(new XMLAttribute(L"NAME", name));
  NamedObject::load(&node);
}

}  // namespace Zelvo
