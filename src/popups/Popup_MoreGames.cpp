/*
 * Lists other games from the remote config in a scroll view, loading their pictures one after
 * another. Refresh hides the previous entries and starts three tasks: one follows the drag, one
 * turns the spinner, one loads the entries. The loader and the spinner meet in _isLoadSuccess,
 * which the loader sets at its end and the spinner checks each step; a failure stops the spinner
 * directly. Entry objects are kept in _built and reused, with the active state telling which are
 * taken.
 */
#include "popups/Popup_MoreGames.h"

#include "flow/Main.h"
#include "online/CloudController.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"
#include "platform/device/Device.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/AppFolders.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UIScrollView.h"
#include "platform/ui/UITable.h"
#include "popups/MoreGamesPictures.h"
#include "popups/Popup_MoreGamesItem.h"
#include "popups/TextConfigs.h"
#include "ui/UIUtil.h"

#include <cmath>
#include <cstdio>

namespace {

// Entries are named after their place in the remote list, so the table's name order is the list's.
std::string ItemName(std::size_t index)
{
    char name[32];
    // Zero padding makes text order equal number order: 2 becomes MoreGameItem_0002 and sorts
    // before MoreGameItem_0010. This holds up to index 9999.
    std::snprintf(name, sizeof name, "MoreGameItem_%04zu", index);
    return name;
}

} // namespace

void Popup_MoreGames::Initialize_PopUp()
{
    PaintCard(_texture_Wall, _texture_Floor);
    UIUtil::SetOnClick(CloseBtn, [this] { Close(); });
    UIUtil::SetOnClick(CloseBtn_LoadingPanel, [this] { Close(); });
    UIUtil::SetOnClick(MoreGameBtn, [] {
        const char* setting
            = Device::IsAndroid() ? kAndroidStoreSetting : (Device::IsIPhone() ? kIPhoneStoreSetting : nullptr);
        if (setting)
            UIUtil::OpenURL(Settings::Get(setting), std::string("Popup_MoreGames / no store page: ") + setting);
    });
    ShowLoading(false);
    SetCaption(TitleLabel, TextConfigs::MoreGamesPopup_Title());
    SetCaption(MoreBtnLabel, TextConfigs::MoreGamesPopup_MoreBtnLabel());
    SetCaption(LoadFailLabel, TextConfigs::MoreGamesPopup_LoadFailLabel());
}

// Safe to call again while a load is running: each task is stopped before its successor starts.
// With no config or an empty list only the failure label is shown.
void Popup_MoreGames::Refresh()
{
    RepaintCard(_texture_Floor);
    ReleaseItems();
    const std::optional<RemoteConfigData>& config = CloudController::ConfigData();
    if (!config || config->MoreGames.empty()) {
        _loadTask.Stop();
        _loadingTask.Stop();
        ShowLoading(false);
        UIUtil::Show(LoadFailLabel, true);
        return;
    }
    UIUtil::Show(LoadFailLabel, false);
    _dragTask.Stop();
    // A drag cut off by the stop never saw its release; without this reset its pointer would keep
    // the claim and FollowPointer would refuse new ones.
    _dragPointer = kNoPointer;
    _dragTask = Scheduler::Start(*this, Dragging());
    _loadingTask.Stop();
    // The spinner starts before the loader, because a loader that fails early stops it through
    // ShowLoadFailure. Started afterwards, it would cover the failure label again.
    _loadingTask = Scheduler::Start(*this, Loading());
    RepositionTable();
    ResetPosition();
    _loadTask.Stop();
    _loadTask = Scheduler::Start(*this, Load());
}

