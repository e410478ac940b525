// Reading and writing node files, side by side with pugixml reading and
// writing the same tree as XML, so that the ratio between the two is known.
//
// The document: a level of 8000 objects, each with four attributes, a free
// text and four children (an animation with two attributes and a free text,
// an empty marker, a position with three attributes, a list with two items);
// 48001 nodes in all. Node-file input is UTF-16LE with its mark, as the game
// stores it, and one byte per character (the document is ASCII, so this is
// its UTF-8 form too); pugixml reads the XML as UTF-8 (its own form) and as
// UTF-16LE.
//
// The node-file reader logs a line per element; "LogOff" is the program's
// "DISABLE_LOG" state, "LogOn" writes the log files into a scratch folder.
//
// NodeFileReadSize and PugiXmlReadSize read the same level cut or repeated
// to 10 kB, 230 kB (the size of the game's small files), 1 MB, 10 MB and
// 100 MB: the bytes per second stay level when the read time grows with the
// size alone.

#include <filesystem>
#include <span>
#include <sstream>
#include <string>
#include <string_view>
#include <unistd.h>

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <core/File.h>
#include <core/GlobalLogger.h>
#include <core/LogModule.h>
#include <core/XMLNodeReading.h>

namespace {

constexpr int kObjects = 8000;

int countNodes(const Zelvo::XMLNode& node) {
  int count = 1;
  for (const Zelvo::XMLNode& child : childrenNamed(node, L"")) {
    count += countNodes(child);
  }
  return count;
}

Zelvo::XMLNode* withAttributes(
    const wchar_t* name, std::initializer_list<std::pair<const wchar_t*, std::wstring>> list) {
  auto* node = new Zelvo::XMLNode(name);
  for (const auto& [key, value] : list) {
    node->addAttribute(new Zelvo::XMLAttribute(key, value));
  }
  return node;
}

Zelvo::XMLNode makeLevel() {
  Zelvo::XMLNode level(L"LEVEL");
  level.addAttribute(new Zelvo::XMLAttribute(L"NAME", L"Benchmark"));
  for (int i = 0; i < kObjects; ++i) {
    const std::wstring n = std::to_wstring(i);
    Zelvo::XMLNode* object =
        withAttributes(L"OBJECT", {{L"NAME", L"object_" + n},
                                   {L"TYPE", i % 3 ? L"CONVEYOR" : L"CUSTOMER"},
                                   {L"POSITION", n + L".5 " + std::to_wstring(i * 7 % 600)},
                                   {L"ROTATION", std::to_wstring(i % 360)}});
    object->addProperty(new Zelvo::XMLProperty(L"Beschreibung des Objekts Nr. " + n));
    Zelvo::XMLNode* animation = withAttributes(
        L"ANIMATION", {{L"FILE", L"data\\anim\\a" + n + L".ani"}, {L"SPEED", L"20"}});
    animation->addProperty(new Zelvo::XMLProperty(L"loop"));
    object->addChild(animation);
    object->addChild(new Zelvo::XMLNode(L"MARKER"));
    object->addChild(withAttributes(L"RECT", {{L"L", n}, {L"T", L"0"}, {L"W", L"64"}}));
    Zelvo::XMLNode* items = new Zelvo::XMLNode(L"ITEMS");
    items->addProperty(new Zelvo::XMLProperty(L"apple"));
    items->addProperty(new Zelvo::XMLProperty(L"pear"));
    object->addChild(items);
    level.addChild(object);
  }
  return level;
}

std::string toUtf8(std::wstring_view text) {
  std::string out;
  for (const wchar_t c : text) {
    const auto code = static_cast<unsigned int>(c);
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | code >> 6);
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xE0 | code >> 12);
      out += static_cast<char>(0x80 | (code >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }
  return out;
}

// A text of the tree in UTF-8, read through a copy: the first use of a text
// as wide characters changes how it is kept (XMLString.h), and the tree is
// to be written as it was built.
std::string utf8Of(const Zelvo::XMLString& text) {
  return toUtf8(Zelvo::XMLString(text).view());
}

// The same tree for pugixml: free texts become text children.
void copyInto(const Zelvo::XMLNode& node, pugi::xml_node parent,
              std::initializer_list<const wchar_t*> attributeNames) {
  pugi::xml_node element = parent.append_child(utf8Of(node.name).c_str());
  for (const wchar_t* name : attributeNames) {
    if (const Zelvo::XMLAttribute* attribute = node.getAttribute(name)) {
      element.append_attribute(toUtf8(name).c_str()) = utf8Of(attribute->valueText()).c_str();
    }
  }
  for (unsigned int i = 0; i < node.countProperties(); ++i) {
    element.append_child(pugi::node_pcdata)
        .set_value(utf8Of(node.getProperty(i)->valueText()).c_str());
  }
  for (const Zelvo::XMLNode& child : childrenNamed(node, L"")) {
    copyInto(child, element, attributeNames);
  }
}

struct StringWriter : pugi::xml_writer {
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

struct Document {
  Zelvo::XMLNode tree = makeLevel();
  int nodes = countNodes(tree);
  std::string nodeFile;      // FF FE and UTF-16LE
  std::string nodeFileUtf8;  // a byte per character
  pugi::xml_document xml;
  std::string xmlUtf8;
  std::string xmlUtf16;

