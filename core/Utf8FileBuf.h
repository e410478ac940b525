#pragma once
// Wide stream buffer that writes a file as UTF-8 bytes. A wide file stream
// would convert through the process locale, which fails on the first
// character above U+007F and then loses every later line.

#include <cstdio>
#include <streambuf>
#include <string>

namespace Zelvo {

class Utf8FileBuf : public std::basic_streambuf<wchar_t> {
 public:
  Utf8FileBuf() = default;
  Utf8FileBuf(const Utf8FileBuf&) = delete;
  Utf8FileBuf& operator=(const Utf8FileBuf&) = delete;
  ~Utf8FileBuf() override;

  // Creates or empties the file at the Linux path; false when it cannot be
  // opened (then everything written is dropped).
  bool open(const std::string& path);
  void close();
  bool isOpen() const { return file_ != nullptr; }

 protected:
  int_type overflow(int_type ch) override;
  std::streamsize xsputn(const wchar_t* text, std::streamsize count) override;
  int sync() override;

 private:
  void put(const wchar_t* text, std::size_t count);

  std::FILE* file_ = nullptr;
  wchar_t pendingHighSurrogate_ = 0;  // a pair split between two writes
};

}  // namespace Zelvo
