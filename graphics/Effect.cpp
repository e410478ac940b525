/*
 * Turns an effect node into a live ID3DXEffect with lists of its techniques and parameters.
 * createFromNode reads the settings, then a short-lived Build opens the source, gets compiled data
 * from the compiler or the cache file, and creates the effect from it. Build reports its outcome
 * through the effect's loaded flag, which the later steps depend on. The name maps point into
 * records owned by the vectors, so both are filled and cleared together. reload runs the same path
 * from the stored definition.
 */
#include "graphics/Effect.h"

#include <algorithm>
#include <cstring>
#include <span>

#include <core/AnsiConversion.h>
#include <core/File.h>
#include <core/FileManager.h>
#include <core/GOBManager.h>
#include <core/LogLine.h>
#include <core/LogScope.h>
#include <core/XMLNodeReading.h>
#include <graphics/D3DInterface.h>
#include <graphics/EffectInclude.h>
#include <graphics/EffectManager.h>
#include <graphics/EffectPool.h>
#include <platform/win32/FileApi.h>
#include <platform/win32/FileSystem.h>
#include <platform/win32/MessageBox.h>

namespace Zelvo {
namespace {

constexpr wchar_t kMethod[] = L"Zelvo::Effect::createFromNode";
constexpr DWORD kFlags = D3DXSHADER_ENABLE_BACKWARDS_COMPATIBILITY;
// Adds debug information and leaves out optimisation, for effects whose shaderDebugging switch is
// on.
constexpr DWORD kDebugFlags = kFlags | D3DXSHADER_DEBUG | D3DXSHADER_SKIPOPTIMIZATION;

// A line of the build: the method's name, then the pieces.
void line(int level, int type, std::initializer_list<std::wstring_view> pieces) {
  // The text is only put together while the enable count is positive. Nothing is inserted between
  // the pieces, so spacing has to come with them.
  if (logEnableCount() <= 0) {
    return;
  }
  std::wstring text = kMethod;
  for (std::wstring_view piece : pieces) {
    text += piece;
  }
  logLine(moduleLog(LogModule::Effect), level, type, {text});
}

// The narrow text a Direct3DX call handed back; empty without a buffer.
std::wstring textOf(ID3DXBuffer* buffer) {
  if (!buffer || buffer->GetBufferSize() == 0) {
    return {};
  }
  const char* bytes = static_cast<const char*>(buffer->GetBufferPointer());
  // The length ends at the first zero byte, or at the buffer's size if there is none, so the read
  // stays inside the buffer.
  return ansiToWide(std::string(bytes, strnlen(bytes, buffer->GetBufferSize())));
}

}  // namespace

bool Effect::useCache = true;
std::wstring Effect::cacheFolder = L"FXCache";

// The state of one build: the open source, its include object, the flags,
// the compiled data and the result of the last Direct3DX call.
class Effect::Build {
 public:
  Build(Effect& effect, const XMLNode* fileNode) : effect_(effect), file_(fileNode) {}

  bool openSource() {
    if (!file_.isLoaded()) {
      line(LogLevel::Essential, LogType::Error, {L" File not loaded"});
      return false;
    }
    std::uint8_t* bytes = nullptr;
    int size = 0;
    if (!file_.getFILE_DATA(bytes, size)) {
      line(LogLevel::Essential, LogType::Error, {L" cant get FileData"});
      return false;
    }
    // source_ takes over the array and deletes it together with the Build.
    source_.reset(bytes);
    sourceSize_ = static_cast<std::size_t>(size);
    // The include object started with an empty directory; it needs the source's folder before
    // anything is compiled.
    include_.directory = FileManager::getDirectory(file_.getFilePath());
    return true;
  }

  void run(ID3DXEffectPool* pool) {
    flags_ = effect_.shaderDebugging ? kDebugFlags : kFlags;
    // The name is made here and not earlier because beforeCompile listeners may have just added
    // macros, and those are part of it. The call also stores the name in the effect, where
    // readCache and writeCache pick it up.
    const std::wstring& cacheFile = effect_.getCacheFileName(file_.getFilePath());
    // Both the global switch and the effect's own must be on; otherwise the cache is neither read
    // nor written.
    const bool caching = useCache && effect_.preCompile;
    if (!caching || !defaultOrder()->fileExists(cacheFile)) {
      compile(caching);
    } else {
      readCache();
    }
    // Both ways signal success only by filling compiled_, so a failing step has to leave it empty.
    if (compiled_) {
      create(pool);
    } else {
      reportNoEffect();
    }
  }

