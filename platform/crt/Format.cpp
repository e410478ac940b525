/*
 * Formats wide text in the printf manner from a typed argument list. formatList copies plain text
 * and hands each '%' that is not doubled to parseSpec, which fills a Spec; convert then takes the
 * arguments in order, checks their types and has makeField build a Field, which emit pads and
 * writes to the Sink. Arguments and Sink carry state from one conversion to the next: the position
 * in the list and the room left. A conversion that cannot be parsed or served stays in the output
 * as text and is counted in the report.
 */
#include "platform/crt/Format.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <type_traits>
#include <utility>

#include <platform/crt/DecimalDigits.h>

namespace platform::crt {

// The view points at the caller's characters, so they must stay alive until the formatting is
// done. A null pointer becomes ordinary text that a precision can cut: "%.3s" gives "(nu".
FormatArg::FormatArg(const wchar_t* text)
    : value_(text != nullptr ? std::wstring_view(text) : std::wstring_view(L"(null)")) {}

FormatArg::FormatArg(const char* text)
    : value_(text != nullptr ? std::string_view(text) : std::string_view("(null)")) {}

namespace {

enum class Length { None, Char, Short, Long, LongLong, Int32, Int64, Wide, LongDouble };
enum class Group { Integer, Character, String, Floating };

// One parsed conversion: %[flags][width][.precision][length]type.
struct Spec {
  bool left = false;
  bool plus = false;
  bool blank = false;
  bool alternate = false;
  bool zero = false;
  bool widthFromArgument = false;
  int width = 0;
  bool hasPrecision = false;
  bool precisionFromArgument = false;
  int precision = 0;
  Length length = Length::None;
  wchar_t type = 0;
};

// A formatted conversion before padding to its width. Runs of zeros are
// counts, so that a huge width or precision from data costs nothing past
// the output limit.
struct Field {
  std::wstring prefix;  // sign or "0x"; zero padding goes after it
  std::size_t leadingZeros = 0;
  std::wstring body;
  std::size_t trailingZeros = 0;
  std::wstring suffix;  // exponent

  std::size_t length() const {
    return prefix.size() + leadingZeros + body.size() + trailingZeros + suffix.size();
  }
};

// Appends up to a fixed number of characters and drops the rest.
class Sink {
 public:
  explicit Sink(std::size_t limit) : limit_(limit) {}

  void put(std::wstring_view text) { out_.append(text.substr(0, room())); }
  void repeat(wchar_t c, std::size_t count) { out_.append(std::min(count, room()), c); }
  std::wstring take() { return std::move(out_); }

 private:
  std::size_t room() const { return limit_ - out_.size(); }

  std::wstring out_;
  std::size_t limit_;
};

// The arguments in order; each conversion takes the next ones.
class Arguments {
 public:
  explicit Arguments(std::span<const FormatArg> list) : list_(list) {}

  std::size_t remaining() const { return list_.size() - next_; }
  // Has no bounds check: convert compares remaining() with the number of arguments it needs before
  // the first call.
  const FormatArg::Value& take() { return list_[next_++].value(); }
  // Leaves nothing for later conversions: after one that lacks arguments, each following valid
  // conversion is reported as missing too, and unusedArguments comes out as 0.
  void skipRest() { next_ = list_.size(); }

