#pragma once

// The smart shop's state as the last successful reply left it; the menu reads it when it is built.
class SmartShopController {
public:
    // The shop is active and its menu button is shown.
    static bool isActivated_Btn;
};
