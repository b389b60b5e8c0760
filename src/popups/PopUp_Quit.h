/*
 * Declares the quit question's popup, whose widget pointers start null and are read by
 * Initialize_PopUp for captions and click handlers, so they have to be wired before it runs.
 */
#pragma once

#include "popups/PopUp.h"

class UIButton;
class UILabel;
class UISprite;

// "Quit?" outside a game: yes ends the application.
class PopUp_Quit : public PopUp {
public:
    explicit PopUp_Quit(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    // Stays empty, as Initialize_PopUp sets the captions and Refresh repaints the card.
    void SetUI() override { }
    const char* Name() const override { return "PopUp_Quit"; }

    void ButtonResponse_Yes();
    void ButtonResponse_No();

    // Wired in the scene.
    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    UILabel* _label_Title = nullptr;
    UILabel* _label_Yes = nullptr;
    UILabel* _label_No = nullptr;
    UIButton* _button_Yes = nullptr;
    UIButton* _button_No = nullptr;

protected:
    void Initialize_PopUp() override;
};
