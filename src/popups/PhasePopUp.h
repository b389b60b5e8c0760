#pragma once

#include "popups/PopUp.h"

#include <cstdint>
#include <string>
#include <vector>

class UIButton;
class UICamera;
class UILabel;
class UISprite;

// A step-by-step guide: one phase image at a time, a tap anywhere shows the next one, and the tap
// after the last closes it. While it is open any pointer travel counts as a tap.
class PhasePopUp : public PopUp {
public:
    // The UI camera's click threshold outside the guide, in pixels.
    static constexpr float kDefaultClickThreshold = 128;
    // While the guide is open: even a sloppy swipe is a tap.
    static constexpr float kGuideClickThreshold = 1920;

    explicit PhasePopUp(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    // Back to the first phase. Also gives the UI camera its usual click threshold back, so that
    // however the guide went away (last tap, back key, screen change) buttons no longer take
    // swipes as clicks.
    void Reset();

    int PhaseCount() const { return static_cast<int>(_phase_Image_List.size()); }

    // Wired in the scene.
    UISprite* _texture_Frame = nullptr;
    UISprite* _texture_Body = nullptr;
    UILabel* _label_PhaseNumber = nullptr;
    UIButton* _button_ScreenTouch = nullptr;
    std::vector<GameObject*> _phase_Image_List;

protected:
    void Initialize_PopUp() override;
    virtual void Initialize_PhasePopUp() = 0;
    virtual void StartPhase() = 0;
    virtual void EndPhase() = 0;

    std::int32_t _currentPhase = 0;
    std::string _str_PhaseNumber;
    UICamera* _uiCam = nullptr;

private:
    void ButtonRespone_TouchScreen();
    void NextPhase();
    void DisplayCurrentPhase();
    void SetClickThreshold(float pixels);
};