 private:
  GOBOrder* defaultOrder() const { return effect_.context.files.getOrder(L"DEFAULT"); }

  void box(const wchar_t* what, ID3DXBuffer* errors) const {
    const std::wstring text = file_.getFilePath() + L"\n" + what + L"\n" + textOf(errors);
    MessageBoxW(nullptr, text.c_str(), L"Fehler!", MB_ICONERROR);
  }

  void compile(bool caching) {
    // Only single-byte text is an effect source; its length is that of the
    // text handed over, which for a UTF-16 file is not the file's size.
    const std::string text = wideToAnsi(decodeFileText(std::span(source_.get(), sourceSize_)));
    Retained<ID3DXEffectCompiler> compiler;
    Retained<ID3DXBuffer> errors;
    last_ = D3DXCreateEffectCompiler(text.c_str(), static_cast<UINT>(text.size()),
                                     effect_.macros.getD3DXMacros(), &include_, flags_,
                                     compiler.out(), errors.out());
    // A failure without a message buffer gets no box here; run still logs its HRESULT because
    // compiled_ stays empty.
    if (FAILED(last_) && errors) {
      line(LogLevel::Essential, LogType::Error,
           {L" D3DXCreateEffectCompiler() failed", effect_.getName()});
      box(L"D3DXCreateEffectCompiler() schlug fehl", errors.get());
    }
    // Emptied so that the text examined after CompileEffect belongs to that call.
    errors.reset();
    if (!compiler) {
      return;
    }
    last_ = compiler->CompileEffect(flags_, compiled_.out(), errors.out());
    if (FAILED(last_)) {
      // run takes a filled compiled_ as success, so nothing may remain in it after a failure.
      compiled_.reset();
      if (errors) {
        line(LogLevel::Essential, LogType::Error, {L" CompileEffect() failed", effect_.getName()});
        box(L"CompileEffect() schlug fehl", errors.get());
      }
    } else if (caching) {
      writeCache();
    }
  }

  // A cache file that cannot be written is passed over.
  void writeCache() const {
    // The result is ignored because the call also fails when the folder already exists. Only the
    // last level of the path is created, so a nested cache folder needs an existing parent.
    CreateDirectoryW(cacheFolder.c_str(), nullptr);
    platform::win32::writeFile(effect_.cacheFileName, compiled_->GetBufferPointer(),
                               compiled_->GetBufferSize());
  }

  void readCache() {
    File cache(L"FXCache");
    std::uint8_t* bytes = nullptr;
    int size = 0;
    if (!cache.loadFile(effect_.cacheFileName, defaultOrder()) ||
        !cache.getFILE_DATA(bytes, size)) {
      // Gives reportNoEffect a failing code to log, as no Direct3DX call has run yet in this
      // build.
      last_ = E_FAIL;  // the file went away or cannot be read
      return;
    }
    // Frees the file's bytes on every way out, including a failed buffer creation.
    const std::unique_ptr<std::uint8_t[]> owned(bytes);
    last_ = D3DXCreateBuffer(static_cast<DWORD>(size), compiled_.out());
    if (SUCCEEDED(last_) && size > 0) {
      std::memcpy(compiled_->GetBufferPointer(), bytes, static_cast<std::size_t>(size));
    }
  }

  void create(ID3DXEffectPool* pool) {
    Retained<ID3DXBuffer> errors;
    IDirect3DDevice9* device = *effect_.context.device.getDeviceRef();
    // D3DXCreateEffect accepts compiled data as well as source text, so data from the compiler and
    // from the cache file take the same path.
    last_ = D3DXCreateEffect(device, compiled_->GetBufferPointer(), compiled_->GetBufferSize(),
                             effect_.macros.getD3DXMacros(), &include_, flags_, pool,
                             effect_.d3dxEffect.out(), errors.out());
    if (SUCCEEDED(last_)) {
      // A successful call can still hand back messages; they are logged as a warning and show no
      // box.
      if (errors) {
        line(LogLevel::Important, LogType::Warning,
             {file_.getFilePath(), L"\nD3DXCreateEffect() erzeugte folgende Ausgabe:\n",
              textOf(errors.get())});
      }
      // The one place that sets loaded; createFromNode cleared it before the build, so it tells
      // whether this build succeeded.
      effect_.loaded = true;
      line(LogLevel::Detail, LogType::Information, {L" ", effect_.getName(), L" is OK"});
    } else if (errors) {
      effect_.d3dxEffect = nullptr;
      line(LogLevel::Essential, LogType::Error, {L" D3DXCreateEffect() failed", effect_.getName()});
      box(L"D3DXCreateEffect() schlug fehl", errors.get());
    } else {
      effect_.d3dxEffect = nullptr;
      reportNoEffect();
    }
  }

