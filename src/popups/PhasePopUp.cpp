/*
 * Steps the player through a list of phase images, one per tap, and widens the UI camera's click
 * threshold meanwhile. Refresh raises the threshold at each opening; taps then run NextPhase until
 * the images are used up, which restores the threshold and asks to close. Reset rewinds to the
 * first image, so the guide is ready before its next opening.
 */
#include "popups/PhasePopUp.h"

#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICamera.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

#include <string>

void PhasePopUp::Initialize_PopUp()
{
    _uiCam = UICamera::main();
    _str_PhaseNumber.reserve(5);
    Initialize_PhasePopUp();
    UIUtil::Paint(_texture_Frame, ColorConfigs::_Color_ButtonFrame);
    UIUtil::Paint(_texture_Body, ColorConfigs::_Color_ButtonBase);
    UIUtil::Paint(_label_PhaseNumber, ColorConfigs::_Color_TextGray);
    UIUtil::SetOnClick(_button_ScreenTouch, [this] { ButtonRespone_TouchScreen(); });
}

void PhasePopUp::Refresh()
{
    SetClickThreshold(kGuideClickThreshold);
    StartPhase();
}

void PhasePopUp::Reset()
{
    SetClickThreshold(kDefaultClickThreshold);
    _currentPhase = 0;
    NextPhase();
}

void PhasePopUp::ButtonRespone_TouchScreen() { NextPhase(); }

void PhasePopUp::NextPhase()
{
    // _currentPhase counts the phases already shown, so the image index is taken before the
    // increment and the label after it. With three images the first call shows image 0 and "1 /
    // 3"; the fourth call finds 3 and closes.
    if (_currentPhase < PhaseCount()) {
        DisplayCurrentPhase();
        ++_currentPhase;
        _str_PhaseNumber.clear();
        _str_PhaseNumber.append(std::to_string(_currentPhase)).append(" / ").append(std::to_string(PhaseCount()));
        if (_label_PhaseNumber)
            _label_PhaseNumber->text(_str_PhaseNumber);
        return;
    }
    SetClickThreshold(kDefaultClickThreshold);
    EndPhase();
    Close();
}

void PhasePopUp::DisplayCurrentPhase()
{
    for (GameObject* image : _phase_Image_List)
        if (image)
            image->SetActive(false);
    if (GameObject* image = _phase_Image_List[static_cast<std::size_t>(_currentPhase)])
        image->SetActive(true);
}

void PhasePopUp::SetClickThreshold(float pixels)
{
    if (!_uiCam)
        return;
    _uiCam->mouseClickThreshold = pixels;
    _uiCam->touchClickThreshold = pixels;
}
