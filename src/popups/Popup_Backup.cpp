/*
 * Shows the player's backup record and, on request, merges the local best score into it and sends
 * it to the app service. The record is kept in _backupData, which service replies and the manual
 * backup fill and the labels are printed from. Each request starts a spinner that runs until
 * SetState or OpenAlert clears _isLoading. Main panel and alert take turns on screen: a finished
 * manual backup always raises the alert, a finished read only when it failed.
 */
#include "popups/Popup_Backup.h"

#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudLogController.h"
#include "online/DateTimeText.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/PanelSwap.h"
#include "popups/TextConfigs.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/ColorConfigs.h"
#include "ui/UIUtil.h"

#include <cmath>

void Popup_Backup::Initialize_PopUp()
{
    PaintCard(_wallSprite, _floorSprite);
    SetCaption(_alertOkBtnLabel, TextConfigs::Btn_OK());
    SetCaption(_backupRestoreLabel, TextConfigs::TitleScene_BackUp_Title());
    UIUtil::SetOnClick(_backupRestoreBtn, [this] { SetBackupDataAndRequest(); });
    // Swap takes the panel to bring in first and the one to leave second; OpenAlert passes the
    // same two the other way round.
    UIUtil::SetOnClick(_alertOkBtn, [this] { _panels.Swap(*this, _mainPanelObject, _alertObject); });
    UIUtil::SetOnClick(_closeBtn, [this] { Close(); });
    if (_alertObject)
        _alertObject->SetActive(false);
}

void Popup_Backup::Refresh()
{
    RepaintCard(_floorSprite);
    _panels.ShowMain(_mainPanelObject, _alertObject);
    _isLoading = false;
    RefreshUserData();
}

// The old record is dropped before the reply is judged, so after a failed read SetState finds
// nothing to print and the labels keep their previous texts.
void Popup_Backup::RefreshUserData()
{
    AppServiceController* service = AppServiceController::Instance();
    StartLoading();
    if (!service)
        return;
    service->GetUserBackUpData([this](const GetUserBackUpData_Response& reply) {
        _backupData.reset();
        if (reply.result)
            _backupData = reply.data;
        else
            OpenAlert(AlertType::Fail);
        SetState();
    });
}

void Popup_Backup::SetState()
{
    _isLoading = false;
    if (!_backupData)
        return;
    UIUtil::SetText(_userBestScore,
        TextConfigs::Format(TextConfigs::LoginPopup_BestScore_Title(), std::to_string(_backupData->BestScore)));
    UIUtil::SetText(_userBackUpLastDate,
        TextConfigs::Format(
            TextConfigs::LoginPopup_BackUpDate_Title(), DateTimeText::Format(_backupData->LastBackupDate)));
}

// Without a record from the service the merge starts from a default NewBackUpData, so a first
// backup works the same way as a later one.
void Popup_Backup::SetBackupDataAndRequest()
{
    AppServiceController* service = AppServiceController::Instance();
    StartLoading();
    if (!_backupData)
        _backupData = NewBackUpData {};
    AppServiceController::MergeBestScore(*_backupData);
    if (!service)
        return;
    service->SetUserBackUpData(*_backupData, [this](const SetUserBackUpData_Response& reply) {
        SetState();
        OpenAlert(reply.result ? AlertType::Success : AlertType::Fail);
    });
}

// Every type but Success gets the failure texts. The backup date goes to the preferences only on
// success.
void Popup_Backup::OpenAlert(AlertType type)
{
    _isLoading = false;
    UIUtil::Paint(_alertBG, ColorConfigs::_Color_Background);
    _panels.Swap(*this, _alertObject, _mainPanelObject);
    const bool success = type == AlertType::Success;
    UIUtil::SetText(_alertTitle, success ? TextConfigs::BackupSuccess_Title() : TextConfigs::BackupFail_Title());
    UIUtil::SetText(_alertComment, success ? TextConfigs::BackupSuccess_Comment() : TextConfigs::BackupFail_Comment());
    if (success && _backupData)
        PreferenceStore::Instance().SetString(
            PlayerPrefs_Config::BackupUpdateDateTime, DateTimeText::Format(_backupData->LastBackupDate));
    CloudLogController::LogEvent({ "BackUpLoginAlert", success ? "Success" : "Fail" });
}

// Stops the previous spinner first, so two tasks never turn the same sprite.
void Popup_Backup::StartLoading()
{
    _loadingTask.Stop();
    _loadingTask = Scheduler::Start(*this, Loading());
}

FrameTask Popup_Backup::Loading()
{
    Time::timeScale(Main::kRunningTimeScale);
    UIUtil::Show(_loadingObject, true);
    _isLoading = true;
    float elapsed = 0;
    while (_isLoading) {
        // The fraction of the elapsed second sets the angle: 2.25 s leaves 0.25, which is 90
        // degrees.
        if (_loadingObject)
            _loadingObject->transform().rotationZ(360.0f * std::fmod(elapsed, 1.0f));
        co_await NextStep {};
        elapsed += Time::deltaTime();
    }
    if (_loadingObject)
        _loadingObject->transform().rotationZ(0);
    UIUtil::Show(_loadingObject, false);
}
