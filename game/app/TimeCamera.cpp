/*
 * Defines the camera's defaulted constructor and destructor out of line.
 */
#include "game/app/TimeCamera.h"

namespace TimeManagement {

TimeCamera::TimeCamera() = default;

TimeCamera::~TimeCamera() = default;

}  // namespace TimeManagement
