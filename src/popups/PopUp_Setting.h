#pragma once

#include "popups/PopUp.h"

class UIButton;
class UILabel;
class UISprite;

// Sound, the aim guide's contact point, dark mode and the privacy policy. Every choice is stored
// at once; the chosen option of each setting shows green.
class PopUp_Setting : public PopUp {
public:
    explicit PopUp_Setting(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    const char* Name() const override { return "PopUp_Setting"; }

    void ButtonResponse_SoundOn();
    void ButtonResponse_SoundOff();
    void ButtonResponse_ContactPointOn();
    void ButtonResponse_ContactPointOff();
    void ButtonResponse_DarkMode(bool isDark);
    // Opens the policy address in the system browser when one is set; the popup stays open.
    void ButtonResponse_Policy();
    void ButtonResponse_Close();

    // Wired in the scene.
    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UILabel* _label_Title = nullptr;
    UILabel* _label_Sound = nullptr;
    UILabel* _label_Sound_On = nullptr;
    UILabel* _label_Sound_Off = nullptr;
    UIButton* _button_Sound_On = nullptr;
    UIButton* _button_Sound_Off = nullptr;
    UILabel* _label_ContactPoint = nullptr;
    UILabel* _label_ContactPoint_On = nullptr;
    UILabel* _label_ContactPoint_Off = nullptr;
    UIButton* _button_ContactPoint_On = nullptr;
    UIButton* _button_ContactPoint_Off = nullptr;
    UILabel* _label_Close = nullptr;
    UIButton* _button_Close = nullptr;
    UILabel* DarkModeTitle = nullptr;
    UILabel* DarkModeOnLabel = nullptr;
    UILabel* DarkModeOffLabel = nullptr;
    UIButton* DarkModeOnBtn = nullptr;
    UIButton* DarkModeOffBtn = nullptr;
    // A layout may leave these out: it then has no policy entry.
    UILabel* PolicyTitle = nullptr;
    UIButton* PolicyBtn = nullptr;

protected:
    void Initialize_PopUp() override;
};
