/*
 * Connects the controller to the concrete popups. The base class's Initialize calls
 * Initialize_PopUps, which gives the wired popups a shared close callback, and its Reset calls
 * Reset_Instance to hide them again. The Open_ methods prepare what their popup needs, such as the
 * web view, touch pause, veil or text, and leave the opening to the base class. The static ones go
 * through this class's own _instance, which hides the base's pointer of the same name.
 */
#include "popups/PopUpController_Imp.h"

#include "online/WebViewController.h"
#include "platform/scene/GameObject.h"
#include "popups/AlertPopUp.h"
#include "popups/NoticePopUp.h"
#include "shoot/TouchInputRecognizer.h"
#include "store/UserData.h"
#include "ui/HowToPlay.h"

#include <cassert>

PopUpController_Imp* PopUpController_Imp::_instance = nullptr;

PopUpController_Imp::~PopUpController_Imp()
{
    if (_instance == this)
        _instance = nullptr;
}

std::array<PopUp*, 9> PopUpController_Imp::PopUps() const
{
    // A new popup has to be added here, or it gets no close callback and Reset does not hide it.
    return { _pause, _setting, _howToPlay, _alert, _smartShopNotice, _login, _revive, MoreGames, Backup };
}

void PopUpController_Imp::Initialize_PopUps()
{
    _instance = this;
    auto close = [this] { Callback_PopUpClose(); };
    for (PopUp* popUp : PopUps())
        if (popUp)
            popUp->Initialize(close);
}

void PopUpController_Imp::Reset_Instance()
{
    for (PopUp* popUp : PopUps())
        if (popUp)
            popUp->gameObject().SetActive(false);
    if (_howToPlay)
        _howToPlay->Reset();
}

void PopUpController_Imp::Callback_PopUpClose()
{
    // The null tests below matter: with nothing current and no guide wired, both pointers are null
    // and would compare equal.
    PopUp* current = GetCurrentPopup();
    if (current && current == _howToPlay)
        UserData::_IsTutorialCleared(true);
    if (current && current == _setting) {
        UserData::_ShowContactPoint_Selected(true);
        WebViewController::ClearWebView();
    }
    CloseCurrentPopUp();
}

void PopUpController_Imp::Open_Pause() { OpenPopUp(_pause, true); }

void PopUpController_Imp::Open_Setting() { OpenPopUp(_setting, true); }

void PopUpController_Imp::Open_HowToPlay()
{
    if (!_howToPlay)
        return;
    WebViewController::ClearWebView();
    // The guide draws on an opaque veil; the end of the next close animation lowers it again.
    _endAlpha = 1;
    OpenPopUp(_howToPlay, true);
}

void PopUpController_Imp::Open_HowToPlay_Immediately()
{
    assert(_instance);
    if (!_instance || !_instance->_howToPlay)
        return;
    WebViewController::ClearWebView();
    // Set before opening, because Direct_Open copies _endAlpha into its motion.
    _endAlpha = 1;
    OpenPopUp_Immediately(_instance->_howToPlay);
}

void PopUpController_Imp::OpenWithTouchPaused(PopUp* popUp)
{
    // Tested before touches are paused, so that an absent popup does not leave the playfield
    // without input.
    if (!popUp)
        return;
    TouchInputRecognizer::SetPause(true);
    OpenPopUp(popUp, false);
}

void PopUpController_Imp::Open_Login()
{
    assert(_instance);
    if (_instance)
        OpenWithTouchPaused(_instance->_login);
}

void PopUpController_Imp::Open_Backup()
{
    assert(_instance);
    if (_instance)
        OpenWithTouchPaused(_instance->Backup);
}

void PopUpController_Imp::Open_MoreGames()
{
    assert(_instance);
    if (_instance)
        OpenWithTouchPaused(_instance->MoreGames);
}

void PopUpController_Imp::Open_Revive()
{
    assert(_instance);
    if (_instance)
        OpenPopUp(_instance->_revive, false);
}

void PopUpController_Imp::Open_Alert(AlertPopUpType type, bool isPause)
{
    assert(_instance);
    if (!_instance || !_instance->_alert)
        return;
    // After the queue's wait no popup is current, and this call then closes nothing.
    CloseCurrentPopUp();
    _instance->_alert->SetString(type);
    OpenAlertPopup(_instance->_alert, isPause);
}

bool PopUpController_Imp::Open_SmartShopNotice(std::string title, std::string comment)
{
    // Tested again at the moment of opening: a popup that became current since the caller's wait
    // keeps the screen, instead of being replaced halfway through its animation.
    assert(_instance);
    if (!_instance || !_instance->_smartShopNotice || _IsPopUpOpened())
        return false;
    _instance->_smartShopNotice->SetString(std::move(title), std::move(comment));
    OpenAlertPopup(_instance->_smartShopNotice, true);
    // True means that the opening was handed to the director, not that the animation has ended.
    return true;
}
