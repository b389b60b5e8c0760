/*
 * Plays the game-over screen and answers its buttons. Initialize paints, labels and wires the
 * widgets; Direct then resets them for one finished game and starts Thread_Direct, which FrameStep
 * advances. That sequence reveals title, scores, an optional record badge and two groups of
 * buttons, each through Thread_FadeIn. The three buttons that leave the screen share one flag, so
 * a single press takes effect per showing.
 */
#include "ui/Director_GameOver.h"

#include "flow/CoroutineUtil.h"
#include "flow/CurveHolder.h"
#include "flow/Main.h"
#include "online/AppServiceController.h"
#include "online/CloudController.h"
#include "online/CloudLogController.h"
#include "online/ShareSheetController.h"
#include "online/WebViewController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/ui/TweenScale.h"
#include "platform/ui/UIButton.h"
#include "platform/ui/UICollider.h"
#include "platform/ui/UILabel.h"
#include "platform/ui/UISprite.h"
#include "popups/PopUpController_Imp.h"
#include "popups/TextConfigs.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/ColorConfigs.h"
#include "ui/Director_Title.h"
#include "ui/MenuButton.h"
#include "ui/UIUtil.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

// Longer than the fade itself, so each group stands fully visible for another 0.25 seconds before
// the sequence goes on.
constexpr float kFadePhase = 0.5f;
// The alpha is complete after this much of the phase.
constexpr float kFadeLength = 0.25f;
constexpr float kPause = 0.2f;
constexpr float kVeilAlpha = 0.9f;

// Widgets may be unwired, so null is skipped here and the fade code needs no checks of its own.
void SetAlpha(UIWidget* widget, float alpha)
{
    if (widget)
        widget->alpha(alpha);
}

void Switch(UICollider* collider, bool on)
{
    if (collider)
        collider->enabled(on);
}

} // namespace

// Colours are copied into the widgets, so ColorConfigs::Initialize must have run before this.
void Director_GameOver::Initialize()
{
    for (UILabel* label : { _label_Title, _label_FinalScore, _label_RankingScore })
        UIUtil::Paint(label, ColorConfigs::_Color_ButtonFrame);
    UIUtil::Paint(_label_IsNewRecord, ColorConfigs::_Color_TextStrongGreen);
    UIUtil::Paint(_label_ShareScore, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_texture_ShareScore_BG, ColorConfigs::_Color_TextOrange);
    UIUtil::Paint(_label_Leaderboard, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_texture_Leaderboard, ColorConfigs::_Color_TextOrange);
    for (UISprite* button : { _texture_BackToHome, _texture_Restart, _texture_RestartSkip })
        UIUtil::Paint(button, ColorConfigs::_Color_TextOrange);
    MenuButton::PaintIcon(_texture_Icon_Home, ColorConfigs::_Color_TextWhite);
    MenuButton::PaintIcon(_texture_Icon_Restart, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_label_RestartSkip, ColorConfigs::_Color_TextWhite);
    // The home and restart buttons show icons in place of their text labels.
    UIUtil::Show(_label_BackToHome, false);
    UIUtil::Show(_label_Restart, false);
    UIUtil::Show(_texture_Icon_Home, true);
    UIUtil::Show(_texture_Icon_Restart, true);
    // The veil starts fully transparent; Thread_Direct later raises it to kVeilAlpha.
    UIUtil::Paint(_texture_Screen, ColorConfigs::_Color_Background.WithAlpha(0));

    UIUtil::SetText(_label_Title, TextConfigs::_GameOver_Title());
    UIUtil::SetText(_label_IsNewRecord, TextConfigs::_NewRecord());
    UIUtil::SetText(_label_ShareScore, TextConfigs::_ShareScore());
    UIUtil::SetText(_label_Leaderboard, TextConfigs::Btn_Ranking());
    UIUtil::SetText(_label_RestartSkip, Director_Title::SkipLabel());

    UIUtil::Paint(_texture_Backup, ColorConfigs::_Color_TextOrange);
    UIUtil::Paint(_label_Backup, ColorConfigs::_Color_TextWhite);
    UIUtil::Paint(_label_Backup_UpdateTime, ColorConfigs::_Color_TextWhite);
    UIUtil::SetText(_label_Backup, TextConfigs::TitleScene_BackUp_Title());

    UIUtil::SetOnClick(_button_ShareScore, [this] { ButtonResponse_ShareScore(); });
    UIUtil::SetOnClick(_button_Leaderboard, [this] { ButtonResponse_Leaderboard(); });
    UIUtil::SetOnClick(_button_BackToHome, [this] { ButtonResponse_BackToHome(); });
    UIUtil::SetOnClick(_button_Restart, [this] { ButtonResponse_Restart(); });
    UIUtil::SetOnClick(_button_RestartSkip, [this] { ButtonResponse_RestartSkip(); });
    UIUtil::SetOnClick(_button_Backup, [this] { ButtonResponse_Backup(); });
}

