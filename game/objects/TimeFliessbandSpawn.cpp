/*
 * Chooses the next item for a belt, or the next part for a combination object, from recipes read
 * from XML. Loading fills the recipe templates and the recipes, and clear gives up the references
 * to both. Both ways of making an item ask the recipes for candidates and book the chosen part
 * back into its recipe, so the next choice sees the changed open products and counts. Parts can
 * also be booked or taken back by name, without an item being made.
 */
#include "game/objects/TimeFliessbandSpawn.h"

#include <core/FindByName.h>
#include <core/NodeFileIncludes.h>
#include <core/Retained.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLProperty.h>
#include <game/objects/TimeFliessband.h>
#include <game/objects/TimeFliessbandSpawnCombiParts.h>
#include <game/objects/TimeRenderObjectManager.h>
#include <game/objects/TimeTransportCombiObjekt.h>
#include <platform/crt/Rand.h>

namespace TimeManagement {

namespace {

// The part pointer leads into the recipe's own part list, so it must not outlive the recipe. The
// rating starts as the part's own and becomes a running sum during the draw.
struct RatedPart {
  TimeFliessbandSpawn::CombiParts* recipe;
  TimeCombiPart* part;
  float rating;
};

}  // namespace

TimeFliessbandSpawn* TimeFliessbandSpawn::getInstance() {
  static TimeFliessbandSpawn instance;
  return &instance;
}

TimeFliessbandSpawn::~TimeFliessbandSpawn() {
  clear();
}

void TimeFliessbandSpawn::clear() {
  Zelvo::releaseAll(recipes_);
  Zelvo::releaseAll(templates_);
}

// ---- the spawn file

void TimeFliessbandSpawn::load(const Zelvo::XMLNode& root) {
  // Nothing is cleared first: a further load adds to the templates and replaces only recipes whose
  // names come up again.
  Zelvo::NodeFileIncludes includes(L"TimeFliessbandSpawn");
  loadNode(root, includes);
}

// The order matters. Included files come first, so their templates can be used here and their
// recipes can be replaced by this file's. Templates precede the recipes that copy from them, and
// activation comes last because it looks names up in the finished recipe list.
void TimeFliessbandSpawn::loadNode(const Zelvo::XMLNode& root, Zelvo::NodeFileIncludes& includes) {
  includes.readEach(root, L"SPAWN_FILE",
                    [&](const Zelvo::XMLNode& file) { loadNode(file, includes); });
  if (const Zelvo::XMLNode* section = root.getChild(L"VORLAGEN")) {
    for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(*section, L"COMBI")) {
      // The list passed in does not yet hold the new template, so a template can build only on
      // earlier ones.
      templates_.push_back(new CombiParts(child, templates_));
    }
  }
  for (const Zelvo::XMLNode& child : Zelvo::childrenNamed(root, L"COMBI")) {
    auto* recipe = new CombiParts(child, templates_);
    Zelvo::removeByName(recipes_, recipe->getName());
    // A replacement goes to the end of the list and does not take over the old recipe's open
    // products or counters.
    recipes_.push_back(recipe);
  }
  if (const Zelvo::XMLNode* active = root.getChild(L"ACTIVE_COMBIS")) {
    for (unsigned int i = 0; i < active->countProperties(); ++i) {
      if (TimeFliessbandSpawn::CombiParts* recipe =
              Zelvo::findByName(recipes_, active->getProperty(i)->getValue())) {
        recipe->setActive(true);
      }
    }
  }
}

TimeFliessbandSpawn::CombiParts* TimeFliessbandSpawn::findVorlage(const std::wstring& name) const {
  return Zelvo::findByName(templates_, name);
}

// ---- the draw for a belt

