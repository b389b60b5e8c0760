#pragma once

class Engine;

// Builds the game's only scene under the engine's root, wires its references, registers the
// engine ticks and brings the game up (Main's creation and first-enable steps). The physics
// world and the screen size must exist before.
class GameScene {
public:
    static void Build(Engine& engine);
};
