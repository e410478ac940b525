// A post effect's settings: reading the node, the named parameters and the
// parameter arrays. Binding and drawing: PostEffectDraw.cpp.

#include "render3d/renderers/PostEffect.h"

#include <cmath>
#include <cstdint>

#include <core/AnsiConversion.h>
#include <core/ClampToInt.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLAttribute.h>
#include <core/XMLNode.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueList.h>
#include <graphics/D3DInterface.h>
#include <graphics/FormatNames.h>
#include <render3d/renderers/PostEffectRenderer.h>
#include <render3d/renderers/StaticPostEffectTexture.h>

namespace Zelvo {

namespace {

// Ties a word of the node to a mapping kind. The numbers must agree with the kinds in PostEffect,
// whose order the setters and getters rely on: they compare ranges and subtract the first kind of
// a range to find a component.
struct PostMappingWord {
  const wchar_t* word;
  int kind;
};

// Row 2, column 3 (kind 19) and the lone y scales (7, 10) have no word.
const PostMappingWord kPostMappingWords[] = {
    {L"FLOAT", 0},    {L"VECTOR", 1},  {L"VECTOR_X", 2}, {L"VECTOR_Y", 3},    {L"VECTOR_Z", 4},
    {L"VECTOR_W", 5}, {L"SCALE_X", 6}, {L"SCALE_XY", 8}, {L"INV_SCALE_X", 9}, {L"INV_SCALE_XY", 11},
    {L"MATRIX", 12},  {L"M_11", 13},   {L"M_12", 14},    {L"M_13", 15},       {L"M_14", 16},
    {L"M_21", 17},    {L"M_22", 18},   {L"M_24", 20},    {L"M_31", 21},       {L"M_32", 22},
    {L"M_33", 23},    {L"M_34", 24},   {L"M_41", 25},    {L"M_42", 26},       {L"M_43", 27},
    {L"M_44", 28},    {L"ENABLE", 29},
};

// "PRIORITY": "HIGH", "MED", "LOW" or a number above the middle, then a
// number added; a sum beyond int stops at its end.
int readPostPriority(XMLAttribute& attribute) {
  // Examples: "HIGH 20" gives 2520, "LOW" gives 500, and "-100" gives 1500 - 100 = 1400. An empty
  // attribute counts as the middle.
  const XMLValueList items = attribute.getValueList(L' ');
  if (items.size() == 0) {
    return 1500;
  }
  const std::wstring& first = items.get(0)->getValue();
  // The sum is built in 64 bits, as a number near the end of int plus 1500 would overflow before
  // clampToInt could limit it.
  std::int64_t value = first == L"HIGH"  ? 2500
                       : first == L"MED" ? 1500
                       : first == L"LOW" ? 500
                                         : std::int64_t{items.get(0)->getInt()} + 1500;
  if (items.size() > 1) {
    value += items.get(1)->getInt();
  }
  return clampToInt(value);
}

int postUseTypeOf(const std::wstring& word) {
  if (word == L"NEVER") {
    return 0;
  }
  if (word == L"FORWARD") {
    return 1;
  }
  // Words other than the three named ones give 3, so a misspelt word is not reported.
  return word == L"DEFERRED" ? 2 : 3;
}

void logPostEffectInput(const std::wstring& effect, const std::wstring& text) {
  logLine(globalLog(), LogLevel::Important, LogType::Warning,
          {L"POSTEFFECT \"", effect, L"\": ", text});
}

// A factor of the quad must be a positive, finite number.
bool usableScale(float factor) {
  // A NaN fails the first comparison and infinity the second test, so neither passes.
  return factor > 0.0f && std::isfinite(factor);
}

}  // namespace

// Reads the node in a fixed order: settings, extra passes, numbered parameters, then mappings,
// whose initial values may therefore replace what came before. The owner is used even when node is
// null, so it must not be null itself. Overrides of derived classes do not take part yet, as their
// objects are still under construction.
PostEffect::PostEffect(const XMLNode* node, PostEffectRenderer* owner, DeferredRenderer* deferred)
    : NamedObject(node),
      d3d(&owner->getContext().device),
      renderer(owner),
      deferredRenderer(deferred) {
  if (!node) {
    return;
  }
  readSettings(*node);
  for (const XMLNode& child : childrenNamed(*node, L"EXTRA_PASS")) {
    readExtraPass(child);
  }
  readParams(*node);
  for (const XMLNode& child : childrenNamed(*node, L"STRING_MAPPING")) {
    readStringMapping(child);
  }
  for (const XMLNode& child : childrenNamed(*node, L"STATIC_TEXTURE")) {
    // The effect holds these objects until its destructor releases them.
    staticTextures.push_back(new StaticPostEffectTexture(&child, *d3d));
  }
}

// Copies settings and parameters for clone. The flags passesRegistered and bound are not taken
// over from the other effect, because the copy has registered and bound nothing itself.
PostEffect::PostEffect(const PostEffect& other)
    : NamedObject(other),
      d3d(other.d3d),
      renderer(other.renderer),
      effectName(other.effectName),
      extraPasses(other.extraPasses),
      stringMappings(other.stringMappings),
      vec4Params(other.vec4Params),
      floatParams(other.floatParams),
      matrixParams(other.matrixParams),
      time(other.time),
      scaleX(other.scaleX),
      scaleY(other.scaleY),
      makeOriginal(other.makeOriginal),
      enabled(other.enabled),
      setMatrices(other.setMatrices),
      priority(other.priority),
      skipPriority(other.skipPriority),
      skipLevel(other.skipLevel),
      deferredMode(other.deferredMode),
      deferredRenderer(other.deferredRenderer),
      clearColor(other.clearColor),
      clearTarget(other.clearTarget) {
  for (const StaticPostEffectTexture* texture : other.staticTextures) {
    // Each effect gets its own texture objects; with shared pointers both destructors would
    // release the same ones.
    staticTextures.push_back(new StaticPostEffectTexture(*texture));
  }
}

PostEffect::~PostEffect() {
  // The flag keeps the unregistering paired with a registration that took place. A group has
  // already cleared it in its own destructor.
  if (passesRegistered) {
    // The class is named outright because derived parts are gone by now, and only this class's
    // version can run.
    PostEffect::unregisterExtraPasses();
  }
  releaseAll(staticTextures);
}

PostEffect* PostEffect::clone() const {
  return new PostEffect(*this);
}

bool PostEffect::mappingKindOf(const std::wstring& word, int& kind) {
  // The comparison is exact, including upper case. On failure kind stays untouched, so callers
  // must look at the result first.
  for (const PostMappingWord& entry : kPostMappingWords) {
    if (word == entry.word) {
      kind = entry.kind;
      return true;
    }
  }
  return false;
}

void PostEffect::readSettings(const XMLNode& node) {
  readAttribute(node, L"EFFECT", effectName);
  readAttribute(node, L"MAKE_ORIGINAL", makeOriginal);
  if (XMLAttribute* color = node.getAttribute(L"CLEAR_COLOR")) {
    clearColor = color->getHex();
  }
  readAttribute(node, L"CLEAR_TARGET", clearTarget);
  readAttribute(node, L"ENABLE", enabled);
  readSignedAttribute(node, L"SKIP_PRIORITY", skipPriority);
  if (XMLAttribute* attribute = node.getAttribute(L"PRIORITY")) {
    // The attribute mixes words and numbers, so it needs its own reader; without it the member's
    // default priority holds.
    priority = readPostPriority(*attribute);
  }
  readAttribute(node, L"SETMATRICES", setMatrices);
  if (const XMLNode* scaling = node.getChild(L"SCALING")) {
    readAttribute(*scaling, L"X", scaleX);
    readAttribute(*scaling, L"Y", scaleY);
    if (!usableScale(scaleX) || !usableScale(scaleY)) {
      logPostEffectInput(getName(), L"SCALING is no positive number; the quad is drawn unscaled");
    }
  }
}

// Appends one pass for each node, in file order. Keys that are absent leave the defaults of
// ExtraPass in place, so a node without attributes still makes a pass.
void PostEffect::readExtraPass(const XMLNode& node) {
  ExtraPass pass;
  if (XMLAttribute* color = node.getAttribute(L"CLEAR_COLOR")) {
    pass.clearColor = color->getHex();
  }
  std::wstring text;
  if (readAttribute(node, L"SPECIAL_FORMAT", text)) {
    pass.format = getFormatFromString(text);
  }
  readAttribute(node, L"NAME", pass.name);
  if (readAttribute(node, L"USE_TYPE", text)) {
    pass.useType = postUseTypeOf(text);
  }
  if (readAttribute(node, L"HANDLE_NAME", text)) {
    pass.handleName = wideToAnsi(text);
  }
  extraPasses.push_back(pass);
}

// Node names count from 1 and the arrays from 0: VEC4_PARAM_3 fills vec4Params[2], the same slot
// that a mapping reaches with PARAM_NR 2.
void PostEffect::readParams(const XMLNode& node) {
  for (int i = 0; i < kParamCount; ++i) {
    const std::wstring number = std::to_wstring(i + 1);
    const auto index = static_cast<std::size_t>(i);
    if (const XMLNode* vector = node.getChild(L"VEC4_PARAM_" + number)) {
      // An axis that is not given keeps its earlier value, so a node may set y alone.
      readAxes(*vector, axesOf(vec4Params[index]), IfMissing::Keep);
    }
    if (const XMLNode* value = node.getChild(L"FLOAT_PARAM_" + number)) {
      readAttribute(*value, L"VALUE", floatParams[index]);
    }
    if (const XMLNode* matrix = node.getChild(L"MATRIX_PARAM_" + number)) {
      // A matrix needs all 16 numbers; a partial one would mix two transformations, so it changes
      // nothing.
      if (readNumbers(*matrix, L"VALUE", std::span<float>(&matrixParams[index]._11, 16),
                      IfMissing::AllOrNothing)) {
        // A given matrix is of use only when matrices are sent, so this overrides a SETMATRICES
        // switched off in readSettings, which ran before.
        setMatrices = true;
      }
    }
  }
}

// Checks a mapping fully before storing it, then applies its initial values. A faulty one is
// logged and skipped, and the rest of the effect still loads.
void PostEffect::readStringMapping(const XMLNode& node) {
  std::wstring name;
  std::wstring word;
  int paramNr = 0;
  int kind = 0;
  if (!readAttribute(node, L"STRING", name) || !readAttribute(node, L"MAPPING", word) ||
      !readAttribute(node, L"PARAM_NR", paramNr)) {
    logPostEffectInput(getName(), L"STRING_MAPPING without STRING, MAPPING or PARAM_NR, skipped");
    return;
  }
  if (!mappingKindOf(word, kind)) {
    logPostEffectInput(
        getName(), L"STRING_MAPPING \"" + name + L"\": unknown MAPPING \"" + word + L"\", skipped");
    return;
  }
  // This check lets the functions that work by name use paramNr as an index without testing it
  // again.
  if (!validIndex(paramNr)) {
    logPostEffectInput(getName(), L"STRING_MAPPING \"" + name + L"\": PARAM_NR " +
                                      std::to_wstring(paramNr) + L" is not 0-4, skipped");
    return;
  }
  if (findMapping(name)) {
    return;  // the first mapping of a name holds
  }
  // The mapping has to be in the list before the initial values are applied, because the setters
  // look the name up there.
  stringMappings.emplace_back(name, StringMapping{kind, paramNr});
  // The general operations, also for kinds that replace them: a kind's
  // own meaning of a name starts after its construction.
  float value = 0.0f;
  // The kind decides which initial value takes effect: on a VECTOR mapping this call returns false
  // and changes nothing, and INITIAL_VECTOR below does the work.
  if (readAttribute(node, L"INITIAL_VALUE", value)) {
    PostEffect::setFloatByName(name, value);
  }
  D3DXVECTOR4 vector;
  // Coming after INITIAL_VALUE, a vector given for a mapping such as VECTOR_Y replaces the whole
  // vector, including the component just set.
  if (readNumbers(node, L"INITIAL_VECTOR", axesOf(vector), IfMissing::AllOrNothing)) {
    PostEffect::setVectorByName(name, vector);
  }
  D3DXMATRIX matrix;
  if (readNumbers(node, L"INITIAL_MATRIX", std::span<float>(&matrix._11, 16),
                  IfMissing::AllOrNothing)) {
    PostEffect::setMatrixByName(name, matrix);
  }
}

// Searches from front to back and answers null for an unknown name. The pointer leads into
// stringMappings, so use it at once and do not keep it across an addition to the list.
const PostEffect::StringMapping* PostEffect::findMapping(const std::wstring& name) const {
  for (const auto& [mappingName, mapping] : stringMappings) {
    if (mappingName == name) {
      return &mapping;
    }
  }
  return nullptr;
}

std::vector<PostEffectParam> PostEffect::getParamList() const {
  std::vector<PostEffectParam> records;
  for (const auto& [name, mapping] : stringMappings) {
    // Names come in the order they were stored, with their kinds but without values; those have to
    // be asked for by name.
    records.push_back({name, mapping.kind});
  }
  return records;
}

PostEffect* PostEffect::find(const std::wstring& name) {
  return getName() == name ? this : nullptr;
}

void PostEffect::addTime(double step) {
  time += static_cast<float>(step);
}

// Writes one number to wherever the mapping points: a float, a vector component, the quad's scale,
// a matrix element or the enable switch. The branches test ascending ranges of kinds, so each
// relies on the ones before it. Whole vectors and matrices cannot be set from one number and
// answer false.
bool PostEffect::setFloatByName(const std::wstring& name, float value) {
  const StringMapping* mapping = findMapping(name);
  if (!mapping || mapping->kind == kVector || mapping->kind == kMatrix) {
    return false;
  }
  const auto n = static_cast<std::size_t>(mapping->paramNr);
  const int kind = mapping->kind;
  if (kind == kFloat) {
    floatParams[n] = value;
  } else if (kind < kScaleX) {
    (&vec4Params[n].x)[kind - kVectorX] = value;
  } else if (kind < kMatrix) {
    // An inverse kind stores the reciprocal: 4 given to INV_SCALE_XY leaves both scales at 0.25.
    const float factor = kind >= kInvScaleX ? 1.0f / value : value;
    if (kind == kScaleX || kind == kScaleXY || kind == kInvScaleX || kind == kInvScaleXY) {
      scaleX = factor;
    }
    if (kind == kScaleY || kind == kScaleXY || kind == kInvScaleY || kind == kInvScaleXY) {
      scaleY = factor;
    }
  } else if (kind < kEnable) {
    (&matrixParams[n]._11)[kind - kMatrixElement] = value;
  } else {
    // The call is virtual, so once construction is over a derived class's setEnabled runs, and a
    // group passes the switch on to its children.
    setEnabled(value > 0.0f);
  }
  return true;
}

bool PostEffect::setVectorByName(const std::wstring& name, const D3DXVECTOR4& value) {
  const StringMapping* mapping = findMapping(name);
  // The component kinds count as well, and the whole vector is replaced even when the mapping
  // names just one component.
  if (!mapping || mapping->kind < kVector || mapping->kind >= kScaleX) {
    return false;
  }
  vec4Params[static_cast<std::size_t>(mapping->paramNr)] = value;
  return true;
}

bool PostEffect::setMatrixByName(const std::wstring& name, const D3DXMATRIX& value) {
  const StringMapping* mapping = findMapping(name);
  // Element kinds such as M_11 are accepted like the whole matrix, and all 16 numbers are
  // replaced.
  if (!mapping || mapping->kind < kMatrix || mapping->kind >= kEnable) {
    return false;
  }
  matrixParams[static_cast<std::size_t>(mapping->paramNr)] = value;
  return true;
}

// Reads back what setFloatByName set. The answer -1 stands for an unknown name or a whole vector
// or matrix, but it can also be a real value, so it proves nothing by itself.
float PostEffect::getFloatByName(const std::wstring& name) {
  const StringMapping* mapping = findMapping(name);
  if (!mapping || mapping->kind == kVector || mapping->kind == kMatrix) {
    return -1.0f;
  }
  const auto n = static_cast<std::size_t>(mapping->paramNr);
  switch (const int kind = mapping->kind) {
    case kFloat:
      return floatParams[n];
    case kScaleX:
    // A mapping of both axes sets them alike, so x speaks for the two; it differs from y only if
    // another setting changed one of them.
    case kScaleXY:
      return scaleX;
    case kScaleY:
      return scaleY;
    case kInvScaleX:
    case kInvScaleXY:
      // The reciprocal is undone here: 4 was stored as 0.25, and 1 / 0.25 answers 4 again.
      return 1.0f / scaleX;
    case kInvScaleY:
      return 1.0f / scaleY;
    case kEnable:
      return enabled ? 1.0f : 0.0f;
    default:
      // Only vector components and matrix elements are left here. M_32, for example, is 22, nine
      // places after M_11 at 13, and float 9 of the matrix is row 3, column 2.
      return kind < kScaleX ? (&vec4Params[n].x)[kind - kVectorX]
                            : (&matrixParams[n]._11)[kind - kMatrixElement];
  }
}

D3DXVECTOR4 PostEffect::getVectorByName(const std::wstring& name) {
  const StringMapping* mapping = findMapping(name);
  // Reading is stricter than writing: setVectorByName takes component kinds too, but here they get
  // the answer for an unknown name.
  if (!mapping || mapping->kind != kVector) {
    return {-1.0f, -1.0f, -1.0f, -1.0f};
  }
  return vec4Params[static_cast<std::size_t>(mapping->paramNr)];
}

D3DXMATRIX PostEffect::getMatrixByName(const std::wstring& name) {
  const StringMapping* mapping = findMapping(name);
  if (!mapping || mapping->kind != kMatrix) {
    D3DXMATRIX none;
    // The matrix is filled with -1 throughout, matching the answer of the float and vector getters
    // for a name that does not fit.
    std::fill(&none._11, &none._11 + 16, -1.0f);
    return none;
  }
  return matrixParams[static_cast<std::size_t>(mapping->paramNr)];
}

// An index outside the arrays is ignored without a report, here and in the two setters below.
// Derived classes override these to redirect or scale values.
void PostEffect::setVec4Param(const D3DXVECTOR4& value, int index) {
  if (validIndex(index)) {
    vec4Params[static_cast<std::size_t>(index)] = value;
  }
}

void PostEffect::setFloatParam(float value, int index) {
  if (validIndex(index)) {
    floatParams[static_cast<std::size_t>(index)] = value;
  }
}

void PostEffect::setMatrixParam(const D3DXMATRIX& value, int index) {
  if (validIndex(index)) {
    matrixParams[static_cast<std::size_t>(index)] = value;
  }
}

D3DXVECTOR4 PostEffect::getVec4Param(int index) {
  return validIndex(index) ? vec4Params[static_cast<std::size_t>(index)] : D3DXVECTOR4();
}

float PostEffect::getFloatParam(int index) {
  // An index out of range answers 0 here, while an unknown name answers -1 in getFloatByName.
  return validIndex(index) ? floatParams[static_cast<std::size_t>(index)] : 0.0f;
}

D3DXMATRIX PostEffect::getMatrixParam(int index) {
  return validIndex(index) ? matrixParams[static_cast<std::size_t>(index)] : D3DXMATRIX();
}

// Empty hooks for derived classes: this one to refresh parameters from the camera before a draw,
// postRender to keep values for the next one.
void PostEffect::preRender(Camera* /*camera*/) {}

void PostEffect::postRender(Camera* /*camera*/) {}

void PostEffect::setSkipPriority(std::uint32_t value) {
  skipPriority = value;
}

// The level is compared with the priority when it is needed, so raising it hides an effect without
// touching enabled, and lowering it shows the effect again.
void PostEffect::setSkipLevel(const std::uint32_t& level) {
  skipLevel = level;
}

void PostEffect::setEnabled(bool on) {
  enabled = on;
}

void PostEffect::setDeferred(const bool& on) {
  deferredMode = on;
}

bool PostEffect::isActive() const {
  // All three conditions must hold. A level equal to the priority still counts as active: with
  // priority 2, levels 0 to 2 pass and level 3 does not.
  return bound && enabled && skipLevel <= skipPriority;
}

float PostEffect::screenWidth() const {
  // The width is asked of the device at each call, so a caller sees the present screen size and
  // not the one at construction.
  return static_cast<float>(d3d->getScreenWidth());
}

}  // namespace Zelvo
