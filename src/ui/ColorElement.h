#pragma once

// Colour families of the palette lookups in ColorConfigs.
enum class ColorElement {
    RED = 0,
    GREEN = 1,
    BLUE = 2,
    MAX = 3,
    NONE = 4,
};
