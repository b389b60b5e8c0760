#pragma once

class Engine;
class GameObject;
class GUIController_Imp;

// Builds the game screen's interface under the UI root: the menu buttons with their icons, the
// score display, and the title and game-over screens, and wires them into the GUI. Colours are
// not set here: the components paint themselves from the colour model when they initialize.
class GuiScene {
public:
    // Adds the UI camera to the root if there is none yet, and registers the title screen's
    // frame tick (call after Main's has been registered).
    static GUIController_Imp& Build(GameObject& uiRoot, Engine& engine);
};
