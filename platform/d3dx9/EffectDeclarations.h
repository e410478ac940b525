#pragma once
// The declaration reader: what an effect source declares, from the
// preprocessed tokens. Function bodies are not compiled (HLSL cannot be,
// here); the reader only notes which names each function uses, so that
// the resolver (EffectResolver.h) can tell which parameters a pass reaches.
//
// Understood at the top level, in any order:
//   [modifiers] type name [ [N] ] [: SEMANTIC] [: register(c4)] [<annotations>] [= value];
//       (several names may share a type; "static" ones are no parameters)
//   struct Name { type member [ [N] ] [: SEMANTIC]; ... };
//   type function(parameters) [: SEMANTIC] { body }   (or a declaration ending in ';')
//   technique [Name] [<annotations>] { pass [Name] [<annotations>] { State[ [n] ] = value; ... }
//   ... }
// Types: bool, int, uint, dword, half, float, double with sizes (float3,
// float4x4), vector, matrix, vector<float, N>, matrix<float, R, C>, string,
// texture, texture1D/2D/3D/CUBE, sampler, sampler1D/2D/3D/CUBE and the
// structures declared before. Initial values: numbers, true, false,
// constructors (float4(1, 0, 0, 1)), braces, a single value for every
// component; strings for strings; sampler_state { ... } for samplers.

#include <string>
#include <vector>

#include <platform/d3dx9/EffectDescription.h>
#include <platform/d3dx9/EffectPreprocessor.h>

namespace platform::d3dx9 {

struct FunctionSource {
  std::string name;
  std::vector<std::string> identifiers;  // used in its body, not after a '.'
  bool defined = false;                  // has a body
};

// A pass's "compile profile Function(arguments)".
struct ShaderCall {
  std::vector<std::string> arguments;  // identifiers in the arguments
  int file = 0;
  int line = 0;
};

struct PassSource {
  ShaderCall vertex;
  ShaderCall pixel;
};

struct EffectSource {
  EffectDescription description;  // the pass parameter lists still empty
  std::vector<FunctionSource> functions;
  std::vector<std::vector<PassSource>> passes;  // [technique][pass]
  std::vector<std::string> files;               // for messages
};

// False on the first syntax error, appended to `messages`.
bool readDeclarations(const PreprocessedSource& source, EffectSource& out, std::string& messages);

}  // namespace platform::d3dx9
