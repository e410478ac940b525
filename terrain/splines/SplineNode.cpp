// Reading a spline from its node: averaged from two other splines, control
// points written out, knots of an ASE shape file, parameter groups; and
// reloading from the kept copy of that node.
#include <algorithm>
#include <string>
#include <string_view>

#include <core/File.h>
#include <core/LogLine.h>
#include <core/LogModule.h>
#include <core/XMLNodeReading.h>
#include <platform/crt/NumberText.h>
#include <terrain/splines/Spline.h>

namespace Zelvo {

namespace spline_node {
namespace {

// An averaged spline of more points than this is cut to it (a NUMPTS typed
// as a huge number must not take the memory).
constexpr std::uint32_t kMaxAveragedPoints = 100000;
constexpr std::uint32_t kNumptsAll = 1;
constexpr std::uint32_t kNumptsFewest = 4294967295u;
constexpr std::wstring_view kKnotKeyword = L"*SHAPE_VERTEX_KNOT";

// With c1 = 4 and c2 = 6, a first item of 1 gives 6 and 4294967295 gives 4. Any other first item
// hands over to the second, so "0 20" gives 20, while "20" alone gives 0 points.
std::uint32_t averagedPointCount(const XMLNode& average, std::uint32_t c1, std::uint32_t c2) {
  XMLAttribute* numpts = average.getAttribute(L"NUMPTS");
  if (!numpts) {
    return 0;
  }
  const XMLValueList items = numpts->getValueList(L' ');
  if (items.size() == 0) {
    return 0;
  }
  const std::uint32_t first = items.get(0)->getUInt();
  if (first == kNumptsAll) {
    return std::max(c1, c2);
  }
  if (first == kNumptsFewest) {
    return std::min(c1, c2);
  }
  return items.size() >= 2 ? items.get(1)->getUInt() : 0;
}

D3DXVECTOR3 mean(const D3DXVECTOR3& a, const D3DXVECTOR3& b) {
  return (a + b) / 2.0f;
}

bool isKnotSeparator(wchar_t c) {
  return c == L'\t' || c == L' ' || c == L'n';
}

// The tokens of one knot line: runs of characters between separators.
std::vector<std::wstring_view> knotTokens(std::wstring_view line) {
  std::vector<std::wstring_view> tokens;
  std::size_t at = 0;
  while (at < line.size()) {
    while (at < line.size() && isKnotSeparator(line[at])) {
      ++at;
    }
    const std::size_t start = at;
    while (at < line.size() && !isKnotSeparator(line[at])) {
      ++at;
    }
    // Separators at the end of a line leave an empty run, which is not a token.
    if (at > start) {
      tokens.push_back(line.substr(start, at - start));
    }
  }
  return tokens;
}

}  // namespace
}  // namespace spline_node

void Spline::readNode(const XMLNode& node) {
  if (const XMLNode* average = node.getChild(L"AVERAGE")) {
    // A complete average settles the whole spline, and the rest of the node is not read.
    if (readAverage(*average)) {
      return;
    }
    // With one of the two splines absent the averaged points are dropped and the node is read as
    // an ordinary one. The loop and averaging switches set by readAverage remain unless the
    // attributes below replace them.
    curve_.controlPoints.clear();
    curve_.leadIn.clear();
    curve_.leadOut.clear();
  }
  readAttribute(node, L"LOOP", curve_.loop);
  readAttribute(node, L"AVERAGE", curve_.averageDirections);
  // The order matters: knots move existing points when there are some and create points otherwise,
  // and parameter groups address points by index, so they come after both.
  readControlPoints(node);
  readAseKnots(node);
  readParamGroups(node);
}

// Both inputs are built as complete splines, including their own rebuild, so they can be evaluated
// at once and may themselves be averages. An absent one becomes an empty spline that yields
// default records; the false result then tells readNode to discard the points.
bool Spline::readAverage(const XMLNode& average) {
  const XMLNode* firstNode = average.getChild(L"SPLINE1");
  const XMLNode* secondNode = average.getChild(L"SPLINE2");
  const Spline first = firstNode ? Spline(*firstNode, source_.files) : Spline();
  const Spline second = secondNode ? Spline(*secondNode, source_.files) : Spline();
  const auto c1 = static_cast<std::uint32_t>(first.curve_.controlPoints.size());
  const auto c2 = static_cast<std::uint32_t>(second.curve_.controlPoints.size());
  std::uint32_t count = spline_node::averagedPointCount(average, c1, c2);
  // The cap is applied before the loop because each averaged point is stored as a full record.
  if (count > spline_node::kMaxAveragedPoints) {
    logLine(globalLog(), LogLevel::Normal, LogType::Warning,
            {L"Spline ", getName(), L": NUMPTS ", std::to_wstring(count), L" is too many; ",
             std::to_wstring(spline_node::kMaxAveragedPoints), L" averaged points made"});
    count = spline_node::kMaxAveragedPoints;
  }
  bool takeFirst = true;
  float distScale = 1.0f;
  bool saveDist = false;
  readAttribute(average, L"TAKE_FIRST_AS_DEFAULT", takeFirst);
  readAttribute(average, L"DIST_SCALE", distScale);
  readAttribute(average, L"SAVE_DIST", saveDist);
  SplineControlPoint a;
  SplineControlPoint b;
  for (std::uint32_t i = 0; i < count; ++i) {
    // Both splines are sampled at the same fraction of their own point count, so they need not
    // have equally many points: c1 = 4, count = 8 and i = 3 give t = 1.5.
    first.getPointAt(a, static_cast<float>(c1) * static_cast<float>(i) / static_cast<float>(count));
    second.getPointAt(b,
                      static_cast<float>(c2) * static_cast<float>(i) / static_cast<float>(count));
    // The model's flags and interpolators; the means of the frame and the
    // user data, and the default direction (rebuild sets the directions).
    SplineControlPoint p = takeFirst ? a : b;
    p.direction = SplineControlPoint().direction;
    p.position = spline_node::mean(a.position, b.position);
    p.normal = spline_node::mean(a.normal, b.normal);
    p.binormal = spline_node::mean(a.binormal, b.binormal);
    p.userData = spline_node::mean(a.userData, b.userData);
    // This replaces the averaged x value with half the gap times the scale: points 6 apart with
    // DIST_SCALE 1 store 3. The y and z values stay averaged.
    if (saveDist) {
      const D3DXVECTOR3 apart = a.position - b.position;
      p.userData.x = D3DXVec3Length(&apart) * 0.5f * distScale;
    }
    curve_.controlPoints.push_back(p);
  }
  const Spline& model = takeFirst ? first : second;
  curve_.loop = model.curve_.loop;
  curve_.averageDirections = model.curve_.averageDirections;
  return firstNode && secondNode;
}

void Spline::readControlPoints(const XMLNode& node) {
  const XMLNode* defaults = node.getChild(L"DEFAULT");
  for (const XMLNode& pointNode : childrenNamed(node, L"CONTROLPOINT")) {
    SplineControlPoint point;
    // The shared defaults go in first, so that whatever the point's own node names overrides them.
    if (defaults) {
      point.load(*defaults);
    }
    point.load(pointNode);
    curve_.controlPoints.push_back(point);
  }
}

void Spline::readAseKnots(const XMLNode& node) {
  std::wstring path;
  if (!readAttribute(node, L"CREATE_FROM_ASE", path)) {
    return;
  }
  File file(L"ASE Spline Data");
  if (!(source_.files ? file.loadFile(path, source_.files) : file.loadFile(path))) {
    return;
  }
  float factor[3] = {1.0f, 1.0f, 1.0f};
  float offset[3] = {0.0f, 0.0f, 0.0f};
  readNumbers(node, L"ASE_FAKTOR", factor, IfMissing::Keep);
  readNumbers(node, L"ASE_DISPLACE", offset, IfMissing::Keep);
  const XMLNode* defaults = node.getChild(L"DEFAULT");
  // Decided once before the loop: points appended below would otherwise switch later knots to
  // modifying. It also means the vector does not grow while `target` points into it.
  const bool modify = !curve_.controlPoints.empty();
  const std::wstring text = file.getFILE_DATA();
  const std::wstring_view all(text);
  for (std::size_t at = all.find(spline_node::kKnotKeyword); at != std::wstring_view::npos;
       at = all.find(spline_node::kKnotKeyword, at)) {
    // A last line without a line break ends at the end of the text.
    const std::size_t end = std::min(all.find(L'\n', at), all.size());
    const std::vector<std::wstring_view> tokens = spline_node::knotTokens(all.substr(at, end - at));
    at = end;
    SplineControlPoint point;
    if (defaults) {
      point.load(*defaults);
    }
    SplineControlPoint* target = &point;
    // Token 0 is the keyword, token 1 the knot's index and tokens 2 to 4 its coordinates. When
    // modifying, an index outside the list leaves `target` on the local point, which is then
    // dropped.
    if (tokens.size() > 1 && modify) {
      const std::int32_t index = platform::crt::parseInt32(tokens[1]);
      if (index >= 0 && static_cast<std::size_t>(index) < curve_.controlPoints.size()) {
        target = &curve_.controlPoints[static_cast<std::size_t>(index)];
      }
    }
    // The file's X, Y and Z are the spline's x, z and y: its Z points up.
    float* const coordinates[] = {&target->position.x, &target->position.z, &target->position.y};
    // Factor and offset follow the file's axis order, not the spline's: knot values 10 20 5 with
    // factors 2 1 1 and offsets 0 0 3 give x = 20, z = 20 and y = 8. Coordinates missing from the
    // line keep their previous values.
    for (std::size_t i = 2; i < tokens.size() && i < 5; ++i) {
      const auto value = static_cast<float>(platform::crt::parseDouble(tokens[i]));
      *coordinates[i - 2] = value * factor[i - 2] + offset[i - 2];
    }
    if (!modify) {
      curve_.controlPoints.push_back(point);
    }
  }
}

void Spline::readParamGroups(const XMLNode& node) {
  for (const XMLNode& group : childrenNamed(node, L"PARAM_GROUP")) {
    XMLAttribute* listed = group.getAttribute(L"CONTROL_POINTS");
    if (!listed) {
      continue;
    }
    const XMLValueList indices = listed->getValueList(L' ');
    for (unsigned int i = 0; i < indices.size(); ++i) {
      const int index = indices.get(i)->getInt();
      // Indices count from 0 and those outside the list are skipped: "0 2 9" on four points loads
      // the group into points 0 and 2. A point listed in several groups takes them in node order,
      // the later ones overriding.
      if (index >= 0 && static_cast<std::size_t>(index) < curve_.controlPoints.size()) {
        curve_.controlPoints[static_cast<std::size_t>(index)].load(group);
      }
    }
  }
}

void Spline::reload() {
  if (!source_.reloadable) {
    return;
  }
  // A temporary spline reads the kept node and any shape file again, and only its curve is taken
  // over, so name, source and listeners stay. References into the old point lists become invalid.
  curve_ = Spline(source_.node, source_.files).curve_;
  // The temporary has already rebuilt its curve, but only this call emits `changed` on the spline
  // that listeners are connected to.
  rebuild();
}

}  // namespace Zelvo
