#pragma once

#include "platform/scene/Component.h"
#include "platform/tasks/Scheduler.h"

#include <functional>
#include <memory>
#include <string>

class Texture;
class UIButton;
class UICollider;
class UITexture;

// One entry of the more-games list: a picture that opens its game's page when pressed.
class Popup_MoreGamesItem : public Component {
public:
    // Where the shown picture came from, for the runner's dump.
    enum class PictureState { Loading, Cached, Downloaded, Missing };

    // The largest the picture is shown, in UI units; a larger one is scaled down to fit.
    static constexpr float kMaxWidth = 800;
    static constexpr float kMaxHeight = 360;
    static constexpr long kDownloadTimeoutMilliseconds = 20000;

    explicit Popup_MoreGamesItem(GameObject& owner)
        : Component(owner)
    {
    }

    // An empty `savePath` keeps the picture out of the folder: it is downloaded at every opening.
    // `folderPath` is not used.
    void SetTexture(std::string url, std::string textureName, std::string clickUrl, std::string folderPath,
        std::string savePath, std::function<void()> callback);
    FrameTask WebLoadTexture(std::string savePath, std::string url, std::string textureName);
    // Writes the picture as PNG; `name` is not used. False when the file could not be written.
    bool SaveFile(const std::string& savePath, const Texture& picture, const std::string& name);

    PictureState pictureState() const { return _pictureState; }
    // The picture stands in the folder now.
    bool pictureKept() const { return _pictureKept; }

    // Wired in the template.
    UITexture* Image = nullptr;
    UICollider* Collider = nullptr;
    UIButton* Btn = nullptr;
    std::function<void()> _callback;
    // The remote entry's `TextureName`, for the log and the runner's dump.
    std::string _entryName;
    // Called when the folder refuses the picture.
    std::function<void()> _onSaveFailed;

private:
    void Show(std::shared_ptr<Texture> picture);

    PictureState _pictureState = PictureState::Loading;
    bool _pictureKept = false;
    TaskHandle _download;
};
