/*
 * Builds a text's wording from an XML node and fills it in as a printf format. The node
 * constructor joins the lines into the string that formatList() later uses as its format, and
 * bufferSize() bounds the result by that string's length.
 */
#include "core/Text.h"

#include <sstream>

#include <core/LogModule.h>
#include <core/XMLNodeReading.h>

namespace Zelvo {

namespace {

// The shortest format of each buffer size above the smallest one.
constexpr struct {
  std::size_t formatLength;
  std::size_t bufferSize;
} kBufferSteps[] = {{512, 2048}, {256, 1024}, {128, 512}, {64, 256}};
constexpr std::size_t kSmallestBuffer = 128;

}  // namespace

Text::Text(const std::wstring& name) : NamedObject(name) {}

Text::Text(const XMLNode* node) : NamedObject(node) {
  if (node) {
    readAttribute(*node, L"LANG", language_);
  }
  // A null node counts as zero properties, so the text stays empty.
  const unsigned int count = node ? node->countProperties() : 0;
  for (unsigned int i = 0; i < count; ++i) {
    const std::wstring& line = node->getProperty(i)->getValue();
    text_ += line;
    lines_.push_back(line);
  }
}

std::size_t Text::bufferSize(std::size_t formatLength) {
  // The steps run from longest to shortest, so the first match is the largest: 300 misses 512,
  // meets 256 and gives 1024.
  for (const auto& step : kBufferSteps) {
    if (formatLength >= step.formatLength) {
      return step.bufferSize;
    }
  }
  return kSmallestBuffer;
}

std::wstring Text::formatList(std::span<const platform::crt::FormatArg> args) const {
  platform::crt::FormatReport report;
  std::wstring result =
      platform::crt::formatList(text_, args, bufferSize(text_.size()) - 1, &report);
  if (!report.wellFormed() && !formatFaultLogged_) {
    formatFaultLogged_ = true;
    std::wostringstream msg;
    msg << L"Text \"" << getName() << L"\" does not fit its arguments (missing "
        << report.missingArguments << L", of another kind " << report.mismatchedArguments
        << L", no conversion " << report.invalidConversions
        << L"); those conversions stay as written\n";
    globalLog().write(LogLevel::Major, LogType::Warning, msg.str(), true);
  }
  return result;
}

}  // namespace Zelvo
