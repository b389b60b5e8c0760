#pragma once

#include "popups/AlertPopUp.h"

class UIButton;
class UILabel;
class UISprite;

// The game's single alert popup: the texts of the code being shown and the follow-ups of its two
// buttons, from the alert catalogue.
class Popup_Alert : public AlertPopUp {
public:
    explicit Popup_Alert(GameObject& owner)
        : AlertPopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    void SetString(AlertPopUpType type) override;
    void CloseSystemPopup() override;
    const char* Name() const override { return "Popup_Alert"; }

    void BtnEvent_Retry();
    void BtnEvent_Close();

    AlertPopUpType _Type() const { return _type; }

    // Wired in the scene.
    UISprite* texture_wall = nullptr;
    UISprite* texture_floor = nullptr;
    UIButton* btn_Retry = nullptr;
    UIButton* btn_Close = nullptr;
    UILabel* label_BtnTry = nullptr;
    UILabel* label_Title = nullptr;
    UILabel* label_Comment = nullptr;

protected:
    void Initialize_PopUp() override;

private:
    AlertPopUpType _type = AlertPopUpType::None;
};
