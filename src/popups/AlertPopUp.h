#pragma once

#include "popups/AlertPopUpType.h"
#include "popups/PopUp.h"

// A popup that shows one alert code at a time. While one is current the back key is ignored.
class AlertPopUp : public PopUp {
public:
    explicit AlertPopUp(GameObject& owner)
        : PopUp(owner)
    {
    }

    virtual void SetString(AlertPopUpType type) = 0;
    virtual void CloseSystemPopup() = 0;
};
