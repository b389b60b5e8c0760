#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/FrameTask.h"

class Transform;

// Scales an interface node to the screen's shape, following later size changes.
class AspectRatioFitter : public Component {
public:
    explicit AspectRatioFitter(GameObject& owner);

    // For a screen of width / height `ratio` at creation.
    static float DefaultRatioFor(float ratio);
    // The node's scale for a screen of width / height `ratio`.
    static float ScaleFor(float ratio, float defaultRatio);

    float _defaultRatio = 1.5f;
    int _screenHeight = 0;
    int _screenWidth = 0;
    Transform* _transform = nullptr;

protected:
    void OnEnable() override;

private:
    FrameTask Thread_Fit();
    bool _hasDefaultRatio = false;
};
