#pragma once

#include "platform/device/Device.h"
#include "platform/render/Font.h"
#include "platform/scene/Component.h"

// Picks the font for the player's language once at start-up.
class FontHolder : public Component {
public:
    explicit FontHolder(GameObject& owner);
    ~FontHolder() override;

    static void Initialize(SystemLanguage language);
    static Font GetFont() { return _currentFont; }

    static FontHolder* _instance;
    // Scene settings.
    Font _font_English;
    Font _font_Korean;
    static Font _currentFont;
};
