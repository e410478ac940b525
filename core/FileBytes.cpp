/*
 * Holds a file's bytes either as a private read-only mapping or as a heap array. data_ and size_
 * describe the bytes in both cases, while mapped_ tells release whether to unmap them. Moving
 * empties the source, so the bytes are given back once.
 */
#include "core/FileBytes.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Zelvo {

FileBytes FileBytes::mapped(const std::filesystem::path& file, std::size_t size) {
  FileBytes bytes;
  const int descriptor = open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (descriptor < 0) {
    return bytes;
  }
  struct stat status {};
  // The size was taken when the file was found; if it differs now, the result stays empty and the
  // caller can read instead. mmap rejects a length of 0.
  if (size > 0 && fstat(descriptor, &status) == 0 &&
      static_cast<std::size_t>(status.st_size) == size) {
    void* view = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, descriptor, 0);
    if (view != MAP_FAILED) {
      bytes.data_ = static_cast<const std::uint8_t*>(view);
      bytes.size_ = size;
      bytes.mapped_ = true;
    }
  }
  close(descriptor);  // the mapping stays without it
  return bytes;
}

FileBytes FileBytes::owned(std::unique_ptr<std::uint8_t[]> bytes, std::size_t size) {
  FileBytes result;
  result.owned_ = std::move(bytes);
  // Taken from owned_ after the move, as the parameter is null by then.
  result.data_ = result.owned_.get();
  result.size_ = size;
  return result;
}

FileBytes::FileBytes(FileBytes&& other) noexcept
    : data_(std::exchange(other.data_, nullptr)),
      size_(std::exchange(other.size_, 0)),
      mapped_(std::exchange(other.mapped_, false)),
      owned_(std::move(other.owned_)) {}

FileBytes& FileBytes::operator=(FileBytes&& other) noexcept {
  // Without this test a self-move would release the very bytes it is meant to keep.
  if (this != &other) {
    release();
    data_ = std::exchange(other.data_, nullptr);
    size_ = std::exchange(other.size_, 0);
    mapped_ = std::exchange(other.mapped_, false);
    owned_ = std::move(other.owned_);
  }
  return *this;
}

FileBytes::~FileBytes() {
  release();
}

void FileBytes::release() {
  if (mapped_) {
    munmap(const_cast<std::uint8_t*>(data_), size_);
  }
  // Does nothing for a mapping, whose owned_ is null. The resets below make a second release
  // harmless.
  owned_.reset();
  data_ = nullptr;
  size_ = 0;
  mapped_ = false;
}

}  // namespace Zelvo