 private:
  std::span<const FormatArg> list_;
  std::size_t next_ = 0;
};

std::optional<Group> groupOf(wchar_t type) {
  struct Types {
    std::wstring_view letters;
    Group group;
  };
  static constexpr Types kTypes[] = {
      {L"diuoxX", Group::Integer},
      {L"cC", Group::Character},
      {L"sS", Group::String},
      {L"eEfFgG", Group::Floating},
  };
  for (const Types& types : kTypes) {
    if (types.letters.find(type) != std::wstring_view::npos) {
      return types.group;
    }
  }
  return std::nullopt;
}

bool lengthSuits(Group group, Length length) {
  switch (group) {
    case Group::Integer:
      return length != Length::Wide && length != Length::LongDouble;
    case Group::Character:
    case Group::String:
      return length == Length::None || length == Length::Short || length == Length::Long ||
             length == Length::Wide;
    case Group::Floating:
      return length == Length::None || length == Length::Long || length == Length::LongDouble;
  }
  return false;
}

// Digits of a width or precision; a number too large for int saturates.
int parseNumber(std::wstring_view format, std::size_t& i) {
  int value = 0;
  while (i < format.size() && format[i] >= L'0' && format[i] <= L'9') {
    const int digit = format[i++] - L'0';
    // Tests before multiplying, as int overflow is undefined. After 214748364 a 7 still fits and
    // gives INT_MAX exactly, while an 8 saturates; once there, the value stays there and the
    // remaining digits are still consumed.
    value = value > (INT_MAX - digit) / 10 ? INT_MAX : value * 10 + digit;
  }
  return value;
}

Length parseLength(std::wstring_view format, std::size_t& i) {
  const std::wstring_view rest = format.substr(i);
  struct Prefix {
    std::wstring_view text;
    Length length;
  };
  // Longer prefixes first: "hh" before "h", "ll" before "l".
  static constexpr Prefix kPrefixes[] = {
      {L"hh", Length::Char}, {L"h", Length::Short},      {L"ll", Length::LongLong},
      {L"l", Length::Long},  {L"I64", Length::Int64},    {L"I32", Length::Int32},
      {L"w", Length::Wide},  {L"L", Length::LongDouble},
  };
  for (const Prefix& prefix : kPrefixes) {
    if (rest.starts_with(prefix.text)) {
      i += prefix.text.size();
      return prefix.length;
    }
  }
  return Length::None;
}

// Parses the conversion that starts with the '%' at `start`. Returns the
// index after it, or nullopt when the text there is no conversion.
std::optional<std::size_t> parseSpec(std::wstring_view format, std::size_t start, Spec& spec) {
  // Flags may come in any order and repeat. A '0' here is always a flag, so "%08x" means zero
  // padding with width 8.
  std::size_t i = start + 1;
  for (; i < format.size(); ++i) {
    const wchar_t c = format[i];
    if (c == L'-') {
      spec.left = true;
    } else if (c == L'+') {
      spec.plus = true;
    } else if (c == L' ') {
      spec.blank = true;
    } else if (c == L'#') {
      spec.alternate = true;
    } else if (c == L'0') {
      spec.zero = true;
    } else {
      break;
    }
  }
  if (i < format.size() && format[i] == L'*') {
    spec.widthFromArgument = true;
    ++i;
  } else {
    spec.width = parseNumber(format, i);
  }
  if (i < format.size() && format[i] == L'.') {
    spec.hasPrecision = true;
    ++i;
    if (i < format.size() && format[i] == L'*') {
      spec.precisionFromArgument = true;
      ++i;
    } else {
      spec.precision = parseNumber(format, i);
    }
  }
  spec.length = parseLength(format, i);
  if (i >= format.size()) {
    return std::nullopt;
  }
  spec.type = format[i];
  const std::optional<Group> group = groupOf(spec.type);
  if (!group || !lengthSuits(*group, spec.length)) {
    return std::nullopt;
  }
  return i + 1;
}

bool isInteger(const FormatArg::Value& value) {
  return std::holds_alternative<std::int64_t>(value) ||
         std::holds_alternative<std::uint64_t>(value);
}

std::uint64_t integerBits(const FormatArg::Value& value) {
  if (const auto* u = std::get_if<std::uint64_t>(&value)) {
    return *u;
  }
  return static_cast<std::uint64_t>(std::get<std::int64_t>(value));
}

// A '*' argument is read as the int the runtime would take from the stack.
int starValue(const FormatArg::Value& value) {
  // Keeps the low 32 bits as a signed number: 4294967295 becomes -1, which convert then treats as
  // a negative width or precision.
  return static_cast<int>(
      static_cast<std::int32_t>(static_cast<std::uint32_t>(integerBits(value))));
}

// The length prefix wins over the case of the letter: "%hs" and "%S" are narrow, "%ls" and "%lS"
// wide.
bool wideCharacter(const Spec& spec) {
  if (spec.length == Length::Short) {
    return false;
  }
  if (spec.length == Length::Long || spec.length == Length::Wide) {
    return true;
  }
  return spec.type == L'c' || spec.type == L's';  // upper case is the narrow form
}

// The kind must match, since makeField reads the variant with std::get, which throws on another
// alternative. Integers of either signedness pass, but an integer is not converted for "%f", nor
// narrow text for "%s".
bool argumentSuits(const Spec& spec, const FormatArg::Value& value) {
  switch (*groupOf(spec.type)) {
    case Group::Integer:
    case Group::Character:
      return isInteger(value);
    case Group::Floating:
      return std::holds_alternative<double>(value);
    case Group::String:
      return wideCharacter(spec) ? std::holds_alternative<std::wstring_view>(value)
                                 : std::holds_alternative<std::string_view>(value);
  }
  return false;
}

int integerWidthBits(Length length) {
  switch (length) {
    case Length::Char:
      return 8;
    case Length::Short:
      return 16;
    case Length::LongLong:
    case Length::Int64:
      return 64;
    default:
      // No prefix, "l" and "I32" all mean 32 bits whatever the size of long on the platform, so
      // the upper half of a 64-bit argument is dropped.
      return 32;
  }
}

std::wstring signPrefix(const Spec& spec, bool negative) {
  if (negative) {
    return L"-";
  }
  if (spec.plus) {
    return L"+";
  }
  if (spec.blank) {
    return L" ";
  }
  return {};
}

Field integerField(const Spec& spec, std::uint64_t bits) {
  const int width = integerWidthBits(spec.length);
  // Shifting by 64 would be undefined, so the full mask is a case of its own.
  const std::uint64_t mask = width == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << width) - 1;
  std::uint64_t magnitude = bits & mask;
  const bool isSigned = spec.type == L'd' || spec.type == L'i';
  const bool negative = isSigned && (magnitude >> (width - 1)) != 0;
  if (negative) {
    // Negates in two's complement within the width. "%hd" with 65535 masks to 0xFFFF, has bit 15
    // set and yields magnitude 1, printed as "-1". The lowest value works as well, because its
    // magnitude fits the unsigned type.
    magnitude = (~magnitude + 1) & mask;
  }

