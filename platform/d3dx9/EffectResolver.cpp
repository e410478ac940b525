/*
 * Checks the references in a parsed effect and fills in the parameter lists of its passes. The
 * constructor indexes the parameters and the defined functions by name, and run() uses both
 * indexes, first for the samplers' states and then pass by pass. Checking a pass comes before the
 * walk through its shaders' calls, and the walk relies on the sampler states having been checked
 * already. The results are written into the caller's EffectSource, and the first error stops the
 * work, leaving later passes unfilled.
 */
#include "platform/d3dx9/EffectResolver.h"

#include <map>
#include <set>

namespace platform::d3dx9 {
namespace {

class Resolver {
 public:
  Resolver(EffectSource& source, std::string& messages) : source_(source), messages_(messages) {
    const std::vector<Parameter>& params = source_.description.parameters;
    // Parameters are kept by position, which is also what the passes' lists hold. With duplicate
    // names emplace keeps the first position.
    for (std::uint32_t k = 0; k < params.size(); ++k) {
      byName_.emplace(params[k].name, k);
    }
    for (const FunctionSource& f : source_.functions) {
      // A function that is only declared is left out, so a pass naming it fails.
      if (f.defined) {
        functions_.insert(f.name);
      }
    }
  }

  bool run() {
    // Samplers must come before the passes: reached() looks up the names in their states with
    // at(), which throws for an unknown one.
    for (const Parameter& p : source_.description.parameters) {
      for (const StateAssignment& a : p.samplerStates) {
        if (!checkReference(a)) {
          return false;
        }
      }
    }
    std::vector<Technique>& techniques = source_.description.techniques;
    for (std::size_t t = 0; t < techniques.size(); ++t) {
      for (std::size_t p = 0; p < techniques[t].passes.size(); ++p) {
        // source_.passes runs parallel to the techniques and their passes, so the same t and p
        // index both.
        if (!resolvePass(techniques[t].passes[p], source_.passes[t][p])) {
          return false;
        }
      }
    }
    return true;
  }

 private:
  bool fail(int file, int line, const std::string& text) {
    messages_ += effectMessage(source_.files, file, line, "error", text);
    return false;
  }

  const Parameter* parameter(const std::string& name) const {
    const auto found = byName_.find(name);
    return found == byName_.end() ? nullptr : &source_.description.parameters[found->second];
  }

  bool checkReference(const StateAssignment& a) {
    if (a.source != ValueSource::Parameter) {
      return true;
    }
    const Parameter* p = parameter(a.name);
    if (!p) {
      return fail(a.file, a.line, "'" + a.name + "' is no parameter");
    }
    if (a.target == StateTarget::Texture && !isTexture(p->type)) {
      return fail(a.file, a.line, "'" + a.name + "' is no texture");
    }
    if (a.target == StateTarget::SamplerBinding && !isSampler(p->type)) {
      return fail(a.file, a.line, "'" + a.name + "' is no sampler");
    }
    // Whatever is neither a texture nor a sampler binding takes a number, and an array is refused
    // there even if its elements are numbers.
    const bool wantsNumber =
        a.target != StateTarget::Texture && a.target != StateTarget::SamplerBinding;
    if (wantsNumber && (!isNumber(*p) || p->elements > 0)) {
      return fail(a.file, a.line, "'" + a.name + "' is no number");
    }
    return true;
  }

  bool resolvePass(Pass& pass, const PassSource& source) {
    for (const StateAssignment& a : pass.states) {
      if (!checkReference(a)) {
        return false;
      }
      // An empty name passes the check; reached() then gives an empty list for it.
      if (a.source == ValueSource::Shader && !a.name.empty() && !functions_.count(a.name)) {
        return fail(a.file, a.line, "function '" + a.name + "' is not defined");
      }
    }
    pass.vertexParameters = reached(pass.vertexShader, source.vertex);
    pass.pixelParameters = reached(pass.pixelShader, source.pixel);
    return true;
  }

  // Walks the calls with a list of its own, so that long call chains need
  // no deep recursion.
  std::vector<std::uint32_t> reached(const std::string& function, const ShaderCall& call) {
    if (function.empty()) {
      return {};
    }
    std::set<std::uint32_t> found;
    std::set<std::string> visited;
    std::vector<std::string> pending{function};
    // The call's arguments are noted even if the function's body does not mention them.
    noteNames(call.arguments, found, pending);
    while (!pending.empty()) {
      const std::string next = std::move(pending.back());
      pending.pop_back();
      // A function already walked is skipped, so recursive calls come to an end.
      if (!visited.insert(next).second) {
        continue;
      }
      // No break after a match: functions sharing a name are all walked, and their uses are
      // joined.
      for (const FunctionSource& f : source_.functions) {
        if (f.name == next) {
          noteNames(f.identifiers, found, pending);
        }
      }
    }
    // A sampler brings the texture its sampler_state names.
    for (const std::uint32_t k : std::set<std::uint32_t>(found)) {
      // The loop runs over a copy because found grows inside it.
      for (const StateAssignment& a : source_.description.parameters[k].samplerStates) {
        if (a.source == ValueSource::Parameter) {
          found.insert(byName_.at(a.name));
        }
      }
    }
    // The set makes the list ascending and free of duplicates.
    return {found.begin(), found.end()};
  }

  void noteNames(const std::vector<std::string>& names, std::set<std::uint32_t>& found,
                 std::vector<std::string>& pending) const {
    for (const std::string& name : names) {
      const auto p = byName_.find(name);
      if (p != byName_.end()) {
        found.insert(p->second);
      } else if (functions_.count(name)) {
        pending.push_back(name);
      }
    }
  }

  EffectSource& source_;
  std::string& messages_;
  std::map<std::string, std::uint32_t> byName_;
  std::set<std::string> functions_;
};

}  // namespace

bool resolveEffect(EffectSource& source, std::string& messages) {
  Resolver resolver(source, messages);
  return resolver.run();
}

}  // namespace platform::d3dx9
