/*
 * Answers a font name with a file, from the optional location cache first and otherwise through
 * fontconfig. Locate builds the key and consults the cache; Search tries an exact PostScript name,
 * then fontconfig's best family match, then another Korean font if one is needed. Strings are
 * copied into a Location before the fontconfig objects are released. UseCache has to run before
 * the lookups that are to benefit from it.
 */
#include "platform/render/FontLocator.h"

#include "platform/core/Log.h"
#include "platform/render/FontLocationCache.h"

#include <fontconfig/fontconfig.h>

#include <cctype>
#include <cstdlib>
#include <memory>

namespace {
// Holds null until UseCache has run, so callers test it before use.
std::unique_ptr<FontLocationCache>& Cache()
{
    static std::unique_ptr<FontLocationCache> cache;
    return cache;
}

// The first precomposed Hangul syllable; its presence is taken as the sign that a font covers
// Korean.
constexpr FcChar32 kHangulSyllableGa = 0xAC00;

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
struct FontSetDeleter {
    void operator()(FcFontSet* s) const { FcFontSetDestroy(s); }
};
struct ObjectSetDeleter {
    void operator()(FcObjectSet* s) const { FcObjectSetDestroy(s); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;
using FontSetPtr = std::unique_ptr<FcFontSet, FontSetDeleter>;
using ObjectSetPtr = std::unique_ptr<FcObjectSet, ObjectSetDeleter>;

// The static initialiser runs once, so FcFini is registered once at most. A failure is remembered
// as null and not retried.
FcConfig* Config()
{
    // fontconfig's own default configuration, loaded once for the process and released at its
    // end (without that, the leak checker of sanitizer runs reports what fontconfig keeps).
    static FcConfig* config = [] {
        if (!FcInit())
            return static_cast<FcConfig*>(nullptr);
        std::atexit(FcFini);
        return FcConfigGetCurrent();
    }();
    return config;
}

// fontconfig hands out a pointer into the pattern, which must not be freed and dies with the
// pattern; hence the copy. A missing value becomes an empty string.
std::string GetString(FcPattern* pattern, const char* object, int index = 0)
{
    FcChar8* value = nullptr;
    if (FcPatternGetString(pattern, object, index, &value) == FcResultMatch && value)
        return reinterpret_cast<const char*>(value);
    return {};
}

// The charset belongs to the pattern as well, so it is not released here.
bool CoversKorean(FcPattern* pattern)
{
    FcCharSet* charset = nullptr;
    return FcPatternGetCharSet(pattern, FC_CHARSET, 0, &charset) == FcResultMatch && charset
        && FcCharSetHasChar(charset, kHangulSyllableGa);
}

// One font can list several family names, for example in different languages. The index runs until
// fontconfig reports no further value, which ends the loop.
bool HasFamily(FcPattern* pattern, std::string_view name)
{
    for (int i = 0;; ++i) {
        FcChar8* value = nullptr;
        if (FcPatternGetString(pattern, FC_FAMILY, i, &value) != FcResultMatch)
            return false;
        if (value && FontLocator::SameName(reinterpret_cast<const char*>(value), name))
            return true;
    }
}

FontLocator::Location ToLocation(FcPattern* pattern, bool exact)
{
    FontLocator::Location location;
    location.path = GetString(pattern, FC_FILE);
    location.family = GetString(pattern, FC_FAMILY);
    location.style = GetString(pattern, FC_STYLE);
    location.exact = exact;
    location.coversKorean = CoversKorean(pattern);
    return location;
}

// Fonts whose PostScript name is exactly `name`.
std::optional<FontLocator::Location> ByPostScriptName(const std::string& name)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return std::nullopt;
    FcPatternAddString(pattern.get(), FC_POSTSCRIPT_NAME, reinterpret_cast<const FcChar8*>(name.c_str()));
    // A listed font carries only the properties named here. Without FC_CHARSET, ToLocation would
    // report every one of them as lacking Korean.
    ObjectSetPtr objects(FcObjectSetBuild(FC_FILE, FC_FAMILY, FC_STYLE, FC_CHARSET, FC_POSTSCRIPT_NAME, nullptr));
    FontSetPtr fonts(FcFontList(Config(), pattern.get(), objects.get()));
    if (!fonts)
        return std::nullopt;
    for (int i = 0; i < fonts->nfont; ++i) {
        FcPattern* font = fonts->fonts[i];
        // Patterns inside the set are owned by it, so the font is turned into a Location while the
        // set is still alive.
        if (FontLocator::SameName(GetString(font, FC_POSTSCRIPT_NAME), name) && !GetString(font, FC_FILE).empty())
            return ToLocation(font, true);
    }
    return std::nullopt;
}

// fontconfig's best match for the pattern, with the extra request `configure` applied.
template <class Configure> PatternPtr Match(Configure configure)
{
    PatternPtr pattern(FcPatternCreate());
    if (!pattern)
        return nullptr;
    // The request must be in the pattern before the substitutions, which apply the configuration's
    // rules and fill in defaults; FcFontMatch expects both to have been done.
    configure(pattern.get());
    FcConfigSubstitute(Config(), pattern.get(), FcMatchPattern);
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(Config(), pattern.get(), &result));
    if (!match || GetString(match.get(), FC_FILE).empty())
        return nullptr;
    return match;
}

// The language is only a preference in matching, so the result is checked for Hangul before it is
// accepted. It was not asked for by name and is therefore never exact.
std::optional<FontLocator::Location> AnyKorean()
{
    PatternPtr match
        = Match([](FcPattern* p) { FcPatternAddString(p, FC_LANG, reinterpret_cast<const FcChar8*>("ko")); });
    if (match && CoversKorean(match.get()))
        return ToLocation(match.get(), false);
    return std::nullopt;
}
} // namespace

