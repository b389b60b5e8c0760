#pragma once

class ControlGuideLine;
class GameObject;
class Shooter;

// Builds the shooting part of the scene: the Shooter with its launcher markers and labels, the
// aim guide, and the ball template the object pool instantiates.
class ShootScene {
public:
    struct Parts {
        Shooter* shooter = nullptr;
        ControlGuideLine* guideLine = nullptr;
    };

    // Under `parent`, which sits at the world origin (the field frame).
    static Parts Build(GameObject& parent);
    // The ball template: gives a fresh scene object the ball's body, collider, model, shadow,
    // trails and its `Ball` component.
    static void BuildBall(GameObject& ball);
};
