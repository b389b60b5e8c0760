#pragma once

#include "online/NewBackUpData.h"
#include "platform/tasks/Scheduler.h"
#include "popups/PanelSwap.h"
#include "popups/PopUp.h"

#include <optional>

class UIButton;
class UILabel;
class UISprite;

// The best score and date kept on the app service, and the manual backup that merges the kept and
// the local best score.
class Popup_Backup : public PopUp {
public:
    enum class AlertType { None = 0, Success = 1, Fail = 2 };

    explicit Popup_Backup(GameObject& owner)
        : PopUp(owner)
    {
    }

    void Refresh() override;
    void SetUI() override { }
    const char* Name() const override { return "Popup_Backup"; }

    void RefreshUserData();
    void SetBackupDataAndRequest();
    void SetState();
    void OpenAlert(AlertType type);
    bool IsLoading() const { return _isLoading; }

    // Wired in the scene.
    GameObject* _mainPanelObject = nullptr;
    GameObject* _alertObject = nullptr;
    UISprite* _loadingObject = nullptr;
    UILabel* _userBestScore = nullptr;
    UILabel* _userBackUpLastDate = nullptr;
    UILabel* _alertTitle = nullptr;
    UILabel* _alertComment = nullptr;
    UILabel* _alertOkBtnLabel = nullptr;
    UILabel* _backupRestoreLabel = nullptr;
    UIButton* _backupRestoreBtn = nullptr;
    UIButton* _alertOkBtn = nullptr;
    UIButton* _closeBtn = nullptr;
    UISprite* _wallSprite = nullptr;
    UISprite* _floorSprite = nullptr;
    UISprite* _alertBG = nullptr;

    std::optional<NewBackUpData> _backupData;

protected:
    void Initialize_PopUp() override;

private:
    // The spinner: turns once a second of game time while _isLoading.
    FrameTask Loading();
    void StartLoading();

    bool _isLoading = false;
    TaskHandle _loadingTask;
    PanelSwap _panels;
};
