#include <input/TastaturLayoutManager.h>

namespace Zelvo {

TastaturLayoutManager* TastaturLayoutManager::getInstance() {
  static TastaturLayoutManager instance;
  return &instance;
}

}  // namespace Zelvo
