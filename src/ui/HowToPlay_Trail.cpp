/*
 * Paints the trail and its shadow in the ball's own two colours, at alpha 0.5.
 */
#include "ui/HowToPlay_Trail.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

void HowToPlay_Trail::Initialize()
{
    UIUtil::Paint(_texture_Trail, ColorConfigs::_Color_Ball.WithAlpha(0.5f));
    UIUtil::Paint(_texture_Shadow, ColorConfigs::_Color_Ball_Shadow.WithAlpha(0.5f));
}