  Field field;
  const unsigned base = spec.type == L'o' ? 8 : (spec.type == L'x' || spec.type == L'X') ? 16 : 10;
  const wchar_t* digitSet = spec.type == L'X' ? L"0123456789ABCDEF" : L"0123456789abcdef";
  for (; magnitude != 0; magnitude /= base) {
    field.body.insert(field.body.begin(), digitSet[magnitude % base]);
  }
  // Zero leaves the body empty, so the default precision of 1 supplies its single "0", while
  // "%.0d" with 0 prints no digit at all. hasPrecision implies a non-negative number, which the
  // cast relies on.
  const std::size_t precision = spec.hasPrecision ? static_cast<std::size_t>(spec.precision) : 1;
  if (precision > field.body.size()) {
    field.leadingZeros = precision - field.body.size();
  }

  if (isSigned) {
    field.prefix = signPrefix(spec, negative);
  }
  if (spec.alternate && base == 16) {
    field.prefix = spec.type == L'X' ? L"0X" : L"0x";  // even for 0
  }
  // Octal needs just one zero in front, and zeros from the precision already count: "%#o" gives
  // "010" for 8 and "0" for 0, and "%#.3o" also gives "010" for 8.
  if (spec.alternate && base == 8 && field.leadingZeros == 0 &&
      (field.body.empty() || field.body.front() != L'0')) {
    field.body.insert(field.body.begin(), L'0');
  }
  return field;
}

Field characterField(const Spec& spec, std::uint64_t bits) {
  const std::uint64_t unit = wideCharacter(spec) ? (bits & 0xFFFF) : (bits & 0xFF);
  Field field;
  field.body.assign(1, static_cast<wchar_t>(unit));
  return field;
}

// A string argument ends at its first zero, as the C string it stands for;
// the precision, when given, is the most characters taken.
template <class CharT>
std::wstring stringBody(const Spec& spec, std::basic_string_view<CharT> text) {
  text = text.substr(0, text.find(CharT{0}));
  if (spec.hasPrecision) {
    text = text.substr(0, static_cast<std::size_t>(spec.precision));
  }
  std::wstring body;
  body.reserve(text.size());
  for (const CharT c : text) {
    // Goes through the unsigned type, so that a narrow byte 0xE9 becomes 0x00E9 even where char is
    // signed. Bytes map one to one, without a code page.
    body += static_cast<wchar_t>(static_cast<std::make_unsigned_t<CharT>>(c));
  }
  return body;
}

Field stringField(const Spec& spec, const FormatArg::Value& value) {
  Field field;
  if (const auto* wide = std::get_if<std::wstring_view>(&value)) {
    field.body = stringBody(spec, *wide);
  } else {
    field.body = stringBody(spec, std::get<std::string_view>(value));
  }
  return field;
}

// Clamps an int64 digit count to what DecimalDigits::roundTo takes.
int digitCount(std::int64_t count) {
  // -1 stands for every negative count, as roundTo and at() treat them alike. Staying in int64
  // until here lets a decimal point and a precision near INT_MAX be added without overflow.
  return static_cast<int>(std::clamp<std::int64_t>(count, -1, INT_MAX));
}

// d.ddd, `precision` digits after the point.
void layOutFixed(Field& field, const DecimalDigits& digits, std::int64_t precision,
                 bool alternate) {
  if (digits.decimalPoint > 0) {
    for (int k = 0; k < digits.decimalPoint; ++k) {
      field.body += digits.at(k);
    }
  } else {
    field.body += L'0';
  }
  if (precision > 0 || alternate) {
    field.body += L'.';
  }
  // Counts the fraction places that still come from the digits, including zeros before the first
  // one. For 0.05 with "%.2f" the digits are "5" and decimalPoint is -1, so two places are
  // written: at(-1) gives '0' and at(0) gives '5'. Places beyond these become a count of zeros.
  const std::int64_t written =
      std::clamp<std::int64_t>(std::int64_t{digits.size()} - digits.decimalPoint, 0, precision);
  for (std::int64_t k = 0; k < written; ++k) {
    field.body += digits.at(digitCount(digits.decimalPoint + k));
  }
  field.trailingZeros = static_cast<std::size_t>(precision - written);
}

// d.ddde+ddd: the exponent has a sign and at least three digits.
void layOutExponent(Field& field, const DecimalDigits& digits, std::int64_t precision,
                    bool alternate, bool upper) {
  field.body += digits.at(0);
  if (precision > 0 || alternate) {
    field.body += L'.';
  }
  // A carry leaves one digit more than asked for, and the upper bound cuts it off: 9.99 with
  // "%.1e" rounds to "100" and prints as "1.0e+001".
  const std::int64_t written = std::clamp<std::int64_t>(digits.size() - 1, 0, precision);
  for (int k = 1; k <= written; ++k) {
    field.body += digits.at(k);
  }
  field.trailingZeros = static_cast<std::size_t>(precision - written);

  const int exponent = digits.decimalPoint - 1;
  std::wstring number;
  for (int rest = exponent < 0 ? -exponent : exponent; rest != 0 || number.size() < 3; rest /= 10) {
    number.insert(number.begin(), static_cast<wchar_t>(L'0' + rest % 10));
  }
  field.suffix = (upper ? L"E" : L"e") + std::wstring(exponent < 0 ? L"-" : L"+") + number;
}

// %g without '#' drops the zeros at the end of the fraction, and the point
// when nothing is left after it.
void dropTrailingZeros(Field& field) {
  field.trailingZeros = 0;
  if (field.body.find(L'.') == std::wstring::npos) {
    return;
  }
  // The point found above ends this loop before it can reach the integer digits; without a point
  // the early return keeps "100" whole. The exponent sits in suffix and is not touched.
  while (field.body.back() == L'0') {
    field.body.pop_back();
  }
  if (field.body.back() == L'.') {
    field.body.pop_back();
  }
}

Field floatingField(const Spec& spec, double value) {
  DecimalDigits digits = toDecimalDigits(value);
  Field field;
  field.prefix = signPrefix(spec, digits.negative);
  const std::int64_t precision = spec.hasPrecision ? spec.precision : 6;
  const wchar_t type = spec.type;
  const bool upper = type == L'E' || type == L'G';
  if (type == L'f' || type == L'F') {
    // The count is the digits before the point plus the precision. 2.5 with "%.0f" keeps 1 digit
    // and prints "3"; -0.001 with "%.1f" has decimalPoint -2, gets count -1 and prints "-0.0", as
    // the sign was fixed before rounding.
    digits.roundTo(digitCount(digits.decimalPoint + precision));
    layOutFixed(field, digits, precision, spec.alternate);
  } else if (type == L'e' || type == L'E') {
    digits.roundTo(digitCount(precision + 1));
    layOutExponent(field, digits, precision, spec.alternate, upper);
  } else {
    // Significant digits; the exponent after rounding picks the layout.
    const std::int64_t significant = precision == 0 ? 1 : precision;
    digits.roundTo(digitCount(significant));
    // Read after rounding, because a carry can change the layout: 999999.5 with "%g" rounds to
    // 1000000, its exponent goes from 5 to 6, and the output is "1e+006" instead of plain digits.
    const std::int64_t exponent = digits.decimalPoint - 1;
    if (exponent < -4 || exponent >= significant) {
      layOutExponent(field, digits, significant - 1, spec.alternate, upper);
    } else {
      layOutFixed(field, digits, significant - 1 - exponent, spec.alternate);
    }
    if (!spec.alternate) {
      dropTrailingZeros(field);
    }
  }
  return field;
}

Field makeField(const Spec& spec, const FormatArg::Value& value) {
  switch (*groupOf(spec.type)) {
    case Group::Integer:
      return integerField(spec, integerBits(value));
    case Group::Character:
      return characterField(spec, integerBits(value));
    case Group::String:
      return stringField(spec, value);
    case Group::Floating:
      return floatingField(spec, std::get<double>(value));
  }
  return {};
}

// Pads to the width: blanks in front, zeros after the sign with the '0' flag
// (which an integer precision cancels), blanks behind with '-'.
void emit(Sink& sink, const Field& field, const Spec& spec, int width) {
  const std::size_t length = field.length();
  const std::size_t padding =
      static_cast<std::size_t>(width) > length ? static_cast<std::size_t>(width) - length : 0;
  // -42 prints as "-0042" with "%05d", but as " -042" with "%05.3d". The flag works for text as
  // well: "%05s" puts zeros in front.
  const bool zeroPad =
      spec.zero && !spec.left && !(spec.hasPrecision && *groupOf(spec.type) == Group::Integer);
  if (!spec.left && !zeroPad) {
    sink.repeat(L' ', padding);
  }
  sink.put(field.prefix);
  if (zeroPad) {
    sink.repeat(L'0', padding);
  }
  sink.repeat(L'0', field.leadingZeros);
  sink.put(field.body);
  sink.repeat(L'0', field.trailingZeros);
  sink.put(field.suffix);
  if (spec.left) {
    sink.repeat(L' ', padding);
  }
}

// Takes the arguments of a parsed conversion and writes it; a conversion
// that cannot be served is written as it stands in the format.
void convert(Sink& sink, Spec spec, std::wstring_view written, Arguments& args,
             FormatReport& report) {
  const std::size_t needed =
      1 + (spec.widthFromArgument ? 1 : 0) + (spec.precisionFromArgument ? 1 : 0);
  if (args.remaining() < needed) {
    ++report.missingArguments;
    args.skipRest();
    sink.put(written);
    return;
  }
  bool suits = true;
  // Held in 64 bits because the lowest int from a '*' has no positive counterpart in int:
  // -2147483648 becomes 2147483648 and is cut to INT_MAX at the call of emit.
  std::int64_t width = spec.width;
  if (spec.widthFromArgument) {
    const FormatArg::Value& arg = args.take();
    suits = isInteger(arg);
    if (suits) {
      width = starValue(arg);
    }
  }
  if (spec.precisionFromArgument) {
    const FormatArg::Value& arg = args.take();
    suits = suits && isInteger(arg);
    if (suits) {
      spec.precision = starValue(arg);
      spec.hasPrecision = spec.precision >= 0;  // a negative one counts as none
    }
  }
  // The value is taken even when a '*' argument does not suit, so the next conversions stay in
  // step with the list.
  const FormatArg::Value& value = args.take();
  if (!suits || !argumentSuits(spec, value)) {
    ++report.mismatchedArguments;
    sink.put(written);
    return;
  }
  if (width < 0) {  // a negative width from '*' means the '-' flag
    spec.left = true;
    width = -width;
  }
  emit(sink, makeField(spec, value), spec,
       static_cast<int>(std::min<std::int64_t>(width, INT_MAX)));
}

}  // namespace

