/*
 * Shows one game's picture, from the device folder when it is kept there and otherwise by
 * download, and opens the game's page on a press. SetTexture is the entry point and may be called
 * again on a reused entry. Both sources end in Show and then the callback; a download also tries
 * to save the picture in between.
 */
#include "popups/Popup_MoreGamesItem.h"

#include "platform/core/Log.h"
#include "platform/device/Device.h"
#include "platform/net/HttpClient.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UITexture.h"
#include "popups/MoreGamesPictures.h"

#include <algorithm>
#include <cctype>
#include <cstdint>

namespace {

bool IsWebAddress(const std::string& url)
{
    auto startsWith = [&url](std::string_view prefix) {
        // The size test keeps std::equal from reading past a short address.
        return url.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), url.begin(), [](char a, char b) {
            // std::tolower is undefined for negative values, hence the cast to unsigned char.
            return a == std::tolower(static_cast<unsigned char>(b));
        });
    };
    return startsWith("http://") || startsWith("https://");
}

} // namespace

void Popup_MoreGamesItem::SetTexture(std::string url, std::string textureName, std::string clickUrl, std::string,
    std::string savePath, std::function<void()> callback)
{
    _callback = std::move(callback);
    _pictureState = PictureState::Loading;
    _pictureKept = false;
    // Clears the picture a reused entry still holds from its previous game.
    if (Image)
        Image->mainTexture(nullptr);
    if (Btn)
        Btn->SetOnClick([clickUrl = std::move(clickUrl)] {
            if (!Device::OpenURL(clickUrl))
                Log::Warning("Popup_MoreGamesItem / the game's address was not opened");
        });
    // A download left from an earlier use could otherwise put its picture over the new one.
    _download.Stop();
    if (!savePath.empty() && MoreGamesPictures::IsKept(savePath)) {
        // A kept file that cannot be read falls through to the download.
        if (std::shared_ptr<Texture> kept = MoreGamesPictures::Read(savePath)) {
            _pictureState = PictureState::Cached;
            _pictureKept = true;
            Show(std::move(kept));
            if (_callback)
                _callback();
            return;
        }
    }
    _download = Scheduler::Start(*this, WebLoadTexture(std::move(savePath), std::move(url), std::move(textureName)));
}

// The strings are taken by value because the task outlives the call that started it.
FrameTask Popup_MoreGamesItem::WebLoadTexture(std::string savePath, std::string url, std::string textureName)
{
    if (!IsWebAddress(url)) {
        Log::Error("error => Popup_MoreGamesItem.WebLoadTexture() / " + textureName
            + ": the picture address is not http or https");
        _pictureState = PictureState::Missing;
        co_return;
    }
    const std::shared_ptr<HttpRequest> request = HttpClient::Get(url, {}, kDownloadTimeoutMilliseconds);
    co_await HttpClient::Completion(request);
    if (request->IsConnectionError() || request->IsHttpError() || request->IsCutOff()) {
        // Being cut off is tested first, so the size limit is named even if another error is set
        // too.
        const std::string why = request->IsCutOff() ? "the picture is larger than 1 MiB"
            : request->IsHttpError()                ? "HTTP " + std::to_string(request->StatusCode())
                                                    : request->Error();
        Log::Error("error => Popup_MoreGamesItem.WebLoadTexture() / " + textureName + ": " + why);
        _pictureState = PictureState::Missing;
        co_return;
    }
    const std::string& body = request->Body();
    std::shared_ptr<Texture> picture
        = MoreGamesPictures::Decode({ reinterpret_cast<const std::uint8_t*>(body.data()), body.size() });
    if (!picture) {
        Log::Error("error => Popup_MoreGamesItem.WebLoadTexture() / " + textureName + ": not a usable PNG picture");
        _pictureState = PictureState::Missing;
        co_return;
    }
    _pictureState = PictureState::Downloaded;
    Show(picture);
    // The picture is already on screen, so a failed save costs only the kept copy. The failure
    // handler runs before the callback that lets the list go on.
    if (!savePath.empty())
        _pictureKept = SaveFile(savePath, *picture, textureName);
    if (!savePath.empty() && !_pictureKept && _onSaveFailed)
        _onSaveFailed();
    if (_callback)
        _callback();
}

bool Popup_MoreGamesItem::SaveFile(const std::string& savePath, const Texture& picture, const std::string&)
{
    return MoreGamesPictures::Save(savePath, picture);
}

void Popup_MoreGamesItem::Show(std::shared_ptr<Texture> picture)
{
    if (!Image)
        return;
    Image->mainTexture(std::move(picture));
    Image->MakePixelPerfect();
    // The smallest ratio keeps the proportions and fits both limits; the 1 prevents enlarging. A
    // 1600 by 400 picture gives min(1, 0.5, 0.9) = 0.5 and is shown at 800 by 200.
    const float scale = std::min({ 1.0f, kMaxWidth / Image->width(), kMaxHeight / Image->height() });
    Image->SetDimensions(Image->width() * scale, Image->height() * scale);
    // The press area follows the scaled size, not the texture's.
    if (Collider)
        Collider->size({ Image->width(), Image->height() });
}
