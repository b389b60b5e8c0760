#pragma once

#include "popups/PopUp.h"

class UIButton;
class UILabel;
class UISprite;

// The in-game pause menu: back to the title or resume.
class PopUp_Pause : public PopUp {
public:
    explicit PopUp_Pause(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    const char* Name() const override { return "PopUp_Pause"; }

    void ButtonResponse_BackToTitle();
    void ButtonResponse_Resume();

    // Wired in the scene.
    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UILabel* _label_BackToTitle = nullptr;
    UILabel* _label_Resume = nullptr;
    UIButton* _button_BackToTitle = nullptr;
    UIButton* _button_Resume = nullptr;

protected:
    void Initialize_PopUp() override;
};