std::wstring formatList(std::wstring_view format, std::span<const FormatArg> args,
                        std::size_t maxLength, FormatReport* report) {
  format = format.substr(0, format.find(L'\0'));
  Sink sink(maxLength);
  Arguments arguments(args);
  FormatReport counts;
  std::size_t i = 0;
  // The loop runs on when the sink is full, so the counts cover the whole format even if the
  // output is cut.
  while (i < format.size()) {
    const std::size_t percent = std::min(format.find(L'%', i), format.size());
    sink.put(format.substr(i, percent - i));
    if (percent == format.size()) {
      break;
    }
    // Has to come before parseSpec, which knows no '%' type and would report it as invalid. Only
    // the direct pair counts: "%5%" is not an escape.
    if (percent + 1 < format.size() && format[percent + 1] == L'%') {
      sink.put(L"%");
      i = percent + 2;
      continue;
    }
    Spec spec;
    const std::optional<std::size_t> end = parseSpec(format, percent, spec);
    if (!end) {
      // Not a conversion: the '%' stays and the text after it is read as text.
      ++counts.invalidConversions;
      // Going on right after the '%' lets a later '%' start its own conversion: "100%" prints
      // whole, with one invalid conversion counted.
      sink.put(L"%");
      i = percent + 1;
      continue;
    }
    convert(sink, spec, format.substr(percent, *end - percent), arguments, counts);
    i = *end;
  }
  counts.unusedArguments = static_cast<int>(arguments.remaining());
  if (report != nullptr) {
    *report = counts;
  }
  std::wstring result = sink.take();
  // A "%c" with 0 puts a zero into the text, and the result ends there: "a%cb" gives "a". What
  // follows has still used up arguments and room.
  result.resize(std::min(result.size(), result.find(L'\0')));
  return result;
}

}  // namespace platform::crt
