/*
 * Looks up layers in one fixed table whose index is the layer number, and folds looked-up names
 * into bit masks.
 */
#include "platform/physics/LayerMask.h"

#include <array>

namespace {
// Fixed names; the scene assigns them to its objects. "UI" keeps its customary slot.
constexpr std::array<std::string_view, LayerMask::kLayerCount> kNames
    = { "Default", "", "", "", "", "UI", "", "", "Stage", "Brick", "Ball", "Pickup", "Piece", "", "", "" };
} // namespace

int LayerMask::NameToLayer(std::string_view name)
{
    if (name.empty())
        return -1;
    for (int i = 0; i < kLayerCount; ++i)
        if (kNames[i] == name)
            return i;
    return -1;
}

std::string_view LayerMask::LayerToName(int layer)
{
    // The range check keeps an arbitrary number from indexing outside the table.
    return layer >= 0 && layer < kLayerCount ? kNames[layer] : std::string_view {};
}

std::uint32_t LayerMask::GetMask(std::initializer_list<std::string_view> names)
{
    std::uint32_t mask = 0;
    // Stage and Brick, layers 8 and 9, give 0x100 | 0x200 = 0x300.
    for (std::string_view name : names)
        if (const int layer = NameToLayer(name); layer >= 0)
            mask |= 1u << layer;
    return mask;
}
