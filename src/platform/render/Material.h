#pragma once

#include "platform/render/Color.h"

#include <memory>

class Texture;

enum class BlendMode {
    Alpha, // source over destination by the source's alpha
    Additive, // adds the source (times its alpha) to the destination
};

// A shared, copyable handle: every renderer holding the same material sees its changes (all
// bricks share one and the game recolours it). `Copy()` makes an independent material.
class Material {
public:
    Material();
    explicit Material(Color color, std::shared_ptr<Texture> texture = nullptr, BlendMode blend = BlendMode::Alpha);

    Material Copy() const;
    // A copy with another colour, as the shared materials are built from their sources.
    Material CopyWithColor(Color color) const;

    Color color() const { return _data->color; }
    void color(Color value) { _data->color = value; }
    const std::shared_ptr<Texture>& texture() const { return _data->texture; }
    void texture(std::shared_ptr<Texture> value) { _data->texture = std::move(value); }
    BlendMode blend() const { return _data->blend; }
    void blend(BlendMode value) { _data->blend = value; }

    // The settings of `source` (not its identity).
    void Set(const Material& source) { *_data = *source._data; }
    // No other handle shares this material.
    bool Unshared() const { return _data.use_count() == 1; }

    // Same underlying material (not merely equal settings).
    bool operator==(const Material& other) const { return _data == other._data; }

private:
    struct Data {
        Color color;
        std::shared_ptr<Texture> texture;
        BlendMode blend = BlendMode::Alpha;
    };
    std::shared_ptr<Data> _data;
};
