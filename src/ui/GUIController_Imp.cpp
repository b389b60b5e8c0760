/*
 * Static openers act on whichever GUI registered last, so they need one whose Initialize has run.
 */
#include "ui/GUIController_Imp.h"

#include "platform/scene/GameObject.h"
#include "popups/PopUpController_Imp.h"
#include "ui/MenuButton.h"

#include <cassert>

GUIController_Imp* GUIController_Imp::_instance = nullptr;

GUIController_Imp::~GUIController_Imp()
{
    // A newer GUI may have registered since; destroying an older one must leave that pointer
    // alone.
    if (_instance == this)
        _instance = nullptr;
}

void GUIController_Imp::Register() { _instance = this; }

void GUIController_Imp::OpenHowToPlay()
{
    assert(_instance);
    if (_instance && _instance->_howToPlay)
        _instance->_howToPlay->gameObject().SetActive(false);
    // With asserts compiled out, the tutorial opens even when no GUI is registered.
    PopUpController_Imp::Open_HowToPlay_Immediately();
}

void GUIController_Imp::OpenSetting()
{
    assert(_instance);
    if (_instance)
        _instance->Callback_Setting();
}
