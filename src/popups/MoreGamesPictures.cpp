/*
 * Manages the cache folder of more-games pictures and converts between PNG files and textures.
 * Read() loads a file and passes its bytes through Decode(), so kept pictures meet the same size
 * limits as bytes handed to Decode() directly; Save() writes a texture back. No state is held
 * between calls. Read() and Save() take the path as given, so a caller building one from a texture
 * name needs IsUsableName() first.
 */
#include "popups/MoreGamesPictures.h"

#include "platform/core/Log.h"
#include "platform/core/RegularFile.h"
#include "platform/device/Device.h"
#include "platform/render/PngFile.h"
#include "platform/render/Texture.h"
#include "platform/storage/AppFolders.h"

#include <sys/stat.h>

#include <system_error>

namespace fs = std::filesystem;

fs::path MoreGamesPictures::FolderPath() { return AppFolders::Cache() / "MoreGames"; }

std::string MoreGamesPictures::LanguageWord()
{
    return Device::SystemLanguage() == SystemLanguage::Korean ? "Korean" : "English";
}

bool MoreGamesPictures::IsUsableName(std::string_view textureName)
{
    if (textureName.empty() || textureName.size() > 64)
        return false;
    // Dots and slashes fail here, so a name cannot form a path: "puzzle-2" passes, "../x" stops at
    // its first character. Bytes outside ASCII fail too.
    for (const char c : textureName) {
        const bool letterOrDigit = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && c != '_' && c != '-')
            return false;
    }
    return true;
}

bool MoreGamesPictures::PrepareFolder(const fs::path& folder, bool empty)
{
    std::error_code error;
    const fs::file_status status = fs::symlink_status(folder, error);
    // The missing case is tested before `error`, which may be set for a missing path as well. A
    // folder just created has nothing to delete, so `empty` does not matter there.
    if (status.type() == fs::file_type::not_found) {
        if (!AppFolders::CreatePrivateFolder(folder)) {
            Log::Error("Popup_MoreGames.Load() / cannot create the picture folder " + folder.string());
            return false;
        }
        return true;
    }
    // symlink_status() does not follow links, so a link to a folder is refused here too.
    if (error || status.type() != fs::file_type::directory) {
        Log::Error("Popup_MoreGames.Load() / the picture folder is not a folder: " + folder.string());
        return false;
    }
    if (!empty)
        return true;
    fs::directory_iterator it(folder, error);
    if (error) {
        Log::Error(
            "Popup_MoreGames.Load() / cannot read the picture folder " + folder.string() + ": " + error.message());
        return false;
    }
    bool emptied = true;
    for (; it != fs::directory_iterator(); it.increment(error)) {
        if (error)
            break;
        // A link is removed itself, never what it points to; a folder inside is left alone.
        const fs::file_type type = it->symlink_status(error).type();
        if (error || type == fs::file_type::directory)
            continue;
        // One failed delete does not stop the rest. `emptied` carries it to the result, because
        // the next increment() overwrites `error`.
        if (!fs::remove(it->path(), error) || error) {
            Log::Error("Popup_MoreGames.Load() / cannot delete " + it->path().string());
            emptied = false;
        }
    }
    // A failed increment() turns the iterator into the end iterator, so the loop stops as if
    // finished; only `error` tells the two apart.
    if (error) {
        Log::Error(
            "Popup_MoreGames.Load() / cannot read the picture folder " + folder.string() + ": " + error.message());
        return false;
    }
    return emptied;
}

bool MoreGamesPictures::IsKept(const fs::path& path)
{
    // lstat() describes a link itself where stat() would describe its target. A failed call, as
    // for a missing file, counts as not kept.
    struct stat info { };
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::shared_ptr<Texture> MoreGamesPictures::Read(const fs::path& path)
{
    RegularFile::Found found = RegularFile::Load(path, kMaxBytes);
    if (found.kind != RegularFile::Found::Kind::Read) {
        Log::Warning("Popup_MoreGamesItem.SetTexture() / cannot read the kept picture " + path.string());
        return nullptr;
    }
    // This pointer looks into `found.bytes`, so `found` must stay alive and unchanged until
    // Decode() returns.
    const auto* data = reinterpret_cast<const std::uint8_t*>(found.bytes.data());
    std::shared_ptr<Texture> picture = Decode({ data, found.bytes.size() });
    if (!picture)
        Log::Warning("Popup_MoreGamesItem.SetTexture() / the kept picture is damaged: " + path.string());
    return picture;
}

std::shared_ptr<Texture> MoreGamesPictures::Decode(std::span<const std::uint8_t> bytes)
{
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
    // The byte limit is tested first, so oversized input never reaches the decoder.
    if (bytes.size() > kMaxBytes || !PngFile::Decode(bytes, kMaxSide, width, height, rgba))
        return nullptr;
    return Texture::Create(width, height, std::move(rgba));
}

bool MoreGamesPictures::Save(const fs::path& path, const Texture& picture)
{
    if (PngFile::Write(path, picture.width(), picture.height(), picture.pixels()))
        return true;
    Log::Error("Popup_MoreGamesItem.SaveFile() / cannot write " + path.string());
    return false;
}
