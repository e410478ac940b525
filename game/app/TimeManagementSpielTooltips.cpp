// The panels the game draws under every tooltip.

#include <game/app/MyGlobals.h>
#include <game/app/TimeManagementSpiel.h>
#include <game/app/TooltipPanels.h>
#include <graphics/D3DInterface.h>
#include <graphics/D3DXSprite.h>
#include <gui/GUIWindow.h>

void TimeManagementSpiel::onTooltipDraw(Zelvo::GUIWindow& window, bool& /*draw*/,
                                        bool& /*restencil*/) {
  if (!settings_) {
    return;
  }
  // The tooltip's own layers and text come over these panels.
  drawTooltipPanels(*settings_, *Zelvo::D3DInterface::getInstance()->getSprite(),
                    window.getScreenRect(), window.getEffectiveAlpha());
}