// Takes the new background colour but keeps the alpha of the moment, so a switch in the middle of
// the opening fade causes no jump in opacity.
void Director_GameOver::SetDarkMode()
{
    if (_texture_Screen)
        _texture_Screen->color(ColorConfigs::_Color_Background.WithAlpha(_texture_Screen->alpha()));
}

// The automatic backup needs a signed-in player and the app service, which this build does not
// have, so it never starts; for the same reason there is no last backup time to show.
void Director_GameOver::Direct(int finalScore, bool isNewRecord, std::function<void()> endCallback)
{
    _finalScore = finalScore;
    // Rearms the leave buttons, whose flag is still set if the previous showing ended with one of
    // them.
    _isLeaving = false;
    // The colliders stay off until Thread_Direct reaches their group, so these buttons take no
    // presses during the score reveal.
    for (UICollider* collider :
        { _collider_ShareScore, _collider_Leaderboard, _collider_BackToHome, _collider_Rastart, _collider_RestartSkip })
        Switch(collider, false);

    const PreferenceStore& prefs = PreferenceStore::Instance();
    // The first operand is widened before the subtraction, so the difference of two stored scores
    // at opposite ends of the int range does not overflow.
    const long long earned = static_cast<long long>(prefs.GetInt(PlayerPrefs_Config::EndRankingScore, 0))
        - prefs.GetInt(PlayerPrefs_Config::StartRankingScore, 0);
    UIUtil::SetText(_label_FinalScore, TextConfigs::_FinalScore() + " : " + std::to_string(finalScore));
    UIUtil::SetText(_label_RankingScore, TextConfigs::_RankingScore() + " : " + std::to_string(earned));
    // Fetched again for each showing, since the text set in Initialize may no longer match the
    // current skip count.
    UIUtil::SetText(_label_RestartSkip, Director_Title::SkipLabel());
    UIUtil::SetText(_label_Backup_UpdateTime, "");

    // Hidden before the sequence starts, so nothing from the previous showing remains;
    // Thread_Direct brings the pieces back group by group.
    for (Component* hidden : std::initializer_list<Component*> { _texture_Screen, _label_Title, _label_FinalScore,
             _label_IsNewRecord, _label_RankingScore, _button_ShareScore, _button_Leaderboard, _button_BackToHome,
             _button_Restart, _button_RestartSkip, _button_Backup })
        UIUtil::Show(hidden, false);

    const AppServiceController* service = AppServiceController::Instance();
    if (CloudController::isLogin() && isNewRecord && service && service->IsNewDBInit)
        AutoBackup();
    _thread.Start(Thread_Direct(isNewRecord, std::move(endCallback)));
}

void Director_GameOver::AutoBackup()
{
    // Every step goes on only when the previous one answered yes; a failure ends the chain (the
    // client has logged it).
    AppServiceController::Instance()->CheckNewDBUser([](const CheckNewDBUser_Response& check) {
        if (!check.result || !check.data)
            return;
        AppServiceController::Instance()->GetUserBackUpData([](const GetUserBackUpData_Response& read) {
            if (!read.result)
                return;
            // A player without a stored backup starts from an empty record, into which the best
            // score is then merged.
            NewBackUpData record = read.data.value_or(NewBackUpData {});
            AppServiceController::MergeBestScore(record);
            AppServiceController::Instance()->SetUserBackUpData(
                record, [date = record.LastBackupDate](const SetUserBackUpData_Response& written) {
                    if (written.result)
                        PreferenceStore::Instance().SetString(
                            PlayerPrefs_Config::BackupUpdateDateTime, DateTimeText::Format(date));
                });
        });
    });
}

