#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>

// The scene's physics layers by name. A layer is a GameObject's `layer()`; a mask has bit
// (1 << layer) set for every layer it selects. Box2D filters with 16 bits, so layers 0-15.
class LayerMask {
public:
    static constexpr int kLayerCount = 16;
    static constexpr std::uint32_t kEverything = (1u << kLayerCount) - 1;

    // -1 for a name no layer has.
    static int NameToLayer(std::string_view name);
    // Empty for an unnamed or out-of-range layer.
    static std::string_view LayerToName(int layer);
    // Unknown names add nothing.
    static std::uint32_t GetMask(std::initializer_list<std::string_view> names);
};