  // Logs the code of whichever call ran last, in signed decimal: E_FAIL appears as -2147467259.
  void reportNoEffect() const {
    line(LogLevel::Essential, LogType::Error,
         {L" D3DXCreateEffect() failed NAME: ", effect_.getName(), L" HRESULT: ",
          std::to_wstring(last_)});
  }

  // Must stay declared before include_, whose initialiser reads the context through it; members
  // are initialised in declaration order.
  Effect& effect_;
  File file_;
  std::unique_ptr<std::uint8_t[]> source_;
  std::size_t sourceSize_ = 0;
  EffectInclude include_{effect_.context.files, L""};
  DWORD flags_ = kFlags;
  HRESULT last_ = S_OK;
  Retained<ID3DXBuffer> compiled_;
};

Effect::Effect(const EffectContext& context, const bool& shaderDebugging)
    : context(context), shaderDebugging(shaderDebugging) {}

Effect::~Effect() {
  clear();
}

bool Effect::createFromNode(const XMLNode* node) {
  LogScope scope(moduleLog(LogModule::Effect), kMethod);
  // Clearing comes first, so a failed build leaves the effect empty and not in its previous state.
  clear();
  if (!node) {
    return false;
  }
  readSettings(*node);
  ID3DXEffectPool* pool = poolOf(*node);
  const XMLNode* fileNode = node->getChild(L"FILE");
  if (!fileNode || !compile(*fileNode, pool)) {
    return false;
  }
  followDevice();
  // Stored only after success, so reload has a node that built once. The lists follow in a fixed
  // order: parameters refer to techniques, and user names need both lists.
  definition = *node;
  listTechniques();
  listParameters();
  applyUserNames(*node);
  return true;
}

void Effect::readSettings(const XMLNode& node) {
  std::wstring name;
  // A node without a name keeps the current one, which matters to callers that rename the effect
  // before building it.
  if (readAttribute(node, L"NAME", name)) {
    rename(name);
  }
  readAttribute(node, L"PRE_COMPILE", preCompile);
  // Macros are replaced only when the node has its own; otherwise the set gathered so far stays,
  // including entries added by listeners in earlier builds.
  if (const XMLNode* macroNode = node.getChild(L"MACROS")) {
    macros = MacroSet(macroNode);
  }
}

ID3DXEffectPool* Effect::poolOf(const XMLNode& node) const {
  std::wstring poolName;
  if (!readAttribute(node, L"EFFECT_POOL", poolName)) {
    return nullptr;
  }
  // An unknown pool name counts like none: the effect is created without a pool.
  EffectPool* pool = context.effects.getEffectPool(poolName);
  return pool ? pool->getD3DXPool() : nullptr;
}

bool Effect::compile(const XMLNode& fileNode, ID3DXEffectPool* pool) {
  Build build(*this, &fileNode);
  if (!build.openSource()) {
    return false;
  }
  beforeCompile.emit(*this);
  build.run(pool);
  return loaded;
}

void Effect::followDevice() {
  context.device.deviceLost.connect(this, &Effect::onLostDevice);
  context.device.deviceReset.connect(this, &Effect::onResetDevice);
}

void Effect::listTechniques() {
  // GetTechnique answers null past the last index, which ends the loop.
  for (UINT k = 0; D3DXHANDLE handle = d3dxEffect->GetTechnique(k); ++k) {
    auto technique = std::make_unique<EffectTechnique>();
    technique->handle = handle;
    d3dxEffect->GetTechniqueDesc(handle, &technique->description);
    technique->name = ansiToWide(technique->description.Name ? technique->description.Name : "");
    // The map keeps a plain pointer to the record; it stays valid when the vector grows, because
    // only the owning pointers move. On a duplicate name the map keeps the first record while the
    // vector holds both.
    techniquesByName.emplace(technique->name, technique.get());
    techniques.push_back(std::move(technique));
  }
}

void Effect::listParameters() {
  // A null parent asks for top-level parameters; members of structures are not listed on their
  // own.
  for (UINT k = 0; D3DXHANDLE handle = d3dxEffect->GetParameter(nullptr, k); ++k) {
    auto parameter = std::make_unique<EffectParameter>();
    parameter->handle = handle;
    d3dxEffect->GetParameterDesc(handle, &parameter->description);
    parameter->name = ansiToWide(parameter->description.Name ? parameter->description.Name : "");
    parametersByName.emplace(parameter->name, parameter.get());
    for (const auto& technique : techniques) {
      // Needs the technique handles, so listTechniques has to run before this.
      parameter->usedBy[technique.get()] = d3dxEffect->IsParameterUsed(handle, technique->handle);
    }
    parameters.push_back(std::move(parameter));
  }
}

void Effect::applyUserNames(const XMLNode& node) {
  // Applies one kind of renaming to each matching child; a child lacking either attribute is
  // skipped.
  const auto userNames = [&node](const wchar_t* key, auto apply) {
    for (const XMLNode& child : childrenNamed(node, key)) {
      std::wstring name;
      std::wstring userName;
      if (readAttribute(child, L"NAME", name) && readAttribute(child, L"USER_NAME", userName)) {
        apply(name, userName);
      }
    }
  };
  userNames(L"HANDLE_USERNAME",
            [this](const std::wstring& n, const std::wstring& u) { renameParameter(n, u); });
  userNames(L"TECHNIQUE_USERNAME",
            [this](const std::wstring& n, const std::wstring& u) { renameTechnique(n, u); });
}

bool Effect::reload() {
  if (!loaded) {
    return false;
  }
  // createFromNode assigns its node to definition, so it is given a separate copy and not the
  // member itself.
  const XMLNode copy = definition;
  if (createFromNode(&copy)) {
    reloaded.emit(*this);
  }
  return loaded;
}

void Effect::clear() {
  d3dxEffect.reset();
  loaded = false;
  // The maps go before the vectors that own their records, and parameters before techniques
  // because usedBy is keyed by technique pointers.
  parametersByName.clear();
  techniquesByName.clear();
  parameters.clear();
  techniques.clear();
}

D3DXHANDLE Effect::getTechniqueHandle(const unsigned int& index) const {
  return index < techniques.size() ? techniques[index]->handle : nullptr;
}

D3DXHANDLE Effect::getParameterHandle(const std::wstring& name) const {
  const auto found = parametersByName.find(name);
  return found == parametersByName.end() ? nullptr : found->second->handle;
}

namespace {

template <class Record>
bool renameIn(std::map<std::wstring, Record*>& byName, const std::wstring& name,
              const std::wstring& userName) {
  const auto found = byName.find(name);
  if (found == byName.end()) {
    return false;
  }
  // Map keys cannot be changed in place, so the record is taken out and entered anew; its pointer
  // is saved first because erasing invalidates the iterator.
  Record* record = found->second;
  byName.erase(found);
  record->name = userName;
  byName.emplace(userName, record);
  return true;
}

}  // namespace

bool Effect::renameParameter(const std::wstring& name, const std::wstring& userName) {
  return renameIn(parametersByName, name, userName);
}

bool Effect::renameTechnique(const std::wstring& name, const std::wstring& userName) {
  return renameIn(techniquesByName, name, userName);
}

void Effect::addMacros(const MacroSet& more) {
  std::vector<std::pair<std::string, std::string>> all = macros.entries;
  all.insert(all.end(), more.entries.begin(), more.entries.end());
  std::vector<std::pair<std::string, std::string>> kept;
  for (std::size_t k = 0; k < all.size(); ++k) {
    // Looks only at later entries, so the last definition wins: A=1, B=2 with A=3 added becomes
    // B=2, A=3.
    const bool overridden =
        std::any_of(all.begin() + static_cast<std::ptrdiff_t>(k) + 1, all.end(),
                    [&](const auto& later) { return later.first == all[k].first; });
    if (!overridden) {
      kept.push_back(all[k]);
    }
  }
  macros.entries = std::move(kept);
}

const std::wstring& Effect::getCacheFileName(const std::wstring& sourcePath) {
  std::wstring path = cacheFolder;
  if (!path.empty()) {
    path += L'\\';
  }
  path += getName() + L"_" + FileManager::getFileName(sourcePath, true);
  if (!macros.entries.empty()) {
    path += L"_(" + macros.toString(L'_', L'_') + L")";
  }
  cacheFileName = path + L".fxo";
  // Refers to the member, so the next call with a source path changes what the caller sees.
  return cacheFileName;
}

void Effect::deleteCacheFile() {
  // Uses the name stored last, so macros added since then are not reflected. A file that does not
  // exist is passed over.
  DeleteFileW(cacheFileName.c_str());
}

void Effect::onLostDevice() {
  // The slots stay connected after clear, so a signal can arrive while there is no effect.
  if (d3dxEffect) {
    d3dxEffect->OnLostDevice();
  }
}

void Effect::onResetDevice() {
  if (d3dxEffect) {
    d3dxEffect->OnResetDevice();
  }
}

}  // namespace Zelvo
