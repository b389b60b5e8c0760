#pragma once

// Lets the benchmark binary run a frame without rasterising it: SDL's drawing entry points (and
// the surface and texture locks that the canvas's own rasteriser takes) are replaced in this
// binary by versions that do nothing while the switch is off. Everything up to the hand-over to
// SDL (cameras, renderers, trails, text, batching) still runs.
class RasterSwitch {
public:
    static void Enabled(bool on);
    static bool Enabled();
};
