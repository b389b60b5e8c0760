#include "ui/HowToPlay_Trail.h"

#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"

void HowToPlay_Trail::Initialize()
{
    if (_texture_Trail)
        _texture_Trail->color(ColorConfigs::_Color_Ball.WithAlpha(0.5f));
    if (_texture_Shadow)
        _texture_Shadow->color(ColorConfigs::_Color_Ball_Shadow.WithAlpha(0.5f));
}
