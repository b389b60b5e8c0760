/*
 * Keeps the list of games as one JSON text in the store's settings, with each picture stored
 * beside it as Base64 under its file name. Changes read the whole list, edit it in memory and
 * write it back. Image addresses are saved as paths and only get the public address in front when
 * the list is handed out. Picture checks are separate from Add, which stores the bytes it is
 * given.
 */
#include "core/MoreGamesCatalog.h"

#include <openssl/evp.h>

#include <stdexcept>
#include <vector>

namespace {

std::string Base64(const std::string& bytes)
{
    // Four characters for each started group of three bytes, plus the terminating NUL that
    // EVP_EncodeBlock writes: 4 bytes need 8 + 1. The resize below drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<size_t>(length));
    return out;
}

std::optional<std::string> FromBase64(const std::string& text)
{
    if (text.size() % 4 != 0)
        return std::nullopt;
    std::string out(text.size() / 4 * 3 + 1, '\0');
    const int length = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (length < 0)
        return std::nullopt;
    // EVP_DecodeBlock counts the padding as zero bytes.
    size_t padding = 0;
    // "QQ==" decodes to a length of 3 with two padding characters, which leaves the one real byte.
    for (size_t i = text.size(); i > 0 && text[i - 1] == '=' && padding < 2; --i)
        ++padding;
    out.resize(static_cast<size_t>(length) - padding);
    return out;
}

// Reads four bytes, most significant first, so the caller must have checked that `at + 4` is
// within `bytes`. 00 00 03 20 gives 800. The unsigned cast keeps bytes from 0x80 up from being
// sign-extended over the others.
unsigned BigEndian32(const std::string& bytes, size_t at)
{
    unsigned value = 0;
    for (size_t i = 0; i < 4; ++i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

MoreGamesCatalog::Json StoredList(Store& store)
{
    // An unset or empty value starts a new list. Unreadable text throws instead, so that a later
    // save doesn't overwrite what the operator had stored.
    const auto text = store.Config(MoreGamesCatalog::kKey);
    if (!text || text->empty())
        return MoreGamesCatalog::Json::array();
    MoreGamesCatalog::Json list = MoreGamesCatalog::Json::parse(*text, nullptr, false);
    if (list.is_discarded() || !list.is_array())
        throw std::invalid_argument("the stored MoreGames value is not a JSON array; fix it with admin config set");
    return list;
}

bool NamedAs(const MoreGamesCatalog::Json& entry, const std::string& name)
{
    // The `contains` test must come first: indexing a const JSON object with a missing key is
    // undefined.
    return entry.is_object() && entry.contains("TextureName") && entry["TextureName"] == name;
}

} // namespace

bool MoreGamesCatalog::IsName(const std::string& name)
{
    if (name.empty() || name.size() > 64)
        return false;
    // Spelled-out ranges keep the answer independent of the locale. Dots and slashes are refused,
    // so a name can't form a path.
    for (const char c : name)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

std::string MoreGamesCatalog::PictureFile(const std::string& name, const std::string& lang)
{
    return name + "-" + lang + ".png";
}

std::string MoreGamesCatalog::PictureProblem(const std::string& png)
{
    // Eight bytes. The header fields follow at fixed places: chunk length at 8, type at 12, width
    // at 16 and height at 20, so 24 bytes are enough to judge the size without decoding the image.
    static const std::string signature = "\x89PNG\r\n\x1a\n";
    if (png.size() > kMaxPictureBytes)
        return "larger than " + std::to_string(kMaxPictureBytes / 1024) + " KiB";
    // The signature, then the IHDR chunk: length, type, width, height.
    if (png.size() < 24 || png.compare(0, signature.size(), signature) != 0 || png.compare(12, 4, "IHDR") != 0)
        return "not a PNG file";
    const unsigned width = BigEndian32(png, 16);
    const unsigned height = BigEndian32(png, 20);
    if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide)
        return "wider or higher than " + std::to_string(kMaxPictureSide) + " pixels";
    return {};
}

MoreGamesCatalog::Json MoreGamesCatalog::Add(
    Store& store, const Entry& entry, const std::string& pngKo, const std::string& pngEn)
{
    // Read first, so that an unusable list throws before a picture is written. The list is saved
    // last, once the pictures it names are stored.
    Json list = StoredList(store);
    store.SetMoreGamesPicture(PictureFile(entry.name, "ko"), Base64(pngKo));
    store.SetMoreGamesPicture(PictureFile(entry.name, "en"), Base64(pngEn));
    const Json record { { "IsActive", entry.active }, { "Ko_ImageUrl", PicturePath(PictureFile(entry.name, "ko")) },
        { "En_ImageUrl", PicturePath(PictureFile(entry.name, "en")) }, { "TextureName", entry.name },
        { "AosClickUrl", entry.androidUrl }, { "IosClickUrl", entry.iphoneUrl } };
    bool replaced = false;
    // Goes on after a match: if several entries carry the name, each becomes the new record, in
    // its old position.
    for (Json& existing : list)
        if (NamedAs(existing, entry.name)) {
            existing = record;
            replaced = true;
        }
    if (!replaced)
        list.push_back(record);
    store.SetConfig(kKey, list.dump());
    return list;
}

// Edits the list only; the pictures stay in the store. An unreadable stored list throws here as it
// does in Add.
bool MoreGamesCatalog::Remove(Store& store, const std::string& name)
{
    Json list = StoredList(store);
    Json kept = Json::array();
    for (const Json& entry : list)
        if (!NamedAs(entry, name))
            kept.push_back(entry);
    // Equal sizes mean that nothing matched, so the store is not written.
    if (kept.size() == list.size())
        return false;
    store.SetConfig(kKey, kept.dump());
    return true;
}

std::optional<std::string> MoreGamesCatalog::Picture(Store& store, const std::string& file)
{
    const auto stored = store.MoreGamesPicture(file);
    return stored ? FromBase64(*stored) : std::nullopt;
}

std::string MoreGamesCatalog::WithAddresses(const std::string& value, const std::string& publicUrl)
{
    Json list = Json::parse(value, nullptr, false);
    if (list.is_discarded() || !list.is_array())
        return value;
    for (Json& entry : list) {
        if (!entry.is_object())
            continue;
        for (const char* member : { "Ko_ImageUrl", "En_ImageUrl", "AosClickUrl", "IosClickUrl" }) {
            const auto it = entry.find(member);
            if (it != entry.end() && it->is_string() && it->get<std::string>().rfind("/", 0) == 0)
                *it = publicUrl + it->get<std::string>();
        }
    }
    return list.dump();
}