TimeTransportObject* TimeFliessbandSpawn::spawnForBelt(const std::wstring& beltName) {
  auto* belt =
      dynamic_cast<TimeFliessband*>(TimeRenderObjectManager::getInstance()->findObject(beltName));
  if (!belt || recipes_.empty()) {
    return nullptr;
  }
  // Collecting candidates can run script events, and spawning changes the belt, so the belt and
  // the recipes are held until the draw is over.
  const Zelvo::Retained<TimeFliessband> keepBelt(belt);
  const Zelvo::RetainedSnapshot<CombiParts> recipes(recipes_);
  std::vector<RatedPart> candidates;
  float completed = 0.0f;
  for (CombiParts* recipe : recipes) {
    for (const CombiParts::Candidate& candidate : recipe->collectCandidates(beltName, false)) {
      candidates.push_back({recipe, candidate.part, candidate.rating});
    }
    // Recipes without candidates count towards the average too. The list was checked for emptiness
    // above, so the division has a divisor of at least 1.
    completed += static_cast<float>(recipe->getCompletedCount());
  }
  if (candidates.empty()) {
    return nullptr;
  }
  const float average = completed / static_cast<float>(recipes.size());
  float total = 0.0f;
  // Ratings shift with how far a recipe is ahead of or behind the average. Take completed counts
  // of 4 and 2, so the average is 3, and a rating of 6 each. An above value of -0.5 turns the
  // first into 6 - 3 = 3, and a below value of 0.5 turns the second into 6 + 3 = 9. The running
  // sums are then 3 and 12. Values of 0 leave the ratings unchanged.
  for (RatedPart& candidate : candidates) {
    const float lead = static_cast<float>(candidate.recipe->getCompletedCount()) - average;
    const float factor =
        lead > 0.0f ? candidate.recipe->getAvgAbove() : -candidate.recipe->getAvgBelow();
    candidate.rating += factor * candidate.rating * lead;
    total += candidate.rating;
    candidate.rating = total;  // the running sum from here on
  }
  // With running sums of 3 and 12, a random fraction of 0.5 gives a threshold of 6 and picks the
  // second candidate. The fraction can be exactly 1, which is why the comparison below includes
  // equality.
  const float threshold = static_cast<float>(platform::crt::rand()) /
                          static_cast<float>(platform::crt::kRandMax) * total;
  for (RatedPart& candidate : candidates) {
    if (candidate.rating >= threshold) {
      TimeTransportObject* item = candidate.part->spawnOn(*belt);
      // Booking waits for a real item; a failed spawn leaves the recipe's stamps alone and ends
      // the draw without trying another candidate.
      if (item) {
        candidate.recipe->registerPart(*candidate.part);
      }
      return item;
    }
  }
  return nullptr;
}

// ---- parts for a combination object

bool TimeFliessbandSpawn::canCreateMatching(const TimeTransportCombiObjekt* target) const {
  if (!target) {
    return false;
  }
  // Only active recipes count here, whereas the belt draw also takes inactive ones that still have
  // open products.
  for (CombiParts* recipe : recipes_) {
    if (!recipe->isActive()) {
      continue;
    }
    // Forcing skips the belt and event conditions, so the empty belt name is never looked up; the
    // recipe's product limits still apply.
    for (const CombiParts::Candidate& candidate : recipe->collectCandidates(L"", true)) {
      if (target->accepts(candidate.part->findTemplate())) {
        return true;
      }
    }
  }
  return false;
}

TimeTransportObject* TimeFliessbandSpawn::createMatching(const TimeTransportCombiObjekt* target) {
  if (!target) {
    return nullptr;
  }
  const Zelvo::RetainedSnapshot<CombiParts> held(recipes_);
  std::vector<CombiParts*> recipes(held.begin(), held.end());
  // Shuffling recipes, and then the candidates of each, gives a random order in which the first
  // accepted part wins; the ratings play no role here.
  platform::crt::randomShuffle(recipes.begin(), recipes.end());
  for (CombiParts* recipe : recipes) {
    if (!recipe->isActive()) {
      continue;
    }
    std::vector<CombiParts::Candidate> candidates = recipe->collectCandidates(L"", true);
    platform::crt::randomShuffle(candidates.begin(), candidates.end());
    for (const CombiParts::Candidate& candidate : candidates) {
      const TimeTransportObject* source = candidate.part->findTemplate();
      if (!source || !target->accepts(source)) {
        continue;
      }
      // The part is booked in the recipe, but no belt entry's spawn count rises, since the item
      // goes onto no belt.
      recipe->registerPart(*candidate.part);
      auto* item = static_cast<TimeTransportObject*>(source->clone());
      TimeRenderObjectManager::getInstance()->addObject(item);
      item->init();
      return item;
    }
  }
  return nullptr;
}

// ---- bookkeeping

void TimeFliessbandSpawn::removeSpawned(const std::wstring& objectName) {
  // A name used in several recipes lowers the active count of each of them.
  for (CombiParts* recipe : recipes_) {
    if (recipe->hasPart(objectName)) {
      recipe->removeSpawned();
    }
  }
}

void TimeFliessbandSpawn::registerByName(const std::wstring& name) {
  for (CombiParts* recipe : recipes_) {
    // There is no early exit: a recipe that lists the name twice books both parts, while
    // unregisterByName takes back only the first match in each recipe.
    for (const TimeCombiPart& part : recipe->getParts()) {
      if (part.partName == name) {
        recipe->registerPart(part);
      }
    }
  }
}

void TimeFliessbandSpawn::unregisterByName(const std::wstring& name) {
  for (CombiParts* recipe : recipes_) {
    recipe->unregisterByName(name);
  }
}

std::vector<std::wstring> TimeFliessbandSpawn::getTutorialEvents() const {
  std::vector<std::wstring> events;
  for (const CombiParts* recipe : recipes_) {
    if (recipe->isActive() && !recipe->getTutorialEvent().empty()) {
      events.push_back(recipe->getTutorialEvent());
    }
  }
  return events;
}

}  // namespace TimeManagement
