#pragma once

#include "store/Store.h"

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

// The maker's other games: the `MoreGames` remote value (the one list, kept as its JSON text) and
// the pictures the service serves for it at /moregames/NAME-ko.png and /moregames/NAME-en.png.
class MoreGamesCatalog {
public:
    using Json = nlohmann::ordered_json;

    static constexpr const char* kKey = "MoreGames";
    static constexpr size_t kMaxPictureBytes = 512 * 1024;
    static constexpr unsigned kMaxPictureSide = 2048;

    struct Entry {
        std::string name; // TextureName
        std::string androidUrl;
        std::string iphoneUrl;
        bool active = true;
    };

    // 1 to 64 of [A-Za-z0-9_-]: a file name on every device.
    static bool IsName(const std::string& name);
    // "NAME-ko.png" for `lang` "ko" or "en".
    static std::string PictureFile(const std::string& name, const std::string& lang);
    // The picture's route under the service's public address.
    static std::string PicturePath(const std::string& file) { return "/moregames/" + file; }
    // Empty when `png` is a PNG file within the limits, otherwise why not.
    static std::string PictureProblem(const std::string& png);

    // Stores both pictures and puts the entry into the list, replacing one of the same name or
    // appending it. Throws std::invalid_argument when the stored list is not a JSON array.
    static Json Add(Store& store, const Entry& entry, const std::string& pngKo, const std::string& pngEn);
    // Takes the entry of that name out of the list; false when there is none.
    static bool Remove(Store& store, const std::string& name);
    // The PNG bytes of a stored picture.
    static std::optional<std::string> Picture(Store& store, const std::string& file);

    // The list as handed to a game: addresses stored as paths ("/moregames/...") are made absolute
    // under `publicUrl`, so the list stays right when the service moves. A value that is
    // not a JSON array is handed out unchanged.
    static std::string WithAddresses(const std::string& value, const std::string& publicUrl);
};