// Walks both names with separate cursors and skips spaces on each side before every comparison.
// "Nanum Square" equals "nanumsquare", but "Nanum" does not equal "NanumSquare", because one
// cursor reaches its end first.
bool FontLocator::SameName(std::string_view a, std::string_view b)
{
    std::size_t i = 0;
    std::size_t j = 0;
    while (true) {
        while (i < a.size() && a[i] == ' ')
            ++i;
        while (j < b.size() && b[j] == ' ')
            ++j;
        if (i == a.size() || j == b.size())
            return i == a.size() && j == b.size();
        // The cast matters for UTF-8 names: std::tolower is undefined for negative char values
        // other than EOF.
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[j])))
            return false;
        ++i;
        ++j;
    }
}

void FontLocator::UseCache(const std::filesystem::path& file)
{
    // Replaces any earlier cache. LoadsWithGlyphs becomes the check that a remembered font must
    // pass in Find.
    Cache() = std::make_unique<FontLocationCache>(file, LoadsWithGlyphs);
}

bool FontLocator::LoadsWithGlyphs(const Location& location)
{
    // Reads the one file, without fontconfig's configuration or font list.
    int faces = 0;
    // Queries the first face in the file; a null result means that it could not be read as a font.
    PatternPtr font(FcFreeTypeQuery(reinterpret_cast<const FcChar8*>(location.path.c_str()), 0, nullptr, &faces));
    FcCharSet* charset = nullptr;
    if (!font || FcPatternGetCharSet(font.get(), FC_CHARSET, 0, &charset) != FcResultMatch || !charset)
        return false;
    // All digits are tested, but letters only by the ends of their ranges.
    for (const char c : std::string_view("0123456789AZaz"))
        if (!FcCharSetHasChar(charset, static_cast<FcChar32>(c)))
            return false;
    return !location.coversKorean || FcCharSetHasChar(charset, kHangulSyllableGa);
}

std::optional<FontLocator::Location> FontLocator::Locate(std::string_view name, bool needsKorean)
{
    const std::string key = std::string(name) + (needsKorean ? "#ko" : "");
    if (Cache())
        if (std::optional<Location> remembered = Cache()->Find(key))
            return remembered;
    std::optional<Location> found = Search(name, needsKorean);
    // A Korean request answered without Hangul is not remembered, so a suitable font installed
    // later can still be found on the next run.
    if (Cache() && found && (!needsKorean || found->coversKorean))
        Cache()->Store(key, *found);
    return found;
}

std::optional<FontLocator::Location> FontLocator::Search(std::string_view name, bool needsKorean)
{
    // Tested first because the helpers below pass Config() on without checking it.
    if (!Config()) {
        Log::Error("FontLocator / fontconfig could not load its configuration");
        return std::nullopt;
    }
    const std::string requested(name);
    std::optional<Location> found = ByPostScriptName(requested);
    if (!found) {
        PatternPtr match = Match([&](FcPattern* p) {
            FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(requested.c_str()));
        });
        // A match alone proves nothing, since fontconfig substitutes another font for an unknown
        // family; comparing the family names decides whether it is exact.
        if (match)
            found = ToLocation(match.get(), HasFamily(match.get(), requested));
    }
    // If no Korean font turns up, the earlier find is kept and its coversKorean stays false, which
    // tells the caller.
    if (needsKorean && (!found || !found->coversKorean)) {
        if (std::optional<Location> korean = AnyKorean())
            found = korean;
    }
    return found;
}
