#pragma once
// The sound start settings, the "SOUNDINITPARAMS" section of the
// configuration file. Until the sound engine reads its settings from it, the
// record keeps the section as it was read, so nothing a user configured is
// lost when the file is written again.

#include <core/KeptConfigSection.h>

namespace Zelvo {

class SoundInitParams : public KeptConfigSection {};

}  // namespace Zelvo
