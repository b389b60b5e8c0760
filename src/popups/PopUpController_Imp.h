#pragma once

#include "popups/PopUpController.h"

#include <array>
#include <string>

class AlertPopUp;
class HowToPlay;
class NoticePopUp;

// This game's popups. A popup whose scene reference is empty is absent: every operation on it
// does nothing.
class PopUpController_Imp final : public PopUpController {
public:
    explicit PopUpController_Imp(GameObject& owner)
        : PopUpController(owner)
    {
    }
    ~PopUpController_Imp() override;

    static PopUpController_Imp* _instance;

    void Open_Pause();
    void Open_Setting();
    void Open_HowToPlay();
    // The first-run tutorial: fully open in the next frame step.
    static void Open_HowToPlay_Immediately();
    static void Open_Login();
    static void Open_Backup();
    static void Open_MoreGames();
    // Without pause; the revive offer waits for it to close.
    static void Open_Revive();
    // Only the alert queue calls this.
    static void Open_Alert(AlertPopUpType type, bool isPause);
    // Only while no popup is current (the caller waits for that moment); false when it did not open.
    static bool Open_SmartShopNotice(std::string title, std::string comment);

    // Wired in the scene.
    PopUp* _pause = nullptr;
    HowToPlay* _howToPlay = nullptr;
    PopUp* _setting = nullptr;
    AlertPopUp* _alert = nullptr;
    NoticePopUp* _smartShopNotice = nullptr;
    PopUp* _login = nullptr;
    PopUp* _revive = nullptr;
    PopUp* MoreGames = nullptr;
    PopUp* Backup = nullptr;

protected:
    void Initialize_PopUps() override;
    void Reset_Instance() override;

private:
    // Every popup of the subclass, in the order they are set up; absent ones are null.
    std::array<PopUp*, 9> PopUps() const;
    void Callback_PopUpClose();
    // Opens a popup that asks for no pause but must keep the playfield from taking touches.
    static void OpenWithTouchPaused(PopUp* popUp);
};