  Document() {
    std::ostringstream out;
    out.write("\xFF\xFE", 2);
    tree.writeUTF16(out, 0);
    nodeFile = out.str();
    for (std::size_t i = 2; i < nodeFile.size(); i += 2) {
      nodeFileUtf8 += nodeFile[i];
    }
    copyInto(tree, xml,
             {L"NAME", L"TYPE", L"POSITION", L"ROTATION", L"FILE", L"SPEED", L"L", L"T", L"W"});
    StringWriter utf8, utf16;
    xml.save(utf8, "\t", pugi::format_default, pugi::encoding_utf8);
    xml.save(utf16, "\t", pugi::format_default | pugi::format_write_bom, pugi::encoding_utf16_le);
    xmlUtf8 = utf8.text;
    xmlUtf16 = utf16.text;
  }
};

const Document& document() {
  static const Document doc;
  return doc;
}

// Logging switched off for the scope, or on with the log files in a
// scratch folder.
class LogState {
 public:
  explicit LogState(bool on) : previousCount_(Zelvo::logEnableCount()) {
    if (on) {
      folder_ = std::filesystem::temp_directory_path() /
                ("zelvo-xml-benchmark-" + std::to_string(::getpid()));
      std::filesystem::create_directories(folder_ / "logs");
      previousFolder_ = std::filesystem::current_path();
      std::filesystem::current_path(folder_);
      Zelvo::reopenLogFiles();
    }
    Zelvo::setLogEnableCount(on ? 1 : 0);
  }
  ~LogState() {
    Zelvo::setLogEnableCount(previousCount_);
    if (!folder_.empty()) {
      std::filesystem::current_path(previousFolder_);
      Zelvo::reopenLogFiles();
      std::filesystem::remove_all(folder_);
    }
  }

