/*
 * Finds the scene's font holder at start-up and keeps its Korean or English font in a static for
 * GetFont().
 */
#include "ui/FontHolder.h"

#include "platform/core/Log.h"
#include "platform/engine/Engine.h"

FontHolder* FontHolder::_instance = nullptr;
Font FontHolder::_currentFont;

FontHolder::FontHolder(GameObject& owner)
    : Component(owner)
{
}

FontHolder::~FontHolder()
{
    // Only the holder in use clears the statics; destroying another one leaves the font alone.
    if (_instance == this) {
        _instance = nullptr;
        _currentFont = {};
    }
}

void FontHolder::Initialize(SystemLanguage language)
{
    _instance = Engine::Instance().SceneRoot().GetComponentInChildren<FontHolder>();
    if (!_instance) {
        Log::Error("FontHolder.Initialize() / no font holder in the scene");
        return;
    }
    _currentFont = language == SystemLanguage::Korean ? _instance->_font_Korean : _instance->_font_English;
}
