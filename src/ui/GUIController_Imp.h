#pragma once

#include "ui/GUIController.h"

// The scene's GUI: registers itself so that other parts reach it.
class GUIController_Imp final : public GUIController {
public:
    explicit GUIController_Imp(GameObject& owner)
        : GUIController(owner)
    {
    }
    ~GUIController_Imp() override;

    static GUIController_Imp* _instance;

    // First run: hides the how-to-play button and opens the tutorial at once.
    static void OpenHowToPlay();
    static void OpenSetting();

protected:
    void Register() override;
};
