// The instance relation: every copy is registered with the root of its copy
// chain, so instances never have instances of their own.

#include <algorithm>
#include <vector>

#include <core/LogLine.h>
#include <core/LogModule.h>
#include <scene/objects/SceneObjekt.h>

namespace Zelvo {

SceneObjekt* SceneObjekt::getInstanceSource() {
  return m_instances.empty() ? m_instanceSource : this;
}

bool SceneObjekt::addInstance(SceneObjekt* instance) {
  if (!instance) {
    return false;
  }
  // The chain is at most two long while the relation is kept by these
  // functions; the visited list stops a loop that a caller set up by hand.
  std::vector<const SceneObjekt*> visited;
  SceneObjekt* root = this;
  while (true) {
    if (instance == root) {
      return false;
    }
    if (root->m_instanceSource == root) {
      break;
    }
    if (std::find(visited.begin(), visited.end(), root) != visited.end()) {
      logLine(globalLog(), LogLevel::Notable, LogType::Error,
              {L"Objekt ", getName(), L": its instance sources form a loop; ", instance->getName(),
               L" is not made an instance"});
      return false;
    }
    visited.push_back(root);
    root = root->m_instanceSource;
  }
  if (root->m_instances.count(instance->getID()) != 0) {
    return false;
  }
  instance->destroyed.connect(root, &SceneObjekt::onInstanceDestroyed);
  instance->setInstanceSource(root);
  root->m_instances[instance->getID()] = instance;
  return true;
}

void SceneObjekt::setInstanceSource(SceneObjekt* source) {
  // Without a source the object is its own: every link then reaches a
  // chain, which is how a copy finds the one it joins.
  m_instanceSource = source ? source : this;
  if (!source) {
    return;
  }
  const std::map<std::int32_t, SceneObjekt*> instances = std::move(m_instances);
  m_instances.clear();
  for (const auto& [id, instance] : instances) {
    source->addInstance(instance);
    instance->destroyed.disconnect(this);
  }
}

void SceneObjekt::onInstanceDestroyed(NamedObject* object) {
  if (object) {
    m_instances.erase(object->getID());
  }
}

void SceneObjekt::handOverInstances() {
  if (m_instances.empty()) {
    m_instances.clear();
    return;
  }
  const std::map<std::int32_t, SceneObjekt*> instances = std::move(m_instances);
  m_instances.clear();
  SceneObjekt* successor = instances.begin()->second;
  successor->m_instanceSource = successor;
  for (const auto& [id, instance] : instances) {
    successor->addInstance(instance);
    instance->destroyed.disconnect(this);
  }
}

}  // namespace Zelvo