// Needs a present config, which Refresh checks before starting it. Active entries are loaded
// strictly in turn, each one waiting for the picture of the one before.
FrameTask Popup_MoreGames::Load()
{
    // A copy: a remote fetch may replace the list while the entries load.
    const std::vector<RemoteConfigData_MoreGames> list = CloudController::ConfigData()->MoreGames;
    _itemList.clear();
    const std::string folderPath = AppFolders::Cache().string() + std::string(MoreGames);
    const std::string word = MoreGamesPictures::LanguageWord();
    // An empty path means the picture cannot be kept under that name; the entry itself is still
    // shown.
    auto savePathOf = [&folderPath, &word](const RemoteConfigData_MoreGames& entry) {
        return MoreGamesPictures::IsUsableName(entry.TextureName) ? folderPath + "/" + entry.TextureName + word
                                                                  : std::string();
    };
    // Only entries that will be shown can miss a picture: an inactive one never gets one.
    bool missing = false;
    for (const RemoteConfigData_MoreGames& entry : list) {
        if (!entry.IsActive)
            continue;
        const std::string savePath = savePathOf(entry);
        if (savePath.empty())
            Log::Warning(
                "Popup_MoreGames.Load() / the texture name is not a usable file name; its picture is not kept");
        else if (!MoreGamesPictures::IsKept(savePath))
            missing = true;
    }
    if (!MoreGamesPictures::PrepareFolder(folderPath, missing)) {
        ShowLoadFailure();
        co_return;
    }
    co_await WaitEndOfFrame {};

    // Runs from the last entry to the first, yet the table shows list order, as it sorts by the
    // names from TakeItem. The test comes before the decrement, so a list of 3 visits 2, 1, 0 and
    // the unsigned index is never used below zero.
    for (std::size_t i = list.size(); i-- > 0;) {
        const RemoteConfigData_MoreGames& entry = list[i];
        if (!entry.IsActive)
            continue;
        Popup_MoreGamesItem* item = TakeItem(i);
        if (!item)
            co_return;
        // Everything but an iPhone, the desktop included, takes the Android address.
        const std::string clickUrl = Device::IsIPhone() ? entry.IosClickUrl : entry.AosClickUrl;
        const std::string url
            = Device::SystemLanguage() == SystemLanguage::Korean ? entry.Ko_ImageUrl : entry.En_ImageUrl;
        const std::string fileName = "/" + entry.TextureName + word;
        // A member, not a captured shared flag: GCC 12 destroys a braced co_await operand's lambda
        // twice, which only a capture without a destructor survives.
        _itemDone = false;
        item->_entryName = entry.TextureName;
        item->_onSaveFailed = [this] { ShowLoadFailure(); };
        // _itemDone is cleared before this call, so a callback that comes during it still counts.
        // One flag is enough, as only one entry loads at a time. A failed save shows the failure
        // label, but the loop goes on once the entry reports done.
        item->SetTexture(url, fileName, clickUrl, {}, savePathOf(entry), [this] { _itemDone = true; });
        _itemList.push_back(item);
        UpdateColliderCash();
        co_await WaitUntil { [this] { return _itemDone; } };
        RepositionTable();
    }
    ResetPosition();
    _isLoadSuccess = true;
}

FrameTask Popup_MoreGames::Loading()
{
    // The popup opens without the pause: game time runs on for the spinner.
    Time::timeScale(Main::kRunningTimeScale);
    ShowLoading(true);
    _isLoadSuccess = false;
    float elapsed = 0;
    while (!_isLoadSuccess) {
        // Starting over after one second keeps the angle within a turn: 0.25 s is 90 degrees.
        if (elapsed > 1)
            elapsed = 0;
        if (LoadingObject)
            LoadingObject->transform().rotationZ(360.0f * elapsed);
        co_await NextStep {};
        elapsed += Time::deltaTime();
    }
    if (LoadingObject)
        LoadingObject->transform().rotationZ(0);
    ShowLoading(false);
}

FrameTask Popup_MoreGames::Dragging()
{
    while (true) {
        FollowDrag();
        co_await NextStep {};
    }
}

// Feeds touches and the left mouse button through the same path. The mouse has no phases of its
// own, so its edges are translated: pressed is Began, released is Ended, held between them is
// Moved.
void Popup_MoreGames::FollowDrag()
{
    for (const Touch& touch : Input::AllTouches())
        FollowPointer(touch.fingerId, touch.phase, touch.position);
    const Input::MouseEdges mouse = Input::RawMouseButton(0);
    const Vector3 at = Input::mousePosition();
    if (mouse.down || mouse.held || mouse.up)
        FollowPointer(Input::kMouseId,
            mouse.down ? TouchPhase::Began : (mouse.up ? TouchPhase::Ended : TouchPhase::Moved), { at.x, at.y });
}