 private:
  int previousCount_;
  std::filesystem::path folder_;
  std::filesystem::path previousFolder_;
};

void setRates(benchmark::State& state, std::size_t bytes) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["nodes/s"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * document().nodes, benchmark::Counter::kIsRate);
}

// The whole load from the file's bytes, as a file found on disk is read:
// comments, tokens, tree, each text widened as it is placed.
void NodeFileRead(benchmark::State& state) {
  const std::string& file = state.range(1) ? document().nodeFile : document().nodeFileUtf8;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  LogState logs(state.range(0) != 0);
  for (auto _ : state) {
    Zelvo::XMLNode node;
    const bool loaded = node.loadFileBytes(std::span(bytes, file.size()));
    benchmark::DoNotOptimize(loaded);
  }
  setRates(state, file.size());
}
BENCHMARK(NodeFileRead)
    ->ArgNames({"LogOn", "UTF16"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

// A loader's pass over the tree just read: every attribute looked up by
// name and its value read once, as a number or a text, and every free text.
long walkLevel(const Zelvo::XMLNode& level) {
  long sum = 0;
  for (const Zelvo::XMLNode& object : childrenNamed(level, L"OBJECT")) {
    std::wstring name, type;
    float position = 0;
    int rotation = 0;
    Zelvo::readAttribute(object, L"NAME", name);
    Zelvo::readAttribute(object, L"TYPE", type);
    Zelvo::readAttribute(object, L"POSITION", position);
    Zelvo::readAttribute(object, L"ROTATION", rotation);
    sum += static_cast<long>(name.size() + type.size() + object.getProperty(0)->getValue().size());
    sum += rotation + static_cast<long>(position);
    for (const Zelvo::XMLNode& animation : childrenNamed(object, L"ANIMATION")) {
      std::wstring file;
      int speed = 0;
      Zelvo::readAttribute(animation, L"FILE", file);
      Zelvo::readAttribute(animation, L"SPEED", speed);
      sum += static_cast<long>(file.size() + animation.getProperty(0)->getValue().size()) + speed;
    }
    for (const Zelvo::XMLNode& rect : childrenNamed(object, L"RECT")) {
      int left = 0, top = 0, width = 0;
      Zelvo::readAttribute(rect, L"L", left);
      Zelvo::readAttribute(rect, L"T", top);
      Zelvo::readAttribute(rect, L"W", width);
      sum += left + top + width;
    }
    for (const Zelvo::XMLNode& items : childrenNamed(object, L"ITEMS")) {
      for (unsigned int i = 0; i < items.countProperties(); ++i) {
        sum += static_cast<long>(items.getProperty(i)->getValue().size());
      }
    }
    sum += object.countChildren(L"MARKER");
  }
  return sum;
}

// The load followed by the loader's pass, so that work the read leaves for
// the first use of a text is counted too.
void NodeFileReadAndWalk(benchmark::State& state) {
  const std::string& file = state.range(0) ? document().nodeFile : document().nodeFileUtf8;
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  LogState logs(false);
  for (auto _ : state) {
    Zelvo::XMLNode node;
    node.loadFileBytes(std::span(bytes, file.size()));
    benchmark::DoNotOptimize(walkLevel(node));
  }
  setRates(state, file.size());
}
BENCHMARK(NodeFileReadAndWalk)->ArgName("UTF16")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// `text`, a level as a node file or as XML (ASCII, one byte a character),
// with its objects repeated or cut short to about `bytes`; as UTF-16LE with
// its mark when `utf16`.
std::string resizedLevel(const std::string& text, std::size_t bytes, bool utf16) {
  const std::size_t bodyStart = text.find('>', text.find("<LEVEL")) + 1;
  const std::size_t bodyEnd = text.rfind("</LEVEL>");
  const std::string_view body(text.data() + bodyStart, bodyEnd - bodyStart);
  const std::size_t frame = text.size() - body.size();
  std::string level = text.substr(0, bodyStart);
  while (level.size() + body.size() + frame <= bytes) {
    level += body;
  }
  // Whole objects of one more copy, as many as fit.
  const std::size_t room = bytes > level.size() + frame ? bytes - level.size() - frame : 0;
  const std::size_t cut = body.rfind("<OBJECT", room);
  level += body.substr(0, cut == std::string_view::npos ? 0 : cut);
  level += text.substr(bodyEnd);
  if (!utf16) {
    return level;
  }
  std::string units = "\xFF\xFE";
  for (const char c : level) {
    units += c;
    units += '\0';
  }
  return units;
}

void NodeFileReadSize(benchmark::State& state) {
  const std::string file = resizedLevel(document().nodeFileUtf8,
                                        static_cast<std::size_t>(state.range(1)), state.range(0));
  const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
  LogState logs(false);
  for (auto _ : state) {
    Zelvo::XMLNode node;
    const bool loaded = node.loadFileBytes(std::span(bytes, file.size()));
    benchmark::DoNotOptimize(loaded);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * file.size()));
}

void PugiXmlReadSize(benchmark::State& state) {
  const std::string text =
      resizedLevel(document().xmlUtf8, static_cast<std::size_t>(state.range(1)), state.range(0));
  for (auto _ : state) {
    pugi::xml_document xml;
    const pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(result.status);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void readSizes(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgNames({"UTF16", "bytes"})
      ->ArgsProduct({{0, 1}, {10 << 10, 230 << 10, 1 << 20, 10 << 20, 100 << 20}})
      ->Unit(benchmark::kMillisecond);
}
BENCHMARK(NodeFileReadSize)->Apply(readSizes);
BENCHMARK(PugiXmlReadSize)->Apply(readSizes);

void PugiXmlRead(benchmark::State& state) {
  const std::string& text = state.range(0) ? document().xmlUtf16 : document().xmlUtf8;
  for (auto _ : state) {
    pugi::xml_document xml;
    const pugi::xml_parse_result result = xml.load_buffer(text.data(), text.size());
    benchmark::DoNotOptimize(result.status);
  }
  setRates(state, text.size());
}
BENCHMARK(PugiXmlRead)->ArgName("UTF16")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Writes `tree` as a node file into memory, once per iteration.
void writeEachIteration(benchmark::State& state, Zelvo::XMLNode& tree) {
  std::size_t size = 0;
  for (auto _ : state) {
    std::ostringstream out;
    out.write("\xFF\xFE", 2);
    tree.writeUTF16(out, 0);
    size = static_cast<std::size_t>(out.tellp());
    benchmark::DoNotOptimize(size);
  }
  setRates(state, size);
}

void NodeFileWrite(benchmark::State& state) {
  Zelvo::XMLNode& tree = const_cast<Document&>(document()).tree;
  writeEachIteration(state, tree);
}
BENCHMARK(NodeFileWrite)->Unit(benchmark::kMillisecond);

// The same tree read from the node file (one byte a character, or UTF-16)
// and written again: its texts lie in the region, as the reader left them.
void NodeFileWriteRead(benchmark::State& state) {
  const std::string& file = state.range(0) ? document().nodeFile : document().nodeFileUtf8;
  Zelvo::XMLNode tree;
  {
    LogState logs(false);
    tree.loadFileBytes(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()));
  }
  writeEachIteration(state, tree);
}
BENCHMARK(NodeFileWriteRead)->ArgName("UTF16")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// A loader's walk over the level's objects: the lookup by index starts at the
// first child every time (quadratic), the range walks the list once.
void ChildWalk(benchmark::State& state) {
  const Zelvo::XMLNode& level = document().tree;
  const bool byIndex = state.range(0) == 0;
  for (auto _ : state) {
    std::size_t attributes = 0;
    if (byIndex) {
      for (unsigned int i = 0; i < level.countChildren(L"OBJECT"); ++i) {
        attributes +=
            level.getChild(L"OBJECT", static_cast<int>(i))->getAttribute(L"NAME") != nullptr;
      }
    } else {
      for (const Zelvo::XMLNode& object : childrenNamed(level, L"OBJECT")) {
        attributes += object.getAttribute(L"NAME") != nullptr;
      }
    }
    benchmark::DoNotOptimize(attributes);
  }
}
BENCHMARK(ChildWalk)->ArgName("Range")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void PugiXmlWrite(benchmark::State& state) {
  const pugi::xml_encoding encoding =
      state.range(0) ? pugi::encoding_utf16_le : pugi::encoding_utf8;
  std::size_t size = 0;
  for (auto _ : state) {
    StringWriter writer;
    document().xml.save(writer, "\t", pugi::format_default, encoding);
    size = writer.text.size();
    benchmark::DoNotOptimize(size);
  }
  setRates(state, size);
}
BENCHMARK(PugiXmlWrite)->ArgName("UTF16")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
