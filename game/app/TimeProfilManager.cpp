#include "game/app/TimeProfilManager.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <utility>

#include <core/ApplicationInfo.h>
#include <core/FindByName.h>
#include <core/LogModule.h>
#include <core/Retained.h>
#include <core/XMLNodeReading.h>
#include <core/XMLReader.h>
#include <game/app/AttributesHeld.h>
#include <game/app/HighscoreEintrag.h>
#include <game/app/Profil.h>
#include <game/app/ProfileSeal.h>
#include <game/app/StorableName.h>
#include <game/app/TimeUnlockClassManager.h>
#include <platform/crt/NumberText.h>
#include <platform/win32/FileSystem.h>

namespace TimeManagement {

namespace {

constexpr wchar_t kActiveProfile[] = L"ACTIVE_PROFIL";
constexpr wchar_t kProfile[] = L"PROFIL";
constexpr wchar_t kHighscore[] = L"HIGHSCORE";
constexpr wchar_t kKeptSuffix[] = L".bak";

void logLine(int type, const std::wstring& text) {
  Zelvo::globalLog().write(Zelvo::LogLevel::Essential, type, L"TimeProfilManager: " + text + L"\n");
}

// Keeps a copy of the file beside it, "profile.prf.bak", so that the save
// at exit does not take the last copy of the players' progress with it.
void keepBeside(const std::wstring& path, const std::vector<std::uint8_t>& bytes,
                const std::wstring& what) {
  const std::wstring copy = path + kKeptSuffix;
  if (platform::win32::writeFile(copy, bytes.data(), bytes.size())) {
    logLine(Zelvo::LogType::Error, path + L" " + what + L"; kept as " + copy);
  } else {
    logLine(Zelvo::LogType::Error, path + L" " + what + L", nor kept as " + copy);
  }
}

// A missing file means no player has saved yet; true for a file that
// exists and cannot be read.
bool reportUnreadable(const std::wstring& path) {
  if (!platform::win32::resolveFile(path)) {
    logLine(Zelvo::LogType::Information, path + L" not found: no profiles yet");
    return false;
  }
  std::vector<std::uint8_t> bytes;
  platform::win32::readFile(path, bytes);
  keepBeside(path, bytes, L"cannot be read");
  return true;
}

// The text of the file's bytes: UTF-16LE after a byte-order mark, else one
// character per byte.
std::wstring textOf(const std::vector<std::uint8_t>& bytes) {
  std::wstring text;
  if (bytes.size() >= 2 && bytes[0] == 0xFF && bytes[1] == 0xFE) {
    for (std::size_t i = 2; i + 1 < bytes.size(); i += 2) {
      text += static_cast<wchar_t>(bytes[i] | (bytes[i + 1] << 8));
    }
  } else {
    text.assign(bytes.begin(), bytes.end());
  }
  return text;
}

// Whether the file ends where its root element ends. The reader takes a file
// cut short for what it holds; the root's closing is the last thing written.
bool endsWithRoot(const std::vector<std::uint8_t>& bytes, const Zelvo::XMLNode& root) {
  std::wstring text = textOf(bytes);
  text.erase(text.find_last_not_of(L" \t\r\n") + 1);
  const std::wstring closing = L"</" + root.name + L">";
  if (text.size() >= closing.size() && text.ends_with(closing)) {
    return true;
  }
  // A root without content may close itself.
  return text.ends_with(L"/>") && root.countChildren(L"") == 0 && root.countProperties() == 0;
}

// The double quotes of the root's start tag, which ends at the first '>'
// outside quotes: two for each attribute read, unless the reader left out
// one whose '=' or quotes were spoilt.
std::size_t rootTagQuotes(const std::wstring& text) {
  std::size_t quotes = 0;
  for (std::size_t at = text.find(L'<'); at < text.size(); ++at) {
    if (text[at] == L'"') {
      ++quotes;
    } else if (text[at] == L'>' && quotes % 2 == 0) {
      break;
    }
  }
  return quotes;
}

// How often the text names an entry as the writer does: a spoilt '<' makes
// the reader skip the whole entry as text between elements.
std::size_t namedEntries(const std::wstring& text) {
  const std::wstring entry = std::wstring(kHighscore) + L" NAME=\"";
  std::size_t count = 0;
  for (std::size_t at = text.find(entry); at != std::wstring::npos;
       at = text.find(entry, at + entry.size())) {
    ++count;
  }
  return count;
}

// Whether the game takes everything the file holds: the root's checksum
// and active profile (one that was read), and profiles and entries that
// hold only what they read. A changed byte in a file without a checksum
// shows where it costs something: a part renamed, an attribute whose
// quotes it broke left out by the reader, an element it opened that takes
// the next ones in.
bool readsWhole(const Zelvo::XMLNode& root, const std::wstring& text, bool activeFound) {
  if (!holdsOnly(root, {ProfileSeal::kAttribute, kActiveProfile}) ||
      rootTagQuotes(text) != 2 * root.countAttributes() ||
      (root.getAttribute(kActiveProfile) && !activeFound) || root.countProperties() != 0 ||
      namedEntries(text) != root.countChildren(kHighscore)) {
    return false;
  }
  const auto children = childrenNamed(root, L"");
  return std::all_of(children.begin(), children.end(), [](const Zelvo::XMLNode& child) {
    return (child.name == kProfile && Profil::readsWhole(child)) ||
           (child.name == kHighscore && HighscoreEintrag::readsWhole(child));
  });
}

bool higherScore(const HighscoreEintrag* a, const HighscoreEintrag* b) {
  return a->getScore() > b->getScore();
}

}  // namespace

TimeProfilManager* TimeProfilManager::getInstance() {
  static TimeProfilManager instance;
  return &instance;
}

TimeProfilManager::TimeProfilManager(std::wstring path) : path_(std::move(path)) {
  // The save at exit needs the unlock registry and the save folder: made
  // first, they are destroyed after this manager.
  TimeUnlockClassManager::getInstance();
  Zelvo::ApplicationInfo::getInstance();
}

TimeProfilManager::~TimeProfilManager() {
  if (loaded_) {
    save();
  }
  activeProfile_ = nullptr;
  dropProfiles();
  Zelvo::releaseAll(highscores_);
}

std::wstring TimeProfilManager::filePath() const {
  if (!path_.empty()) {
    return path_;
  }
  return Zelvo::ApplicationInfo::getInstance()->getSaveDirectory() + L"\\profile.prf";
}

void TimeProfilManager::setActiveProfile(Profil* profile) {
  Profil* previous = activeProfile_;
  activeProfile_ = profile;
  activeProfileChanged.emit(previous, profile);
}

Profil* TimeProfilManager::getProfile(const unsigned int& index) const {
  return index < profiles_.size() ? profiles_[index] : nullptr;
}

Profil* TimeProfilManager::findProfile(const std::wstring& name) const {
  return Zelvo::findByName(profiles_, name);
}

void TimeProfilManager::addProfile(Profil* profile) {
  if (!profile || std::find(profiles_.begin(), profiles_.end(), profile) != profiles_.end()) {
    return;
  }
  profiles_.push_back(profile);
  profilesChanged.emit();
  if (!activeProfile_) {
    setActiveProfile(profile);
  }
}

void TimeProfilManager::removeProfile(Profil* profile) {
  // Only the list's own reference may be dropped.
  const auto found = std::find(profiles_.begin(), profiles_.end(), profile);
  if (!profile || found == profiles_.end()) {
    return;
  }
  const auto listed = Zelvo::Retained<Profil>::adopt(profile);
  profiles_.erase(found);
  if (activeProfile_ == profile) {
    setActiveProfile(nullptr);
  }
  profilesChanged.emit();
}

void TimeProfilManager::insertHighscore(HighscoreEintrag* entry) {
  if (!entry || std::find(highscores_.begin(), highscores_.end(), entry) != highscores_.end()) {
    return;
  }
  // After every entry of the same score: equal scores keep their order.
  highscores_.insert(std::upper_bound(highscores_.begin(), highscores_.end(), entry, higherScore),
                     entry);
}

bool TimeProfilManager::isHighscore(const float& score, const unsigned int& places) const {
  const std::size_t count = std::min<std::size_t>(places, highscores_.size());
  return std::any_of(highscores_.begin(), highscores_.begin() + static_cast<std::ptrdiff_t>(count),
                     [&](const HighscoreEintrag* entry) { return entry->getScore() < score; });
}

std::vector<HighscoreEintrag*> TimeProfilManager::getTopHighscores(
    const unsigned int& places) const {
  const std::size_t count = std::min<std::size_t>(places, highscores_.size());
  return {highscores_.begin(), highscores_.begin() + static_cast<std::ptrdiff_t>(count)};
}

void TimeProfilManager::fillHighscores(const unsigned int& count, const std::wstring& stem,
                                       const float& base, const float& step) {
  const std::size_t before = highscores_.size();
  for (std::size_t i = 0; highscores_.size() < count; ++i) {
    const std::size_t number = count - before - i;
    const float score = base + static_cast<float>(i) * step;
    insertHighscore(new HighscoreEintrag(stem + platform::crt::formatUInt(number), score));
  }
}

bool TimeProfilManager::load() {
  loaded_ = true;
  // Announced while the previous profile still exists: its receivers take
  // its unlocks back into it.
  Profil* previous = activeProfile_;
  activeProfile_ = nullptr;
  activeProfileChanged.emit(previous, nullptr);
  dropProfiles();
  profilesChanged.emit();

  const std::wstring path = filePath();
  platform::win32::removeStaleTemporaries(path);
  Zelvo::XMLNode root;
  if (!root.load(path, 0)) {
    if (reportUnreadable(path)) {
      damageFound.emit(path + kKeptSuffix);
    }
    return false;
  }
  // A file cut short or damaged still gives what it holds, and is kept
  // beside as it is.
  std::vector<std::uint8_t> bytes;
  const bool read = platform::win32::readFile(path, bytes);
  const ProfileSeal::State seal = ProfileSeal::check(bytes);
  const bool damaged = read && seal == ProfileSeal::State::Damaged;
  const bool whole = read && !damaged && endsWithRoot(bytes, root);
  if (damaged) {
    keepBeside(path, bytes, L"is damaged (its checksum does not match)");
  } else if (!whole) {
    keepBeside(path, bytes, L"is cut short");
  }
  readFile(root);
  // Without a checksum, what the reader left out is the one sign of damage.
  const bool leftOut = whole && seal == ProfileSeal::State::Unsealed &&
                       !readsWhole(root, textOf(bytes), activeProfile_ != nullptr);
  if (leftOut) {
    keepBeside(path, bytes, L"has no checksum and holds what the game cannot read");
  }
  if (!whole || leftOut) {
    damageFound.emit(path + kKeptSuffix);
  }
  return whole;
}

void TimeProfilManager::readFile(const Zelvo::XMLNode& root) {
  std::vector<HighscoreEintrag*> entries;
  for (const Zelvo::XMLNode& child : childrenNamed(root, L"")) {
    if (child.name == kProfile) {
      profiles_.push_back(new Profil(&child));
    } else if (child.name == kHighscore) {
      entries.push_back(new HighscoreEintrag(&child));
    }
  }
  mergeHighscores(entries);
  profilesChanged.emit();
  if (const Zelvo::XMLAttribute* active = root.getAttribute(kActiveProfile)) {
    setActiveProfile(findProfile(active->getValue()));
  }
}

void TimeProfilManager::mergeHighscores(std::vector<HighscoreEintrag*>& entries) {
  // The file holds the table in order, so a load takes linear time; a file
  // put in another order is sorted once.
  if (!std::is_sorted(entries.begin(), entries.end(), higherScore)) {
    std::stable_sort(entries.begin(), entries.end(), higherScore);
  }
  // Entries already in the table come first among equal scores.
  std::vector<HighscoreEintrag*> merged;
  merged.reserve(highscores_.size() + entries.size());
  std::merge(highscores_.begin(), highscores_.end(), entries.begin(), entries.end(),
             std::back_inserter(merged), higherScore);
  highscores_.swap(merged);
}

bool TimeProfilManager::save() {
  std::string bytes = fileBytes(highscores_.size());
  if (static_cast<long long>(bytes.size()) > Zelvo::kXMLMaxFileBytes) {
    // The table is the one part without a bound: its lowest entries stay
    // out, so that the file still reads at the next start.
    const std::size_t kept = highscoresThatFit();
    logLine(Zelvo::LogType::Warning, L"the highscore table is too large for the file: its lowest " +
                                         platform::crt::formatUInt(highscores_.size() - kept) +
                                         L" entries are not saved");
    bytes = fileBytes(kept);
  }
  const std::wstring path = filePath();
  if (Zelvo::XMLNode::saveFileBytes(path, bytes)) {
    return true;
  }
  logLine(Zelvo::LogType::Error, L"cannot write " + path);
  saveFailed.emit(path);
  return false;
}

std::string TimeProfilManager::fileBytes(std::size_t highscores) const {
  Zelvo::XMLNode root(L"PROFILE");
  root.addAttribute(new Zelvo::XMLAttribute(ProfileSeal::kAttribute, ProfileSeal::kPlaceholder));
  if (activeProfile_) {
    root.addAttribute(
        new Zelvo::XMLAttribute(kActiveProfile, storableName(activeProfile_->getName())));
  }
  for (Profil* profile : profiles_) {
    auto* element = new Zelvo::XMLNode(kProfile);
    profile->save(element);
    root.addChild(element);
  }
  for (std::size_t i = 0; i < highscores && i < highscores_.size(); ++i) {
    auto* element = new Zelvo::XMLNode(kHighscore);
    highscores_[i]->save(element);
    root.addChild(element);
  }
  return ProfileSeal::seal(root.fileBytes());
}

std::size_t TimeProfilManager::highscoresThatFit() const {
  // The file without entries, its root written open and closed as with
  // children.
  const std::size_t fixed = fileBytes(0).size() + 2 * (std::size(L"</PROFILE>\n") + 1);
  const auto limit = static_cast<std::size_t>(Zelvo::kXMLMaxFileBytes);
  std::size_t room = limit > fixed ? limit - fixed : 0;
  std::size_t kept = 0;
  for (HighscoreEintrag* entry : highscores_) {
    Zelvo::XMLNode element(kHighscore);
    entry->save(&element);
    // Without the byte-order mark, with the tab and line end of a child.
    const std::size_t bytes = element.fileBytes().size() - 2 + 4;
    if (bytes > room) {
      break;
    }
    room -= bytes;
    ++kept;
  }
  return kept;
}

void TimeProfilManager::clear() {
  loaded_ = false;
  setActiveProfile(nullptr);
  dropProfiles();
  Zelvo::releaseAll(highscores_);
  profilesChanged.emit();
}

void TimeProfilManager::dropProfiles() {
  Zelvo::releaseAll(profiles_);
}

}  // namespace TimeManagement
