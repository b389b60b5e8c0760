#include "ui/HowToPlay_BreakEffect.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"

void HowToPlay_BreakEffect::Initialize(Color color)
{
    if (_texture_Model)
        _texture_Model->color(color);
    if (_texture_Shadow)
        _texture_Shadow->color(ColorConfigs::_Color_Brick_Shadow);
}
