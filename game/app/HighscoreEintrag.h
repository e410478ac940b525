#pragma once
// One line of the highscore table: the player's name and the score.
//
// Stored as <HIGHSCORE NAME="Anna" WERT="8500"/>.

#include <string>

#include <core/NamedObject.h>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class HighscoreEintrag : public Zelvo::NamedObject {
 public:
  // A score the file could not hold is made one it can: no number counts
  // as 0, an infinity as the largest finite float of its sign.
  HighscoreEintrag(const std::wstring& name, const float& score);
  // "NAME" and "WERT" (0 when missing).
  explicit HighscoreEintrag(const Zelvo::XMLNode* node);

  // Appends "NAME", then "WERT".
  void save(Zelvo::XMLNode* node) override;
  // Whether the node holds "NAME" and "WERT" and nothing else, all the
  // constructor takes.
  static bool readsWhole(const Zelvo::XMLNode& node);

  float getScore() const { return score_; }

 private:
  float score_;
};

}  // namespace TimeManagement
