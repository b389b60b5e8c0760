#pragma once

#include "platform/input/Input.h"
#include "platform/tasks/Scheduler.h"
#include "popups/PopUp.h"
#include "ui/PoolPrefab.h"

#include <string_view>
#include <vector>

class GameObject;
class Popup_MoreGamesItem;
class Transform;
class UIButton;
class UILabel;
class UIScrollView;
class UISprite;
class UITable;

// The maker's other games as a list of pictures, from the remote list; the pictures are kept in a
// folder of the device and downloaded only when one of the list is missing there.
class Popup_MoreGames : public PopUp {
public:
    // The picture folder's name, appended to the base folder.
    static constexpr std::string_view MoreGames = "/MoreGames";
    // The maker's store pages behind the more button (settings).
    static constexpr const char* kAndroidStoreSetting = "TUMBLESHOT_MAKER_ANDROID_URL";
    static constexpr const char* kIPhoneStoreSetting = "TUMBLESHOT_MAKER_IPHONE_URL";

    explicit Popup_MoreGames(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    const char* Name() const override { return "Popup_MoreGames"; }

    FrameTask Load();
    FrameTask Loading();
    void ResetPosition();
    // While open: a finger or the held left mouse button dragged over the list scrolls it.
    FrameTask Dragging();

    // The entries created by the last load, in the order they were created.
    const std::vector<Popup_MoreGamesItem*>& _ItemList() const { return _itemList; }
    bool _IsLoadSuccess() const { return _isLoadSuccess; }

    // Wired in the scene.
    UISprite* _texture_Wall = nullptr;
    UISprite* _texture_Floor = nullptr;
    Transform* ParentMoreGames = nullptr;
    PoolPrefab MoreGameItemPrefab;
    UIScrollView* ScrollView = nullptr;
    UITable* Table = nullptr;
    UILabel* TitleLabel = nullptr;
    UILabel* MoreBtnLabel = nullptr;
    UILabel* LoadFailLabel = nullptr;
    UIButton* CloseBtn = nullptr;
    UIButton* CloseBtn_LoadingPanel = nullptr;
    UIButton* MoreGameBtn = nullptr;
    GameObject* LoadingPanel = nullptr;
    GameObject* LoadingBG = nullptr;
    GameObject* LoadingObject = nullptr;

protected:
    void Initialize_PopUp() override;

private:
    void ShowLoading(bool shown);
    // The folder refused: the load-failure text, and the spinner stops.
    void ShowLoadFailure();
    void ReleaseItems();
    // An entry for position `index` of the remote list: a released one again, or a new one.
    Popup_MoreGamesItem* TakeItem(std::size_t index);
    void RepositionTable();
    void FollowDrag();
    void FollowPointer(int id, TouchPhase phase, Vector2 screen);

    std::vector<Popup_MoreGamesItem*> _itemList;
    bool _isLoadSuccess = false;
    // The entry being loaded has shown its picture.
    bool _itemDone = false;
    // Entries are kept and reused, not destroyed: the UI camera may still hold a press on one.
    std::vector<Popup_MoreGamesItem*> _built;
    TaskHandle _loadTask;
    TaskHandle _loadingTask;
    TaskHandle _dragTask;
    static constexpr int kNoPointer = -1000;
    int _dragPointer = kNoPointer;
    float _dragLastY = 0;
};
