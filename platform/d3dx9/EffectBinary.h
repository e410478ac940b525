#pragma once
// Our compiled form of an effect: the EffectDescription in bytes, so that
// compiled effects can be kept in files and built again without their
// source. All numbers are little-endian 32-bit words.
//
//   effect     "ZFXO", version (1), compile flags,
//              list<parameter>, list<technique>, list<string> (functions)
//   parameter  string name, string semantic, class, type, rows, columns,
//              elements, flags, register set (0 none, 1 c, 2 s), register,
//              list<parameter> annotations, list<parameter> members,
//              list<word> values, list<string> strings, list<state> sampler states
//   technique  string name, list<parameter> annotations, list<pass>
//   pass       string name, list<parameter> annotations, list<state>,
//              string vertex shader, string pixel shader,
//              list<word> vertex parameters, list<word> pixel parameters
//   state      target, state, index, format, source, value, string name
//   list<x>    count, then the items; string: byte count, then the bytes
//
// The enumerations are those of EffectDescription.h in declaration order.
// Source positions are not kept.

#include <cstddef>
#include <cstdint>
#include <vector>

#include <platform/d3dx9/EffectDescription.h>

namespace platform::d3dx9 {

// Whether `bytes` start like our compiled form (and so are no source text).
bool isCompiledEffect(const void* bytes, std::size_t size);

std::vector<std::uint8_t> writeCompiledEffect(const EffectDescription& effect, DWORD flags);

// False for anything that is not a whole, consistent compiled effect: a
// wrong mark or version, a count or length beyond the bytes, a value out of
// range, parameters nested more than 32 deep or too large, a parameter
// index past the list, or bytes left over.
bool readCompiledEffect(const void* bytes, std::size_t size, EffectDescription& effect);

}  // namespace platform::d3dx9
