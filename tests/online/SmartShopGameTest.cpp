#include "ServiceProcess.h"
#include "scenarios/GameHarness.h"
#include "support/LogCapture.h"

#include "online/CloudController.h"
#include "platform/scene/GameObject.h"
#include "platform/storage/TempFolder.h"
#include "popups/AlertPopUp.h"
#include "popups/NoticePopUp.h"
#include "popups/PopUp.h"
#include "popups/PopUpController_Imp.h"
#include "rewards/SmartShopWebRequest.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>

namespace {

// The whole game in this process on the Android profile in Korean, against the real service,
// with the operators' notice for its advertising identifier.
class SmartShopGame : public ::testing::Test {
protected:
    SmartShopGame()
    {
        setenv("TUMBLESHOT_SERVICE_URL", service.Url().c_str(), 1);
        setenv("TUMBLESHOT_ADVERTISING_ID", "in-game", 1);
    }
    ~SmartShopGame() override
    {
        unsetenv("TUMBLESHOT_SERVICE_URL");
        unsetenv("TUMBLESHOT_ADVERTISING_ID");
        CloudController::Reset();
    }

    std::unique_ptr<GameHarness> Start()
    {
        GameHarness::Options options;
        options.platform = "android";
        options.language = "ko";
        auto game = std::make_unique<GameHarness>(options);
        game->WaitForRepliesEachFrame();
        return game;
    }
    static PopUpController_Imp& Popups() { return *PopUpController_Imp::_instance; }
    static std::string Current()
    {
        const PopUp* current = PopUpController::GetCurrentPopup();
        return current ? current->Name() : "";
    }
    // Popups whose objects are on screen; the manager shows one at a time.
    static int PopupsOnScreen()
    {
        int shown = 0;
        const PopUpController_Imp& p = Popups();
        for (const PopUp* popUp :
            std::initializer_list<const PopUp*> { p._pause, p._setting, p._alert, p._smartShopNotice })
            shown += popUp->gameObject().activeSelf() ? 1 : 0;
        return shown;
    }

    LogCapture log;
    TempFolder _folder;
    ServiceProcess service { _folder.Path() };
};

} // namespace

TEST_F(SmartShopGame, TheNoticeOpensOnlyWhileNoOtherPopupIsCurrent)
{
    ASSERT_FALSE(service.Url().empty());
    ASSERT_TRUE(service.Admin({ "shop", "set", "in-game", "--activated", "1", "--notice", "Sale", "Half price" }));
    auto game = Start();
    ASSERT_TRUE(game->RunUntil([] { return Current() == "PopUp_SmartShopNotice"; }, 300));
    game->RunFrames(30);
    PopUpController::CloseCurrentPopUp();
    ASSERT_TRUE(game->RunUntil([] { return Current().empty(); }, 300));

    // Asked to open over a current popup, the notice leaves it alone.
    Popups().Open_Pause();
    game->RunFrames(30);
    EXPECT_FALSE(PopUpController_Imp::Open_SmartShopNotice("Sale", "Half price"));
    EXPECT_EQ(Current(), "PopUp_Pause");
    game->RunFrames(30);
    EXPECT_EQ(Current(), "PopUp_Pause");
    EXPECT_EQ(PopupsOnScreen(), 1);

    // A reply that comes while the pause popup is open waits; an alert raised meanwhile waits
    // too, and the two become due in the same pass when the pause popup has closed: each opens
    // in turn, and no popup is ever replaced halfway through its animation.
    SmartShopWebRequest::RetryCoroutineRequest();
    PopUpController::AddAlert(AlertPopUpType::Not_Connection_Network, true);
    game->RunFrames(30);
    EXPECT_EQ(Current(), "PopUp_Pause");
    PopUpController::CloseCurrentPopUp();
    std::vector<std::string> seen;
    for (int frame = 0; frame < 600 && seen.size() < 3; ++frame) {
        game->RunFrames(1);
        ASSERT_LE(PopupsOnScreen(), 1) << "frame " << frame;
        if (!Current().empty() && (seen.empty() || seen.back() != Current()))
            seen.push_back(Current());
        // Each one is dismissed once fully open.
        if (!Current().empty() && PopUpController::_thread_Director.Done())
            PopUpController::CloseCurrentPopUp();
    }
    EXPECT_EQ(std::set<std::string>(seen.begin(), seen.end()),
        (std::set<std::string> { "PopUp_Pause", "Popup_Alert", "PopUp_SmartShopNotice" }));
}