// One pointer at a time owns the drag: the first to go down inside the visible clip area. Others
// are ignored until it ends or is cancelled, so a second finger cannot make the list jump.
void Popup_MoreGames::FollowPointer(int id, TouchPhase phase, Vector2 screen)
{
    const UIRoot* root = UIRoot::Instance();
    const UIPanel* clip = ScrollView ? ScrollView->gameObject().GetComponent<UIPanel>() : nullptr;
    if (!root || !clip)
        return;
    // Converted to UI units first, so the content moves as far as the finger does on screen.
    const Vector2 ui = root->ScreenToUI(screen);
    if (phase == TouchPhase::Began) {
        if (_dragPointer == kNoPointer && clip->IsVisible(ui)) {
            _dragPointer = id;
            _dragLastY = ui.y;
        }
        return;
    }
    if (id != _dragPointer)
        return;
    // Content follows the finger: moving up shows what lies below.
    ScrollView->Scroll(ui.y - _dragLastY);
    // Each step scrolls only by the movement since the last one: from 100 to 130 scrolls by 30,
    // and the next step measures from 130.
    _dragLastY = ui.y;
    if (phase == TouchPhase::Ended || phase == TouchPhase::Canceled)
        _dragPointer = kNoPointer;
}

void Popup_MoreGames::ResetPosition()
{
    if (ScrollView)
        ScrollView->ResetPosition();
}

void Popup_MoreGames::ShowLoading(bool shown)
{
    for (GameObject* object : { LoadingPanel, LoadingBG, LoadingObject })
        if (object)
            object->SetActive(shown);
    UIUtil::Show(CloseBtn_LoadingPanel, shown);
}

// Hides the loading objects itself, since the stopped spinner task never reaches its own closing
// lines.
void Popup_MoreGames::ShowLoadFailure()
{
    _loadingTask.Stop();
    ShowLoading(false);
    UIUtil::Show(LoadFailLabel, true);
}

// Entries are hidden, not destroyed: they stay in _built, where TakeItem finds them again by their
// inactive state.
void Popup_MoreGames::ReleaseItems()
{
    for (Popup_MoreGamesItem* item : _itemList)
        item->gameObject().SetActive(false);
    _itemList.clear();
    UpdateColliderCash();
}

// Returns a hidden entry if there is one, else builds a new one from the template. Null when the
// parent or the template is not set, or when the template lacks the component.
Popup_MoreGamesItem* Popup_MoreGames::TakeItem(std::size_t index)
{
    if (!ParentMoreGames || !MoreGameItemPrefab.IsSet())
        return nullptr;
    Popup_MoreGamesItem* item = nullptr;
    for (Popup_MoreGamesItem* built : _built)
        if (!built->gameObject().activeSelf()) {
            item = built;
            break;
        }
    if (!item) {
        GameObject& object = ParentMoreGames->gameObject().CreateChild(MoreGameItemPrefab.name);
        MoreGameItemPrefab.build(object);
        item = object.GetComponent<Popup_MoreGamesItem>();
        if (!item) {
            Log::Error("Popup_MoreGames / the entry template has no Popup_MoreGamesItem");
            return nullptr;
        }
        _built.push_back(item);
    }
    GameObject& object = item->gameObject();
    // A reused entry may have stood at another place in the list, so name, position and scale are
    // set anew each time. Activating it marks it as taken.
    object.name(ItemName(index));
    object.transform().localPosition({ 0, 0, 0 });
    object.transform().localScale({ 1, 1, 1 });
    object.SetActive(true);
    return item;
}

// Must run after entries change. The order matters: scroll home, lay out, then hand the scroll
// view the height that the layout has just produced. Each call therefore also returns the list to
// its start.
void Popup_MoreGames::RepositionTable()
{
    if (!Table)
        return;
    // From the start: the content's home is where it stands unscrolled.
    ResetPosition();
    Table->Reposition();
    if (ScrollView)
        ScrollView->SetContent(&Table->gameObject(), Table->contentSize().y);
}
