/*
 * Builds tutorial pointers and their START/GOAL pairs from XML nodes or from existing ones. A
 * pointer first takes the values of its template, then lets the keys of its own node override
 * them. Copying a pair copies both pointers, so two pages never share one and a change to one
 * page's offset stays there.
 */
#include "gui/TutPoint.h"

#include <core/XMLAttribute.h>
#include <core/XMLNodeReading.h>
#include <gui/TutorialManager.h>

namespace Zelvo {

TutPoint::TutPoint(const TutorialContext& context, const XMLNode& node) : NamedObject(&node) {
  if (const XMLAttribute* vorlage = node.getAttribute(L"VORLAGE")) {
    // A template name that is not found is passed over; the pointer then starts from its member
    // defaults.
    if (const TutPoint* found = context.tutorials.getPointTemplate(vorlage->getValue())) {
      copyValues(*found);
    }
  }
  if (readAttribute(node, L"GUIWINDOW", windowName)) {
    hasWindow = true;
  }
  // The pairs: the first number sets both values, a second one the second
  // value; a key without numbers changes neither (but still counts as given).
  if (node.getAttribute(L"OFFSET")) {
    readNumbers(node, L"OFFSET", offsetX, offsetY, IfMissing::RepeatLast);
    hasOffset = true;
  }
  if (node.getAttribute(L"RELATIV")) {
    readNumbers(node, L"RELATIV", relativeX, relativeY, IfMissing::RepeatLast);
    hasRelative = true;
  }
  readAttribute(node, L"DRAWPFEIL", drawArrow);
  readAttribute(node, L"REDRAW", redraw);
  readAttribute(node, L"USE_SIZE", useSize);
  readNumbers(node, L"SIZE", sizeX, sizeY, IfMissing::RepeatLast);
}

TutPoint::TutPoint(const TutPoint& other) : NamedObject(other) {
  copyValues(other);
}

// Serves both the copy constructor and the "VORLAGE" key, so a new field must be added here or
// both lose it. The name is left out so that a pointer made from a template keeps its own.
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
    // adopt() takes over the reference the new object starts with, so no extra release is needed.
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
