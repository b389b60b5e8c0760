#pragma once

#include "platform/scene/Component.h"

class Camera;
class UIRoot;

// Narrows a camera (the playfield's, or the UI's) to a centred 9:20 column on wide screens; the
// bars beside it stay black. Follows later changes of the window's size.
class CameraLetterBox : public Component {
public:
    CameraLetterBox(GameObject& owner, Camera& camera);
    CameraLetterBox(GameObject& owner, UIRoot& uiCamera);

    // The column's width as a fraction of the screen; 1 on screens that are not wide.
    static float ColumnFraction(int screenWidth, int screenHeight);
    void Apply();
    void LateTick() override;

private:
    Camera* _camera = nullptr;
    UIRoot* _uiCamera = nullptr;
    int _appliedWidth = 0;
    int _appliedHeight = 0;
};
