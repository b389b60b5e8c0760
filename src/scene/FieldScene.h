#pragma once

class BrickGenerator;
class GameObject;
class ObjectPool_GUI;
class ObjectPoolHolder;
class Stage;

// Builds the playfield's scene objects, the object templates of bricks, pickups and pieces, and
// the pool and asset holders, and wires their references.
class FieldScene {
public:
    // Under the scene root: the object pool (brick, pickup and piece templates registered; the
    // ball template is the shooting scene's to set), the material holder with its source
    // materials, and the font holder with both fonts. Call before ObjectPoolHolder::Initialize.
    static ObjectPoolHolder& BuildHolders(GameObject& root);
    // The text-label pool, under the UI root.
    static ObjectPool_GUI& BuildGuiPool(GameObject& uiRoot);

    // Under the object whose frame is the field frame (origin at the middle of the bottom edge).
    static Stage& BuildStage(GameObject& fieldRoot);
    static BrickGenerator& BuildGenerator(GameObject& fieldRoot);

    // Object templates.
    static void BuildBrick(GameObject& object);
    static void BuildBallPickUp(GameObject& object);
    static void BuildBrickBreakEffect(GameObject& object);
};
