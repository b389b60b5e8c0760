/*
 * Groups a guide brick's sprites and number label; colour and number pass through Initialize() to
 * them and are not stored here.
 */
#pragma once

#include "platform/render/Color.h"
#include "platform/scene/Component.h"

class UILabel;
class UISprite;

// A numbered brick of the guide's pictures.
class HowToPlay_Brick : public Component {
public:
    explicit HowToPlay_Brick(GameObject& owner)
        : Component(owner)
    {
    }
    void Initialize(Color color, int number);

    UISprite* _texture_Model = nullptr;
    UISprite* _texture_Shadow = nullptr;
    UILabel* _label_Number = nullptr;
};
