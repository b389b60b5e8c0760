#include "ui/HowToPlay_Brick.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"

#include <string>

void HowToPlay_Brick::Initialize(Color color, int number)
{
    if (_label_Number) {
        _label_Number->text(std::to_string(number));
        _label_Number->color(ColorConfigs::_Color_TextWhite);
    }
    if (_texture_Model)
        _texture_Model->color(color);
    if (_texture_Shadow)
        _texture_Shadow->color(ColorConfigs::_Color_Brick_Shadow);
}
