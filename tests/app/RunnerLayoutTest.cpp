#include "app/PngImage.h"
#include "app/RunnerFixture.h"

#include <algorithm>
#include <cmath>
#include <set>
#include <string>

namespace {

using Json = nlohmann::json;
using Names = std::set<std::string>;

struct Shape {
    const char* name;
    int width;
    int height;
};

// The column the game is drawn in, in pixels from the left: the whole width up to 3:4, a centred
// 9:20 column beyond.
struct Column {
    int left;
    int right;

    static Column Of(const Shape& s)
    {
        const double ratio = static_cast<double>(s.width) / s.height;
        if (ratio <= 0.75)
            return { 0, s.width };
        const double fraction = 0.45 / ratio;
        return { static_cast<int>(std::lround((1 - fraction) / 2 * s.width)),
            static_cast<int>(std::lround((1 + fraction) / 2 * s.width)) };
    }
};

// Pixels from the bottom of the picture to the lower edge of the field's bottom line: the field
// (18 units wide, its camera on the middle of the 18 x 18 field) sits on it, the line hangs below.
double BottomLineBelow(const Shape& s)
{
    const double ratio = static_cast<double>(s.width) / s.height;
    const double halfHeight = 9.0 * (ratio > 0.75 ? 1 / 0.45 : 1 / ratio);
    const double pixelsPerUnit = s.height / (2 * halfHeight);
    return s.height / 2.0 - (9.0 + 0.225) * pixelsPerUnit;
}

class RunnerLayout : public RunnerFixture, public ::testing::WithParamInterface<Shape> {
protected:
    // Every pixel beside the column is black, and every pressable button, the same ones at every
    // shape, lies inside the column.
    void CheckScreen(RunnerProcess& runner, const std::string& stage, const Names& buttons)
    {
        SCOPED_TRACE(stage);
        const Shape shape = GetParam();
        const Column column = Column::Of(shape);
        const auto file = Path(stage + ".png");
        ASSERT_TRUE(runner.Send("screenshot " + file.string()));
        const Json dump = Dump(runner);
        ASSERT_FALSE(dump.is_discarded()) << runner.Errors();

        Names shown;
        for (const Json& name : dump["buttons"])
            shown.insert(name.get<std::string>());
        EXPECT_EQ(shown, buttons);
        ASSERT_EQ(dump["buttonRects"].size(), dump["buttons"].size());
        for (const auto& [name, rect] : dump["buttonRects"].items()) {
            const int x = rect[0], y = rect[1], w = rect[2], h = rect[3];
            // Rectangles are rounded outwards to whole pixels.
            EXPECT_TRUE(x >= column.left - 1 && x + w <= column.right + 1 && y >= -1 && y + h <= shape.height + 1)
                << name << " at " << rect.dump() << " leaves the column " << column.left << ".." << column.right;
        }

        const auto image = PngImage::Load(file);
        ASSERT_TRUE(image.has_value());
        ASSERT_EQ(image->width(), shape.width);
        int coloured = 0;
        for (int y = 0; y < image->height(); ++y)
            for (int x = 0; x < image->width(); ++x) {
                // One pixel either side of the column's edge may be blended.
                if (x >= column.left - 1 && x <= column.right)
                    continue;
                const PngImage::Rgb p = image->Pixel(x, y);
                coloured += p[0] + p[1] + p[2] > 0;
            }
        EXPECT_EQ(coloured, 0) << "pixels in the bars beside the column are not black";
    }

    // A first start offline: the no-network alert, then the five pages of the guide, then the title.
    static void ToTitle(RunnerProcess& runner)
    {
        runner.Send("until popup=Popup_Alert max 300");
        runner.Send("frames 30");
        runner.Send("click btn_Close");
        runner.Send("until popup=HowToPlay max 300");
        runner.Send("frames 30");
        for (int page = 0; page < 5; ++page)
            runner.Send("click _button_ScreenTouch");
        runner.Send("until popup=null max 300");
        runner.Send("frames 10");
    }
};

std::string ShapeName(const ::testing::TestParamInfo<Shape>& info) { return info.param.name; }

} // namespace

TEST_P(RunnerLayout, EveryScreenStaysInsideTheColumnBetweenBlackBars)
{
    const Shape shape = GetParam();
    const auto runner = Launch({ "--screen", std::to_string(shape.width) + "x" + std::to_string(shape.height) });
    ToTitle(*runner);
    CheckScreen(*runner, "title",
        { "Login", "MoreGames", "_button_Play", "_button_Ranking", "_button_Rating", "_button_Share", "_howToPlay",
            "_setting" });

    runner->Send("click _setting");
    runner->Send("frames 30");
    CheckScreen(*runner, "settings",
        { "DarkModeOffBtn", "DarkModeOnBtn", "_button_Close", "_button_ContactPoint_Off", "_button_ContactPoint_On",
            "_button_Sound_Off", "_button_Sound_On" });
    runner->Send("click _button_Close");
    runner->Send("until popup=null max 300");

    runner->Send("click _button_Play");
    runner->Send("until aiming=true max 600");
    CheckScreen(*runner, "game", { "Flexible", "MoreGames", "PowerMode", "_leaderboard", "_multiple", "_pause" });
    // The mode buttons keep to the band between the bottom line and the screen's edge.
    const Json game = Dump(*runner);
    for (const char* mode : { "_multiple", "PowerMode" }) {
        const Json& rect = game["buttonRects"][mode];
        ASSERT_TRUE(rect.is_array()) << mode;
        EXPECT_LE(rect[1].get<int>() + rect[3].get<int>(), BottomLineBelow(shape)) << mode << " " << rect.dump();
        EXPECT_GE(rect[1].get<int>(), 4) << mode << " " << rect.dump();
    }

    runner->Send("click _pause");
    runner->Send("frames 30");
    CheckScreen(*runner, "pause", { "_button_BackToTitle", "_button_Resume" });
    runner->Send("click _button_Resume");
    runner->Send("until popup=null max 300");

    // Shooting straight up lets the rows come down until the revive offer.
    for (int turn = 0; turn < 12; ++turn) {
        runner->Send("until aiming=true or popup=PopUp_Revive max 3000");
        runner->Send("shoot 90");
    }
    runner->Send("until popup=PopUp_Revive max 3000");
    runner->Send("frames 40");
    CheckScreen(*runner, "revive", { "_closeBtn", "_reviveBtn" });

    runner->Send("click _closeBtn");
    runner->Send("until gui=GAMEOVER max 600");
    runner->Send("frames 240");
    CheckScreen(*runner, "gameover",
        { "_button_BackToHome", "_button_Leaderboard", "_button_Restart", "_button_ShareScore", "_howToPlay",
            "_setting" });
    ASSERT_TRUE(Quit(*runner));
}

// Small pictures of each shape keep the test quick; the layout depends on the shape alone.
INSTANTIATE_TEST_SUITE_P(Shapes, RunnerLayout,
    ::testing::Values(Shape { "Phone_9x16", 540, 960 }, Shape { "Phone_9x21", 540, 1260 },
        Shape { "Tablet_3x4", 768, 1024 }, Shape { "Square", 720, 720 }, Shape { "Landscape_16x9", 960, 540 }),
    ShapeName);
