/*
 * Paints a guide ball and its shadow from the colours current at the call.
 */
#include "ui/HowToPlay_Ball.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

void HowToPlay_Ball::Initialize()
{
    UIUtil::Paint(_texture_Model, ColorConfigs::_Color_Ball);
    UIUtil::Paint(_texture_Shadow, ColorConfigs::_Color_Ball_Shadow);
}
