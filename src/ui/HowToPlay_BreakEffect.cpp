/*
 * Paints a piece in the caller's colour and its shadow in the shared brick shadow colour.
 */
#include "ui/HowToPlay_BreakEffect.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

void HowToPlay_BreakEffect::Initialize(Color color)
{
    UIUtil::Paint(_texture_Model, color);
    UIUtil::Paint(_texture_Shadow, ColorConfigs::_Color_Brick_Shadow);
}
