/*
 * Turns a font name into a shared handle and measures text with it. Find answers from a
 * process-wide map and calls Load on the first request for a key; Load asks FontLocator for a
 * file, opens it as a FontFace and logs what fell short. The measuring methods work at a whole
 * pixel size and scale the result back to the caller's units.
 */
#include "platform/render/Font.h"

#include "platform/core/Log.h"
#include "platform/render/FontLocator.h"
#include "platform/render/sdl/FontFace.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace {
// The name getters return references, so a default-constructed handle needs a string that outlives
// the call.
const std::string kEmpty;

// Sizes below this are measured at a reference size and scaled (world units are small).
constexpr float kSmallestMeasuredSize = 8.0f;
constexpr int kReferencePixelSize = 64;

// A size of 12.4 is measured at 12 pixels, while 0.5 is measured at 64 because rounding it would
// distort the result badly. Callers multiply by size / px to undo the choice.
int PixelSizeFor(float size)
{
    return size >= kSmallestMeasuredSize ? static_cast<int>(std::lround(size)) : kReferencePixelSize;
}
} // namespace

Font Font::Find(std::string_view name, bool needsKorean)
{
    // Fonts live for the whole run; the map is the font library.
    static std::map<std::string, Font, std::less<>> loaded;
    std::string key(name);
    // The suffix keeps the two requests for one name apart, since the Korean one may settle on
    // another file.
    if (needsKorean)
        key += "#ko";
    if (auto it = loaded.find(key); it != loaded.end())
        return it->second;
    Font font = Load(name, needsKorean);
    // Invalid handles are stored too, so a font that failed is neither searched for nor logged
    // again under this key.
    loaded.emplace(std::move(key), font);
    return font;
}

Font Font::Load(std::string_view name, bool needsKorean)
{
    auto info = std::make_shared<Info>();
    info->requested = std::string(name);
    std::optional<FontLocator::Location> location = FontLocator::Locate(name, needsKorean);
    if (!location) {
        Log::Error("Font / no font available for \"" + info->requested + "\"; its text is not drawn");
        // This handle has an Info but no face: valid() is false, yet requestedName() still
        // answers.
        return Font(std::move(info));
    }
    info->family = location->family;
    info->path = location->path;
    info->exact = location->exact;
    info->coversKorean = location->coversKorean;
    info->face = FontFace::Load(location->path);
    if (!info->face) {
        Log::Error("Font / \"" + info->requested + "\" found at " + location->path + " but it cannot be opened");
        return Font(std::move(info));
    }
    if (!location->exact)
        Log::Warning("Font / \"" + info->requested + "\" not found; using \"" + location->family + "\" ("
            + location->path + ")");
    else if (needsKorean && !location->coversKorean)
        Log::Warning("Font / \"" + info->requested + "\" has no Korean glyphs and no Korean font was found");
    return Font(std::move(info));
}

Font Font::Korean() { return Find(kKoreanFamily, true); }

Font Font::English() { return Find(kEnglishFamily); }

Font Font::Display() { return Find(kDisplayName); }

const std::string& Font::requestedName() const { return _info ? _info->requested : kEmpty; }

const std::string& Font::family() const { return _info ? _info->family : kEmpty; }

const std::string& Font::path() const { return _info ? _info->path : kEmpty; }

float Font::MeasureWidth(std::string_view text, float size) const
{
    if (!valid() || text.empty() || size <= 0)
        return 0;
    const int px = PixelSizeFor(size);
    std::string line;
    int widest = 0;
    std::size_t start = 0;
    // With "ab\ncd" start goes 0, 3, 6 and the loop ends at 6 > 5. Moving past the end after the
    // last line is what stops it.
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos)
            end = text.size();
        line.assign(text.substr(start, end - start));
        widest = std::max(widest, _info->face->MeasurePixels(line, px));
        start = end + 1;
    }
    return static_cast<float>(widest) * size / static_cast<float>(px);
}

float Font::LineHeight(float size) const
{
    if (!valid() || size <= 0)
        return 0;
    const int px = PixelSizeFor(size);
    return static_cast<float>(_info->face->MetricsAt(px).lineSkip) * size / static_cast<float>(px);
}
