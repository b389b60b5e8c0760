#include "app/RunnerFixture.h"

#include <string>

namespace {

using Json = nlohmann::json;
using RunnerPopupInput = RunnerFixture;

} // namespace

// A speed tap during a volley queues its alert; a power tap in the frames after it, while that
// alert comes up, meets the veil and not the power button: no second alert, power mode unchanged.
TEST_F(RunnerPopupInput, TheVeilTakesTheTapsFromTheFrameThePopupIsAskedFor)
{
    for (const int gap : { 0, 1, 2 }) {
        SCOPED_TRACE("frames between the taps: " + std::to_string(gap));
        const auto runner = Launch({}, "data" + std::to_string(gap));
        ASSERT_TRUE(StartGame(*runner));
        runner->Send("shoot 80");
        runner->Send("frames 2");
        const Json moving = Dump(*runner);
        ASSERT_EQ(moving["state"], "GameState_Moving");
        const Json& rect = moving["buttonRects"]["PowerMode"];
        ASSERT_TRUE(rect.is_array()) << moving["buttonRects"].dump();
        const std::string at = std::to_string(rect[0].get<int>() + rect[2].get<int>() / 2) + " "
            + std::to_string(rect[1].get<int>() + rect[3].get<int>() / 2);

        runner->Send("click _multiple");
        if (gap > 0)
            runner->Send("frames " + std::to_string(gap));
        // A tap where the power button is, whatever now lies above it.
        runner->Send("touch down " + at);
        runner->Send("frames 1");
        runner->Send("touch up " + at);
        runner->Send("frames 1");
        const Json during = Dump(*runner);
        ASSERT_FALSE(during.is_discarded()) << runner->Errors();
        EXPECT_EQ(during["popup"], "Popup_Alert");
        EXPECT_EQ(during["alerts"], Json::array()) << "the power tap went through the veil";
        EXPECT_EQ(during["powerMode"], moving["powerMode"]);

        runner->Send("frames 30");
        runner->Send("click btn_Close");
        runner->Send("until popup=null max 300");
        runner->Send("frames 60");
        const Json after = Dump(*runner);
        EXPECT_EQ(after["popup"], nullptr) << "a second alert came up";
        EXPECT_EQ(after["powerMode"], moving["powerMode"]);
        ASSERT_TRUE(Quit(*runner));
    }
}
