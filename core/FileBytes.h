#pragma once
// The whole of a file's bytes, held without a copy where the file allows:
// a loose file on disk is mapped read-only, its pages coming from the disk
// cache as they are first touched; anything else is read into memory of its
// own. Move-only; the bytes go with the object.
//
//   Zelvo::FileBytes bytes = file.getBytes();
//   if (!bytes.empty())
//     use(bytes.data(), bytes.size());
//
// A mapped file must keep its size while it is mapped: a file cut short by
// another program would fault the reader. The game's data files are not
// written while it runs.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>

namespace Zelvo {

class FileBytes {
 public:
  FileBytes() = default;
  // The file mapped read-only; empty when it cannot be mapped or its size is
  // no longer `size` bytes (or is 0).
  static FileBytes mapped(const std::filesystem::path& file, std::size_t size);
  static FileBytes owned(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size);
  FileBytes(FileBytes&& other) noexcept;
  FileBytes& operator=(FileBytes&& other) noexcept;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes();

  const std::uint8_t* data() const { return data_; }
  std::size_t size() const { return size_; }
  bool empty() const { return data_ == nullptr; }
  bool isMapped() const { return mapped_; }

 private:
  void release();

  const std::uint8_t* data_ = nullptr;
  std::size_t size_ = 0;
  bool mapped_ = false;
  std::unique_ptr<std::uint8_t[]> owned_;
};

}  // namespace Zelvo
