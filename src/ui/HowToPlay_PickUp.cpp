/*
 * Paints the ball and its ring in one colour and both their shadows in another, so they look like
 * a single pickup.
 */
#include "ui/HowToPlay_PickUp.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

void HowToPlay_PickUp::Initialize()
{
    for (UISprite* model : { _texture_Model, _texture_Outer })
        UIUtil::Paint(model, ColorConfigs::_Color_PickUp);
    for (UISprite* shadow : { _texture_Shadow, _texture_Shadow_Outer })
        UIUtil::Paint(shadow, ColorConfigs::_Color_PickUp_Shadow);
}
