/*
 * Checks how a tooltip record picks its text, either literal or looked up by id in the engine's
 * text manager, and how records are compared, copied and found by id in a list.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include <gui/GUITooltipParam.h>

namespace {

using gui_test::engine;
using gui_test::parse;
using Zelvo::GUITooltipParam;

TEST(GUITooltipParam, ShowsTheLiteralTextOverTheTextIdAndLooksIdsUp) {
  Zelvo::XMLNode texts = parse(
      L"<TEXTE DEF_LANGUAGE=\"DE\"><TEXT NAME=\"TIP_START\" LANG=\"DE\">\"|Los geht's|\"</TEXT>"
      L"</TEXTE>");
  engine().getTextManager().load(&texts);

  GUITooltipParam both(parse(L"<TOOLTIP NAME=\"T\" TEXT_ID=\"TIP_START\" TEXT=\"Direkt\""
                             L" TOOLTIP_ID=\"7\" TIMER=\"0.5\"/>"),
                       nullptr);
  EXPECT_EQ(both.getName(), L"T");
  EXPECT_EQ(both.getText(engine().getTextManager()), L"Direkt");
  EXPECT_TRUE(both.hasTimer());
  EXPECT_DOUBLE_EQ(both.getTimer(), 0.5);

  GUITooltipParam byId(parse(L"<TOOLTIP TEXT_ID=\"TIP_START\"/>"), nullptr);
  // The quotes and bars around the text in the XML are delimiters and do not come back with it.
  EXPECT_EQ(byId.getText(engine().getTextManager()), L"Los geht's");
  EXPECT_FALSE(byId.hasTimer());
  EXPECT_FALSE(byId.isSame(both));

  const GUITooltipParam copy(both);
  EXPECT_TRUE(copy.isSame(both));
  EXPECT_FALSE(copy.useTextId);

  // Declared after the records, the list drops its references before they leave the stack.
  const std::vector<Zelvo::Retained<GUITooltipParam>> list{Zelvo::Retained<GUITooltipParam>(&byId),
                                                           Zelvo::Retained<GUITooltipParam>(&both)};
  EXPECT_EQ(Zelvo::findTooltipParam(list, 7), &both);
  // A record without a TOOLTIP_ID counts as id 0.
  EXPECT_EQ(Zelvo::findTooltipParam(list, 0), &byId);
  EXPECT_EQ(Zelvo::findTooltipParam(list, 8), nullptr);
  EXPECT_EQ(Zelvo::firstTooltipParam(list), &byId);
  EXPECT_EQ(Zelvo::firstTooltipParam({}), nullptr);
}

}  // namespace
