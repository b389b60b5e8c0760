#pragma once

class GameObject;
class PopUpController_Imp;
class ReviveController;
class WebViewController;

// Builds the popup layer: the popup manager with its veils, the pause, quit, settings, alert and
// revive popups and the how-to-play guide, wired as the manager expects; and the scene's revive
// controller and web-view controller.
class PopupScene {
public:
    // Panel depth of the popup layer: above the HUD and the screens, below the screen fade.
    static constexpr int kPanelDepth = 100;

    struct Parts {
        PopUpController_Imp* popUp = nullptr;
        ReviveController* revive = nullptr;
        WebViewController* webView = nullptr;
    };

    // The popup layer goes under `uiRoot` (the object holding UIRoot and UICamera), the two
    // controllers under `sceneRoot`. Everything comes up active with the popups hidden; call
    // before the GUI controller's Initialize.
    static Parts Build(GameObject& sceneRoot, GameObject& uiRoot);
};
