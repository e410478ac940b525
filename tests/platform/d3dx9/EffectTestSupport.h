#pragma once
// What the effect tests share: include files served from memory, and the
// text of an errors buffer.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include <platform/d3dx9/D3DXEffect.h>

namespace effect_test {

// Serves the files of `files` by name; records what was opened with which
// parent and how often Close was called.
class MemoryInclude : public ID3DXInclude {
 public:
  explicit MemoryInclude(std::map<std::string, std::string> files) : files_(std::move(files)) {}
  virtual ~MemoryInclude() = default;

  HRESULT Open(D3DXINCLUDE_TYPE type, LPCSTR name, LPCVOID parent, LPCVOID* data,
               UINT* bytes) override {
    const auto found = files_.find(name);
    opened.push_back({name, type, parent});
    if (found == files_.end()) {
      return E_FAIL;
    }
    *data = found->second.data();
    *bytes = static_cast<UINT>(found->second.size());
    return S_OK;
  }
  HRESULT Close(LPCVOID) override {
    ++closed;
    return S_OK;
  }

  const std::string& file(const std::string& name) const { return files_.at(name); }

  struct Opened {
    std::string name;
    D3DXINCLUDE_TYPE type;
    LPCVOID parent;
  };
  std::vector<Opened> opened;
  int closed = 0;

 private:
  std::map<std::string, std::string> files_;
};

// The buffer's text (it ends with a zero byte); empty for null. Releases it.
inline std::string takeText(ID3DXBuffer*& buffer) {
  std::string text;
  if (buffer) {
    text.assign(static_cast<const char*>(buffer->GetBufferPointer()));
    buffer->Release();
    buffer = nullptr;
  }
  return text;
}

}  // namespace effect_test

namespace effect_test {

// Everything an effect tells about itself, as text: its parameters with
// their descriptions, values and annotations, its techniques with their
// passes, and which parameters each technique uses.
inline std::string describe(ID3DXEffect* effect) {
  std::string out;
  const auto line = [&out](int depth, const std::string& text) {
    out += std::string(static_cast<std::size_t>(2 * depth), ' ') + text + "\n";
  };
  std::function<void(D3DXHANDLE, int)> parameter = [&](D3DXHANDLE h, int depth) {
    D3DXPARAMETER_DESC d{};
    effect->GetParameterDesc(h, &d);
    std::string text = std::string(d.Name) + " : " + (d.Semantic ? d.Semantic : "") + " class " +
                       std::to_string(d.Class) + " type " + std::to_string(d.Type) + " " +
                       std::to_string(d.Rows) + "x" + std::to_string(d.Columns) + "[" +
                       std::to_string(d.Elements) + "] bytes " + std::to_string(d.Bytes) +
                       " flags " + std::to_string(d.Flags);
    std::vector<unsigned char> bytes(d.Bytes);
    if (d.Bytes && SUCCEEDED(effect->GetValue(h, bytes.data(), d.Bytes))) {
      text += " =";
      for (unsigned char b : bytes) {
        text += " " + std::to_string(b);
      }
    }
    LPCSTR s = nullptr;
    if (SUCCEEDED(effect->GetString(h, &s))) {
      text += " \"" + std::string(s) + "\"";
    }
    line(depth, text);
    for (UINT k = 0; D3DXHANDLE a = effect->GetAnnotation(h, k); ++k) {
      parameter(a, depth + 2);
    }
    // An array's children are its elements, a structure's its members.
    for (UINT k = 0; k < (d.Elements > 0 ? d.Elements : d.StructMembers); ++k) {
      parameter(effect->GetParameter(h, k), depth + 1);
    }
  };
  for (UINT k = 0; D3DXHANDLE h = effect->GetParameter(nullptr, k); ++k) {
    parameter(h, 0);
  }
  for (UINT t = 0; D3DXHANDLE th = effect->GetTechnique(t); ++t) {
    D3DXTECHNIQUE_DESC d{};
    effect->GetTechniqueDesc(th, &d);
    std::string used;
    for (UINT k = 0; D3DXHANDLE h = effect->GetParameter(nullptr, k); ++k) {
      used += effect->IsParameterUsed(h, th) ? "1" : "0";
    }
    line(0, std::string("technique ") + (d.Name ? d.Name : "") + " uses " + used);
    for (UINT k = 0; D3DXHANDLE a = effect->GetAnnotation(th, k); ++k) {
      parameter(a, 2);
    }
    for (UINT p = 0; p < d.Passes; ++p) {
      D3DXPASS_DESC pd{};
      effect->GetPassDesc(effect->GetPass(th, p), &pd);
      line(1, std::string("pass ") + (pd.Name ? pd.Name : ""));
      for (UINT k = 0; D3DXHANDLE a = effect->GetAnnotation(effect->GetPass(th, p), k); ++k) {
        parameter(a, 3);
      }
    }
  }
  return out;
}

}  // namespace effect_test
