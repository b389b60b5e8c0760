#pragma once

#include "popups/PhasePopUp.h"

class HowToPlay_Initializer;

// The how-to-play guide: five pictures drawn from the game's own shapes and colours.
class HowToPlay : public PhasePopUp {
public:
    explicit HowToPlay(GameObject& owner)
        : PhasePopUp(owner)
    {
    }

    void SetUI() override { }
    const char* Name() const override { return "HowToPlay"; }

    // Wired in the scene.
    UILabel* _label_Title = nullptr;
    UISprite* _texture_TopLine = nullptr;
    UISprite* _texture_BottomLine = nullptr;
    UISprite* _texture_LeftLine = nullptr;
    UISprite* _texture_RightLine = nullptr;
    HowToPlay_Initializer* _initializer = nullptr;

protected:
    void Initialize_PhasePopUp() override;
    void StartPhase() override;
    void EndPhase() override { }
};