// Besides stepping the sequence, polls the login state, the stored date and the backup button's
// visibility, so changes made elsewhere appear without a notification.
void Director_GameOver::FrameStep()
{
    _thread.Step();
    if (_label_Backup_UpdateTime) {
        std::string date = CloudController::isLogin()
            ? PreferenceStore::Instance().GetString(PlayerPrefs_Config::BackupUpdateDateTime)
            : std::string();
        // Compared first so that an unchanged date does not set the label's text again each frame.
        if (_label_Backup_UpdateTime->text() != date)
            _label_Backup_UpdateTime->text(std::move(date));
    }
    // Comes after the sequence's step, so the button's active state ends the frame as BackUpShown
    // says, whatever the sequence did to it.
    const bool shown = Director_Title::BackUpShown();
    if (_button_Backup && _button_Backup->gameObject().activeSelf() != shown)
        _button_Backup->gameObject().SetActive(shown);
}

// A coroutine whose waits set the pace: each group is made visible, set to alpha 0 and faded in
// before the next begins. The callback is owned by the coroutine frame, so it stays valid until it
// is called partway through.
FrameTask Director_GameOver::Thread_Direct(bool isNewRecord, std::function<void()> endCallback)
{
    UIUtil::Show(_label_Title, true);
    UIUtil::Show(_texture_Screen, true);
    std::vector<FadeTarget> opening = FromZero(_label_Title, _texture_Screen);
    // Index 1 is the veil because FromZero keeps the order of its arguments. It stops at 0.9, so a
    // little of the playfield shows through.
    opening[1].peak = kVeilAlpha;
    co_await Thread_FadeIn(std::move(opening));

    co_await CoroutineUtil::RealTimeThread(kPause, nullptr, nullptr);
    UIUtil::Show(_label_FinalScore, true);
    UIUtil::Show(_label_RankingScore, true);
    co_await Thread_FadeIn(FromZero(_label_FinalScore, _label_RankingScore));

    // Without a new record both the badge's fade and the pause after it are skipped, and the
    // buttons come sooner.
    if (isNewRecord) {
        UIUtil::Show(_label_IsNewRecord, true);
        if (_tweener_IsNewRecord) {
            _tweener_IsNewRecord->ResetToBeginning();
            _tweener_IsNewRecord->PlayForward();
        }
        co_await Thread_FadeIn(FromZero(_label_IsNewRecord));
        co_await CoroutineUtil::RealTimeThread(kPause, nullptr, nullptr);
    }
    // Runs once the scores have been revealed but before any button appears.
    if (endCallback)
        endCallback();

    co_await CoroutineUtil::RealTimeThread(kPause, nullptr, nullptr);
    // Enabled ahead of the fade, so a press counts while the buttons are still becoming visible.
    Switch(_collider_ShareScore, true);
    Switch(_collider_Leaderboard, true);
    UIUtil::Show(_button_ShareScore, true);
    UIUtil::Show(_button_Leaderboard, true);
    // FromZero sets the alphas to 0 in the same step that showed the buttons, so they do not flash
    // at full opacity for a frame.
    co_await Thread_FadeIn(
        FromZero(_label_ShareScore, _texture_ShareScore_BG, _label_Leaderboard, _texture_Leaderboard, _texture_Backup));

    co_await CoroutineUtil::TimeThread(kPause, nullptr, nullptr);
    UIUtil::Show(_button_BackToHome, true);
    UIUtil::Show(_button_Restart, true);
    UIUtil::Show(_button_Backup, true);
    if (_button_Backup && _button_RestartSkip) {
        const Vector3 skip = _button_RestartSkip->transform().localPosition();
        // With no turns to skip, the backup button takes the free place of the skip button.
        if (Director_Title::SkipTurn() <= 0) {
            UIUtil::Show(_button_RestartSkip, false);
            _button_Backup->transform().localPosition(skip);
        } else {
            UIUtil::Show(_button_RestartSkip, true);
            const float restartY = _button_Restart ? _button_Restart->transform().localPosition().y : 0;
            // Puts the backup button one row further along: with restart at y = -300 and skip at
            // -400 the gap is 100, so it lands at -500. The skip button itself is not moved, so
            // the next showing computes the same place.
            _button_Backup->transform().localPosition({ 0, skip.y - (std::fabs(skip.y) - std::fabs(restartY)), 0 });
        }
    }
    Switch(_collider_BackToHome, true);
    Switch(_collider_Rastart, true);
    Switch(_collider_RestartSkip, true);

    co_await Thread_FadeIn(FromZero(_label_RestartSkip, _texture_Icon_Home, _texture_Icon_Restart, _texture_BackToHome,
        _texture_Restart, _texture_RestartSkip));
}

