#include "gui/TutPoint.h"

#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <core/XMLValueList.h>
#include <gui/TutorialManager.h>

namespace Zelvo {

namespace {

// The first number of the attribute sets both values, a second one the
// second value; an attribute without numbers changes neither.
void readPair(const XMLAttribute& attribute, float& first, float& second) {
  XMLProperty text(attribute.getValue());  // a copy: the list writes back into its text
  XMLValueList items = text.getValueList(L' ');
  if (const XMLProperty* item = items.get(0)) {
    first = second = item->getFloat();
  }
  if (const XMLProperty* item = items.get(1)) {
    second = item->getFloat();
  }
}

}  // namespace

TutPoint::TutPoint(const TutorialContext& context, const XMLNode& node) : NamedObject(&node) {
  if (const XMLAttribute* vorlage = node.getAttribute(L"VORLAGE")) {
    if (const TutPoint* found = context.tutorials.getPointTemplate(vorlage->getValue())) {
      copyValues(*found);
    }
  }
  if (readAttribute(node, L"GUIWINDOW", windowName)) {
    hasWindow = true;
  }
  if (const XMLAttribute* offset = node.getAttribute(L"OFFSET")) {
    readPair(*offset, offsetX, offsetY);
    hasOffset = true;
  }
  if (const XMLAttribute* relative = node.getAttribute(L"RELATIV")) {
    readPair(*relative, relativeX, relativeY);
    hasRelative = true;
  }
  readAttribute(node, L"DRAWPFEIL", drawArrow);
  readAttribute(node, L"REDRAW", redraw);
  readAttribute(node, L"USE_SIZE", useSize);
  if (const XMLAttribute* size = node.getAttribute(L"SIZE")) {
    readPair(*size, sizeX, sizeY);
  }
}

TutPoint::TutPoint(const TutPoint& other) : NamedObject(other) {
  copyValues(other);
}

void TutPoint::copyValues(const TutPoint& other) {
  hasWindow = other.hasWindow;
  windowName = other.windowName;
  hasOffset = other.hasOffset;
  offsetX = other.offsetX;
  offsetY = other.offsetY;
  hasRelative = other.hasRelative;
  relativeX = other.relativeX;
  relativeY = other.relativeY;
  drawArrow = other.drawArrow;
  redraw = other.redraw;
  useSize = other.useSize;
  sizeX = other.sizeX;
  sizeY = other.sizeY;
}

TutPointPair::TutPointPair(const TutorialContext& context, const XMLNode& node) {
  if (const XMLNode* child = node.getChild(L"START")) {
    start = Retained<TutPoint>::adopt(new TutPoint(context, *child));
  }
  if (const XMLNode* child = node.getChild(L"GOAL")) {
    goal = Retained<TutPoint>::adopt(new TutPoint(context, *child));
  }
}

TutPointPair::TutPointPair(const TutPointPair& other) {
  if (other.start) {
    start = Retained<TutPoint>::adopt(new TutPoint(*other.start));
  }
  if (other.goal) {
    goal = Retained<TutPoint>::adopt(new TutPoint(*other.goal));
  }
}

TutPointPair::~TutPointPair() {
  start.reset();
  goal.reset();
}

}  // namespace Zelvo
