#pragma once
// The players' profiles and the highscore table, kept together in
// "profile.prf" in the save folder:
//
//   <PROFILE ACTIVE_PROFIL="Anna">          the attribute only with an active profile
//     <PROFIL NAME="Anna"> ... </PROFIL>    every profile (Profil), in list order
//     <HIGHSCORE NAME="Anna" WERT="8500"/>  every entry, highest score first
//   </PROFILE>
//
// The game loads the file at start-up; the manager writes it back when it is
// destroyed at program exit, if it was loaded. The table keeps every entry
// ever inserted; the game shows the top ten.
//
// A file that exists but cannot be read gives no profiles, like a missing
// one; a file cut short (it does not end with its root element) or damaged
// (its checksum, ProfileSeal.h, does not match) gives what it holds. A file
// without a checksum cannot tell damage, except where the game could not
// read everything it holds (a part it does not know, an attribute missing
// or left over, an active profile that is not there); it too gives what it
// holds. Each is first copied to "profile.prf.bak", so the save at exit
// does not take the last copy of the players' progress with it, and
// damageFound tells the game. A table in file order (highest first, as it
// is written) loads in linear time.
//
// A file the manager writes always reads back: should the table make it
// larger than the reader takes (XMLReader.h), its lowest entries are left
// out of the file (with a log line); they stay in memory.

#include <cstddef>
#include <string>
#include <vector>

#include <core/sigslot.h>

namespace Zelvo {
class XMLNode;
}

namespace TimeManagement {

class HighscoreEintrag;
class Profil;

class TimeProfilManager {
 public:
  // The program's manager of "profile.prf" in the save folder; made on the
  // first call, destroyed (and saved) at program exit.
  static TimeProfilManager* getInstance();

  // A manager of the file at `path` (Windows form); an empty path means
  // "profile.prf" in the save folder at the time of each load and save.
  explicit TimeProfilManager(std::wstring path = {});
  // Saves when loaded, then releases every profile and entry.
  ~TimeProfilManager();
  TimeProfilManager(const TimeProfilManager&) = delete;
  TimeProfilManager& operator=(const TimeProfilManager&) = delete;

  // The active profile holds no reference of its own; it may be null.
  Profil* getActiveProfile() const { return activeProfile_; }
  // Emits activeProfileChanged (previous, profile), also when unchanged.
  void setActiveProfile(Profil* profile);

  unsigned int getProfileCount() const { return static_cast<unsigned int>(profiles_.size()); }
  // Null when the index is not below the count.
  Profil* getProfile(const unsigned int& index) const;
  // The first profile of exactly that name; null when none.
  Profil* findProfile(const std::wstring& name) const;
  // Takes over the caller's reference; a profile already listed is left
  // alone. The first profile while none is active becomes active.
  void addProfile(Profil* profile);
  // Drops a listed profile and its reference; an active one leaves no
  // profile active.
  void removeProfile(Profil* profile);

  // Takes over the caller's reference and keeps the table sorted by
  // descending score; an entry already in the table is left alone. Equal
  // scores keep the order they were inserted in.
  void insertHighscore(HighscoreEintrag* entry);
  // Whether the score beats one of the first `places` entries (strictly).
  bool isHighscore(const float& score, const unsigned int& places) const;
  // The first `places` entries (fewer when the table is shorter); no
  // references are added.
  std::vector<HighscoreEintrag*> getTopHighscores(const unsigned int& places) const;
  // Adds entries until the table holds `count`: the i-th added one (from 0)
  // is named `stem` followed by (count - size before - i) and scores
  // base + i * step.
  void fillHighscores(const unsigned int& count, const std::wstring& stem, const float& base,
                      const float& step);

  // Drops the profiles (the table stays), then reads the file's profiles,
  // entries and active profile. False when the file could not be read
  // whole or fails its checksum; a file without one that the game could
  // not read everything of is kept and told, but was read whole.
  bool load();
  // Writes every profile, every entry and the active profile's name. False,
  // with a log line and saveFailed, when the file could not be written; the
  // previous file is then left as it was.
  bool save();
  // Drops every profile and entry and forgets the load, so that nothing is
  // saved at exit until the next load: how a test that started the game
  // leaves the program's manager.
  void clear();

  sigslot::signal0<> profilesChanged;
  // Previous and new active profile; either may be null.
  sigslot::signal2<Profil*, Profil*> activeProfileChanged;
  // A file that exists was unreadable, cut short or damaged; the argument
  // is where the copy of it was kept.
  sigslot::signal1<const std::wstring&> damageFound;
  // The path of the file that could not be written.
  sigslot::signal1<const std::wstring&> saveFailed;

 private:
  std::wstring filePath() const;
  // The file as written, with the first `highscores` entries of the table.
  std::string fileBytes(std::size_t highscores) const;
  // How many entries of the table fit into a file the reader takes.
  std::size_t highscoresThatFit() const;
  void readFile(const Zelvo::XMLNode& root);
  // Adds entries read from a file to the table, in linear time when they
  // come in table order.
  void mergeHighscores(std::vector<HighscoreEintrag*>& entries);
  void dropProfiles();

  std::vector<Profil*> profiles_;
  Profil* activeProfile_ = nullptr;
  std::vector<HighscoreEintrag*> highscores_;
  bool loaded_ = false;
  std::wstring path_;
};

}  // namespace TimeManagement
