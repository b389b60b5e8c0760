/*
 * Holds a picture whose buffer is kept at exactly width x height x 4 bytes from construction on,
 * so readers can rely on its size. Changes to pixels or filter raise the version number.
 */
#include "platform/render/Texture.h"

#include "platform/core/Log.h"

#include <algorithm>
#include <string>

// Sides below 1 become 1, so a texture is never without pixels.
Texture::Texture(int width, int height, std::vector<std::uint8_t> rgba)
    : _width(std::max(width, 1))
    , _height(std::max(height, 1))
    , _pixels(std::move(rgba))
{
    const std::size_t expected = static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height) * 4;
    if (_pixels.size() != expected) {
        // Empty input is the normal way to ask for a transparent picture, so only a wrong size is
        // logged: 2 x 3 needs 24 bytes.
        if (!_pixels.empty())
            Log::Warning("Texture / " + std::to_string(_pixels.size()) + " bytes given for a " + std::to_string(_width)
                + "x" + std::to_string(_height) + " picture; left transparent");
        _pixels.assign(expected, 0);
    }
}

std::shared_ptr<Texture> Texture::Create(int width, int height, std::vector<std::uint8_t> rgba)
{
    return std::make_shared<Texture>(width, height, std::move(rgba));
}

void Texture::SetPixels(std::vector<std::uint8_t> rgba)
{
    // A mismatch keeps the old pixels and version, so nothing is uploaded again.
    if (rgba.size() != _pixels.size()) {
        Log::Warning("Texture.SetPixels / wrong size " + std::to_string(rgba.size()) + ", expected "
            + std::to_string(_pixels.size()));
        return;
    }
    _pixels = std::move(rgba);
    _version++;
}

void Texture::filter(Filter value)
{
    // Setting the same filter again leaves the version alone and saves an upload.
    if (_filter == value)
        return;
    _filter = value;
    _version++;
}
