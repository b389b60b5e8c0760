#pragma once

class Engine;

// Builds the game's only scene under the engine's root and wires its references.
class GameScene {
public:
    static void Build(Engine& engine);
};