// Null widgets keep their entry, so positions in the result match the arguments and indexing such
// as opening[1] stays valid.
std::vector<Director_GameOver::FadeTarget> Director_GameOver::FromZero(std::span<UIWidget* const> widgets)
{
    std::vector<FadeTarget> targets;
    for (UIWidget* widget : widgets) {
        SetAlpha(widget, 0);
        targets.push_back({ widget, 1 });
    }
    return targets;
}

// Takes the targets by value, because the coroutine runs on over many frames and must own the
// list.
FrameTask Director_GameOver::Thread_FadeIn(std::vector<FadeTarget> targets)
{
    const Curve& curve = CurveHolder::_AcceleratedRising();
    for (float elapsed = 0; elapsed < kFadePhase; elapsed += Time::deltaTime()) {
        // Halfway through the fade, at 0.125 seconds, the curve is read at 0.5. Later in the phase
        // the argument goes past 1, for instance 1.6 at 0.4 seconds, and the clamp bounds whatever
        // the curve returns.
        const float value = std::clamp(curve.Evaluate(elapsed / kFadeLength), 0.0f, 1.0f);
        for (const FadeTarget& target : targets)
            SetAlpha(target.widget, target.peak * value);
        co_await NextStep {};
    }
    // One long frame can end the loop after its first pass, so the final alpha is written
    // outright.
    for (const FadeTarget& target : targets)
        SetAlpha(target.widget, target.peak);
}

void Director_GameOver::ButtonResponse_ShareScore()
{
    if (UIUtil::NetworkMissing())
        return;
    Log::Info("=====ShareScore");
    ShareSheetController::Instance()->ShareImage();
}

void Director_GameOver::ButtonResponse_Leaderboard()
{
    if (UIUtil::NetworkMissing())
        return;
    Log::Info("=====Ranking Web View");
    if (WebViewController::instance)
        WebViewController::instance->ShowRankingView();
}

// Grants the first leave press and refuses later ones until Direct runs again. Without a Main the
// flag stays clear, so that press does not use up the chance.
bool Director_GameOver::TakeLeavePress()
{
    if (_isLeaving || !Main::_main)
        return false;
    _isLeaving = true;
    return true;
}

// The event is logged before the check, so repeated presses are logged too although they lead
// nowhere. The two restart buttons work the same way.
void Director_GameOver::ButtonResponse_BackToHome()
{
    CloudLogController::LogEvent({ "GameOverSceneBtn", "BackToHome" });
    if (TakeLeavePress())
        Main::BackToHome();
}

void Director_GameOver::ButtonResponse_Restart()
{
    CloudLogController::LogEvent({ "GameOverSceneBtn", "Restart" });
    if (TakeLeavePress())
        Main::Restart();
}

void Director_GameOver::ButtonResponse_RestartSkip()
{
    CloudLogController::LogEvent({ "GameOverSceneBtn", "RestartSkip" });
    // TakeLeavePress has just confirmed that Main::_main is not null, so it can be used directly.
    if (TakeLeavePress())
        Main::_main->DelayRestartSkip();
}

// Opens the backup without leaving the screen, so it does not take the leave flag, and home and
// restart still work afterwards.
void Director_GameOver::ButtonResponse_Backup()
{
    CloudLogController::LogEvent({ "GameOverSceneBtn", "BackUp" });
    Director_Title::OpenBackUp();
}
