#pragma once
// One data file, located through a search order (GOBOrder.h): a loose file
// on disk or an entry of an archive. It is read whole, as text or as bytes.
//
//   Zelvo::File file(L"ZelvoXMLNode_data\\texte.lng");
//   if (file.loadFile(L"data\\texte.lng", Zelvo::GOBManager::getInstance().getOrder(L"DEFAULT")))
//     text = file.getFILE_DATA();
//
// Log lines go to "ZelvoFile.log".

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include <core/FileBytes.h>
#include <core/NamedObject.h>
#include <core/Retained.h>

namespace Zelvo {

class GOBFile;
class GOBOrder;
class XMLNode;

// The text of a file's bytes: UTF-16LE code units after an FF FE mark (an
// odd last byte is ignored), otherwise one character per byte with the
// byte's value as its code. The mark is not part of the text; line ends
// stay as they are.
std::wstring decodeFileText(std::span<const std::uint8_t> bytes);
bool hasUTF16Mark(std::span<const std::uint8_t> bytes);

class File : public NamedObject {
 public:
  explicit File(const std::wstring& name);
  // Named by the node's "NAME"; loads the node's "FILENAME" when it has one,
  // through the order its "GOBORDER" names (the default order otherwise).
  explicit File(const XMLNode* node);
  File(const File&) = delete;
  File& operator=(const File&) = delete;
  ~File() override;

  // Looks `path` up in the slots of `order`, first slot first. A null order
  // has no slots.
  bool loadFile(const std::wstring& path, const GOBOrder* order);
  // Looks `path` up in the default order (GOBManager's), as a data file
  // whose reader names no order is found.
  bool loadFile(const std::wstring& path);
  bool isLoaded() const { return stream_ != nullptr; }
  // The size in bytes of the file found; -1 when it is not loaded.
  std::int64_t getSize() const { return isLoaded() ? end_ - start_ : -1; }
  // The path given to the last loadFile.
  const std::wstring& getFilePath() const { return path_; }

  // The whole file as text (decodeFileText); empty when it is not loaded or
  // cannot be read whole.
  std::wstring getFILE_DATA();
  // The whole file's bytes, read and logged as getFILE_DATA reads them, for
  // a reader that decodes them itself. Empty when getFILE_DATA's text would be.
  FileBytes getTextBytes();
  // The whole file as a new byte array, which the caller deletes with
  // delete[]. False (and nothing allocated) when it is not loaded or cannot
  // be read whole.
  bool getFILE_DATA(std::uint8_t*& data, int& size);
  // The whole file's bytes: a loose file mapped (FileBytes.h), an archive
  // entry read. Empty when it is not loaded or cannot be read whole.
  FileBytes getBytes();

 private:
  void close();
  // The size of the file's bytes; -1 (logged) when they cannot be read.
  std::int64_t readableSize(const wchar_t* methodName);
  // False (logged) when fewer than `size` bytes came.
  bool readInto(const wchar_t* methodName, std::uint8_t* destination, std::int64_t size);

  std::wstring path_;
  // The loose file found on disk; empty for an archive entry.
  std::filesystem::path diskPath_;
  // The stream the bytes are read from: the loose file's own, or the
  // stream of the archive holding the file, kept alive by a reference.
  std::istream* stream_ = nullptr;
  std::unique_ptr<std::ifstream> ownStream_;
  Retained<GOBFile> archive_;
  std::int64_t start_ = -1;
  std::int64_t end_ = -1;
};

}  // namespace Zelvo
