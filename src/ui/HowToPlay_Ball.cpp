#include "ui/HowToPlay_Ball.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"

void HowToPlay_Ball::Initialize()
{
    if (_texture_Model)
        _texture_Model->color(ColorConfigs::_Color_Ball);
    if (_texture_Shadow)
        _texture_Shadow->color(ColorConfigs::_Color_Ball_Shadow);
}
