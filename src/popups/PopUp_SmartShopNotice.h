#pragma once

#include "popups/NoticePopUp.h"

class UIButton;
class UILabel;
class UISprite;

// The smart shop operators' notice: their title and message, OK, and a box that hides the
// notice for three days.
class PopUp_SmartShopNotice : public NoticePopUp {
public:
    explicit PopUp_SmartShopNotice(GameObject& owner)
        : NoticePopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    // Also forgets the stored skip date: a notice closed without the box ticked comes back.
    void SetString(std::string title, std::string comment) override;
    const char* Name() const override { return "PopUp_SmartShopNotice"; }

    void BtnEventOk();
    void BtnEventSkip();

    // Wired in the scene.
    UISprite* texture_wall = nullptr;
    UISprite* texture_floor = nullptr;
    // Shown means ticked.
    UISprite* texture_Check = nullptr;
    UIButton* btn_Ok = nullptr;
    UIButton* btn_Skip = nullptr;
    UILabel* label_BtnOK = nullptr;
    UILabel* label_Title = nullptr;
    UILabel* label_Comment = nullptr;
    // The box's caption.
    UILabel* label_Skip = nullptr;
    // The heights the title and the comment may take, in UI units: longer texts are printed
    // smaller until they fit (0: never).
    float _titleHeight = 0;
    float _commentHeight = 0;

protected:
    void Initialize_PopUp() override;

private:
    static constexpr int kMinFontSize = 24;
    static void FitHeight(UILabel* label, int fontSize, float height);
    int _titleFontSize = 0;
    int _commentFontSize = 0;
};
