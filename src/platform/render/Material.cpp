/*
 * Creates materials as handles to a reference-counted settings block; both copy methods allocate a
 * new block, but the copy still refers to the same texture.
 */
#include "platform/render/Material.h"

#include "platform/render/Texture.h"

Material::Material()
    : _data(std::make_shared<Data>())
{
}

Material::Material(Color color, std::shared_ptr<Texture> texture, BlendMode blend)
    : _data(std::make_shared<Data>(Data { color, std::move(texture), blend }))
{
}

Material Material::Copy() const { return Material(_data->color, _data->texture, _data->blend); }

Material Material::CopyWithColor(Color color) const { return Material(color, _data->texture, _data->blend); }
