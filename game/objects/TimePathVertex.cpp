/*
 * Hands the vertex's name to its base; connections are added afterwards.
 */
#include "game/objects/TimePathVertex.h"

namespace TimeManagement {

TimePathVertex::TimePathVertex(const std::wstring& name) : Zelvo::NamedObject(name) {}

}  // namespace TimeManagement
