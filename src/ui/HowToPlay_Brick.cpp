/*
 * Writes a guide brick's number and paints it; the caller chooses the body colour, while digits
 * and shadow take shared colours.
 */
#include "ui/HowToPlay_Brick.h"

#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

#include <string>

void HowToPlay_Brick::Initialize(Color color, int number)
{
    UIUtil::SetText(_label_Number, std::to_string(number));
    UIUtil::Paint(_label_Number, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_texture_Model, color);
    UIUtil::Paint(_texture_Shadow, ColorConfigs::_Color_Brick_Shadow);
}
