#include <platform/dinput8/DInput.h>

// The devices recognise these by their state sizes; the object lists of
// DirectInput's own tables are not needed for that.
const DIDATAFORMAT c_dfDIKeyboard = {sizeof(DIDATAFORMAT), 0, DIDF_RELAXIS, 256};
const DIDATAFORMAT c_dfDIMouse2 = {sizeof(DIDATAFORMAT), 0, DIDF_RELAXIS, sizeof(DIMOUSESTATE2)};
const DIDATAFORMAT c_dfDIJoystick2 = {sizeof(DIDATAFORMAT), 0, DIDF_ABSAXIS, sizeof(DIJOYSTATE2)};
