#include "app/PngImage.h"
#include "app/RunnerFixture.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

namespace {

using Json = nlohmann::json;
using RunnerGame = RunnerFixture;

std::string Bytes(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

bool HasBrickAt(const Json& dump, int column, int row)
{
    for (const Json& b : dump["bricks"])
        if (b[0] == column && b[1] == row)
            return true;
    return false;
}

} // namespace

TEST_F(RunnerGame, AShotEndsTheTurnAndTheScoreAndTurnAdvance)
{
    const auto runner = Launch();
    ASSERT_TRUE(StartGame(*runner));
    const Json before = Dump(*runner);
    ASSERT_TRUE(runner->Send("shoot 60"));
    ASSERT_TRUE(runner->Send("until aiming=true max 3000"));
    const Json after = Dump(*runner);
    ASSERT_TRUE(Quit(*runner));
    ASSERT_FALSE(before.is_discarded());
    ASSERT_FALSE(after.is_discarded()) << runner->Errors();

    EXPECT_EQ(before["gui"], "INGAME");
    EXPECT_EQ(before["state"], "GameState_Wait");
    EXPECT_EQ(before["turn"], 1);
    EXPECT_EQ(before["score"], 1);
    EXPECT_EQ(before["popup"], nullptr);
    ASSERT_FALSE(before["bricks"].empty());

    EXPECT_EQ(after["state"], "GameState_Wait");
    EXPECT_EQ(after["turn"], 2);
    EXPECT_EQ(after["score"], 2);
    EXPECT_EQ(after["ballsFlying"], 0);
    EXPECT_EQ(after["labels"].value("_label_Score_Value", ""), "2") << after["labels"].dump();
    EXPECT_GE(after["ballCount"].get<int>(), before["ballCount"].get<int>());

    // The field moved down one row: every brick of turn 1 that survived is one row lower with no
    // more durability; the rest is the new row, as strong as the turn.
    std::map<std::pair<int, int>, int> survivors; // (column, row one lower) -> durability before
    for (const Json& b : before["bricks"]) {
        ASSERT_TRUE(b.is_array() && b.size() == 3 && b[0].is_number_integer()) << b.dump();
        survivors[{ b[0].get<int>(), b[1].get<int>() - 1 }] = b[2].get<int>();
    }
    int newBricks = 0;
    for (const Json& b : after["bricks"]) {
        SCOPED_TRACE(b.dump());
        ASSERT_TRUE(b.is_array() && b.size() == 3);
        const int column = b[0], row = b[1], hp = b[2];
        EXPECT_GE(column, 0);
        EXPECT_LT(column, 6);
        if (const auto old = survivors.find({ column, row }); old != survivors.end()) {
            EXPECT_GE(hp, 1);
            EXPECT_LE(hp, old->second);
        } else {
            ++newBricks;
            EXPECT_EQ(hp, 2);
            EXPECT_EQ(row, before["bricks"][0][1].get<int>());
        }
    }
    EXPECT_GE(newBricks, 1);
    for (const Json& p : after["pickups"])
        EXPECT_TRUE(p.is_array() && p.size() == 2) << p.dump();
}

// Determinism: the same seed and commands give byte-equal dumps (mid-flight included) and pictures.
TEST_F(RunnerGame, SameSeedSameOutputOtherSeedsDiffer)
{
    auto play = [this](const std::string& name, const char* seed) {
        std::vector<std::string> lines;
        const auto runner = Launch({ "--seed", seed }, name);
        EXPECT_TRUE(StartGame(*runner));
        lines.push_back(DumpLine(*runner));
        runner->Send("shoot 45");
        runner->Send("frames 20");
        lines.push_back(DumpLine(*runner));
        runner->Send("until aiming=true max 3000");
        lines.push_back(DumpLine(*runner));
        runner->Send("screenshot " + Path(name + ".png").string());
        EXPECT_TRUE(Quit(*runner));
        return lines;
    };
    const auto a = play("a", "7");
    const auto b = play("b", "7");
    ASSERT_EQ(a.size(), 3u);
    EXPECT_FALSE(Parse(a.back()).is_discarded()) << a.back();
    EXPECT_EQ(a, b);
    const std::string pictureA = Bytes(Path("a.png"));
    EXPECT_FALSE(pictureA.empty());
    EXPECT_TRUE(pictureA == Bytes(Path("b.png"))) << "screenshots differ for the same seed";

    std::set<std::string> layouts;
    for (const char* seed : { "1", "2", "3", "4" }) {
        const auto runner = Launch({ "--seed", seed }, std::string("seed") + seed);
        ASSERT_TRUE(StartGame(*runner));
        const Json dump = Dump(*runner);
        ASSERT_TRUE(Quit(*runner));
        layouts.insert(dump["bricks"].dump() + dump["pickups"].dump());
    }
    EXPECT_GT(layouts.size(), 1u) << "four seeds gave one and the same first row";
}

// A kill in the middle of a game keeps what was saved at the start of the turn, and every
// preference written so far: the next start brings back the same turn, field and modes.
TEST_F(RunnerGame, CrashKeepsTheGameSavedAtTheTurn)
{
    const auto runner = Launch();
    ASSERT_TRUE(StartGame(*runner));
    runner->Send("shoot 60");
    runner->Send("until aiming=true max 3000");
    const Json before = Dump(*runner);
    ASSERT_EQ(before["turn"], 2) << runner->Errors();
    // Killed in the middle of the next volley.
    runner->Send("shoot 120");
    runner->Send("frames 10");
    runner->Send("crash");
    const auto exit = runner->Wait();
    EXPECT_FALSE(exit.timedOut);
    EXPECT_FALSE(exit.exited && exit.code == 0);

    const auto resumed = Run("frames 60\ndump\nquit\n");
    ASSERT_TRUE(ExitedCleanly(resumed)) << Describe(resumed);
    ASSERT_EQ(resumed.lines.size(), 1u);
    const Json after = Parse(resumed.lines[0]);
    EXPECT_EQ(after["saved"], true);
    EXPECT_EQ(after["gui"], "INGAME");
    EXPECT_EQ(after["turn"], 2);
    EXPECT_EQ(after["score"], 2);
    EXPECT_EQ(after["bricks"], before["bricks"]);
    EXPECT_EQ(after["pickups"], before["pickups"]);
    EXPECT_EQ(after["ballCount"], before["ballCount"]);
    EXPECT_EQ(after["launch"], before["launch"]);
    EXPECT_EQ(after["speedMode"], before["speedMode"]);
    EXPECT_EQ(after["powerMode"], before["powerMode"]);
    EXPECT_EQ(after["reviveCount"], before["reviveCount"]);
}

TEST_F(RunnerGame, LanguageFlagPicksTheLabels)
{
    struct LanguageCase {
        const char* language;
        const char* play;
    };
    const LanguageCase cases[] = { { "ko", "시작" }, { "en", "PLAY" } };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.language);
        const auto r = Run("frames 10\ndump\nquit\n", { "--lang", c.language }, c.language);
        ASSERT_TRUE(ExitedCleanly(r)) << Describe(r);
        ASSERT_EQ(r.lines.size(), 1u);
        const Json dump = Parse(r.lines[0]);
        EXPECT_EQ(dump["gui"], "TITLE");
        EXPECT_EQ(dump["labels"].value("_label_Play", ""), c.play) << dump["labels"].dump();
    }
}

namespace {

// Where a field point lands on the screen: the field is 18 units wide, its camera looks at the
// middle of the 18 x 18 field; screens wider than 3:4 show a centred 9:20 column between black bars.
struct ScreenFit {
    int width;
    int height;

    bool Wide() const { return static_cast<double>(width) / height > 0.75; }
    double HalfHeight() const { return 9.0 * (Wide() ? 1.0 / 0.45 : static_cast<double>(height) / width); }
    double ColumnWidth() const { return Wide() ? 0.45 * height : width; }
    double ColumnLeft() const { return (width - ColumnWidth()) / 2; }
    double PixelsPerUnit() const { return height / (2 * HalfHeight()); }
    // Picture pixel (x from the left, y from the top) of a field point.
    std::pair<int, int> Pixel(double x, double y) const
    {
        const double fromLeft = ColumnLeft() + ColumnWidth() / 2 + x * PixelsPerUnit();
        const double fromBottom = height / 2.0 + (y - 9.0) * PixelsPerUnit();
        return { static_cast<int>(std::floor(fromLeft)), static_cast<int>(std::floor(height - fromBottom)) };
    }
};

using Rgb = PngImage::Rgb;

double Clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// Light palette: hue, chroma and luma to RGB with the BT.601 luma weights.
Rgb Hcl(double hue, double chroma, double luma)
{
    const double s = std::fmod(hue / 60, 6);
    const double x = 1 - std::fabs(std::fmod(s, 2) - 1);
    double p[3];
    if (s < 1)
        p[0] = 1, p[1] = x, p[2] = 0;
    else if (s < 2)
        p[0] = x, p[1] = 1, p[2] = 0;
    else if (s < 3)
        p[0] = 0, p[1] = 1, p[2] = x;
    else if (s < 4)
        p[0] = 0, p[1] = x, p[2] = 1;
    else if (s < 5)
        p[0] = x, p[1] = 0, p[2] = 1;
    else
        p[0] = 1, p[1] = 0, p[2] = x;
    for (double& c : p)
        c = Clamp01(c * chroma);
    const double m = luma - (0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2]);
    Rgb rgb;
    for (int i = 0; i < 3; ++i)
        rgb[i] = static_cast<int>(std::lround(Clamp01(p[i] + m) * 255));
    return rgb;
}

// A brick's colour from its durability relative to the turn: light orange at 1, strong red at the turn.
Rgb BrickColour(int hp, int turn)
{
    const double ratio = turn < 2 ? 1.0 : Clamp01(static_cast<double>(hp - 1) / (turn - 1));
    return Hcl(380 + (355 - 380) * ratio, 0.5 + (0.8 - 0.5) * ratio, 0.7 + (0.5 - 0.7) * ratio);
}

const Rgb kBackground = { 230, 230, 230 }; // 0.9019608 grey
const Rgb kBlack = { 0, 0, 0 };

::testing::AssertionResult Near(const Rgb& actual, const Rgb& expected, int tolerance)
{
    for (int i = 0; i < 3; ++i)
        if (std::abs(actual[i] - expected[i]) > tolerance)
            return ::testing::AssertionFailure()
                << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2] << "), wanted (" << expected[0]
                << ", " << expected[1] << ", " << expected[2] << ") within " << tolerance;
    return ::testing::AssertionSuccess();
}

struct ScreenCase {
    int width;
    int height;
    bool bars;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.width << "x" << c.height; }

std::string ScreenName(const ::testing::TestParamInfo<ScreenCase>& info)
{
    return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
}

class RunnerScreens : public RunnerFixture, public ::testing::WithParamInterface<ScreenCase> { };

} // namespace

// One turn into a game (with the default seed, a brick of durability 1 from turn 1 and a new one of
// durability 2: both ends of the colour rule), then the picture is checked
// where it matters: the empty field, the bricks, and the bars beside the column on wide screens.
TEST_P(RunnerScreens, PictureShowsFieldBricksAndBars)
{
    const ScreenCase screen = GetParam();
    const ScreenFit fit { screen.width, screen.height };
    ASSERT_EQ(fit.Wide(), screen.bars);
    const auto file = Path("screen.png");
    const std::string size = std::to_string(screen.width) + "x" + std::to_string(screen.height);
    const auto runner = Launch({ "--screen", size });
    ASSERT_TRUE(StartGame(*runner));
    runner->Send("shoot 60");
    runner->Send("until aiming=true max 3000");
    // The pause lets a brick's hit flash die away.
    runner->Send("frames 30");
    const Json dump = Dump(*runner);
    runner->Send("screenshot " + file.string());
    ASSERT_TRUE(Quit(*runner));
    ASSERT_FALSE(dump.is_discarded());
    ASSERT_EQ(dump["gui"], "INGAME");
    ASSERT_EQ(dump["popup"], nullptr);
    ASSERT_EQ(dump["fading"], false);
    const int turn = dump["turn"];
    ASSERT_EQ(turn, 2);

    const auto image = PngImage::Load(file);
    ASSERT_TRUE(image.has_value());
    ASSERT_EQ(image->width(), screen.width);
    ASSERT_EQ(image->height(), screen.height);
    auto at = [&](double x, double y) {
        const auto [px, py] = fit.Pixel(x, y);
        return image->Pixel(px, py);
    };

    // Row 2 of the field (centre height 5) is empty this early: background in every cell.
    for (int column = 0; column < 6; ++column) {
        SCOPED_TRACE("empty cell in column " + std::to_string(column));
        ASSERT_FALSE(HasBrickAt(dump, column, 2));
        EXPECT_TRUE(Near(at(-7.5 + 3 * column, 5), kBackground, 2));
    }

    // Each brick shows its colour; the number sits at the centre, so look either side of it.
    ASSERT_FALSE(dump["bricks"].empty());
    for (const Json& b : dump["bricks"]) {
        SCOPED_TRACE("brick " + b.dump());
        const int column = b[0], row = b[1], hp = b[2];
        const double x = -7.5 + 3 * column, y = 1 + 2 * row;
        const Rgb wanted = BrickColour(hp, turn);
        EXPECT_TRUE(Near(at(x - 0.9, y), wanted, 4));
        EXPECT_TRUE(Near(at(x + 0.9, y), wanted, 4));
    }

    // Rows 1 and 2 of the field are empty at this turn, at any width.
    const int left = fit.Pixel(-9, 5).first;
    const int middle = fit.Pixel(0, 5).second;
    const int lower = fit.Pixel(0, 3).second;
    const int column = static_cast<int>(fit.ColumnLeft());
    if (screen.bars) {
        ASSERT_GT(column, 10);
        for (const int y : { middle, lower }) {
            SCOPED_TRACE("bars at picture row " + std::to_string(y));
            EXPECT_TRUE(Near(image->Pixel(column / 2, y), kBlack, 2));
            EXPECT_TRUE(Near(image->Pixel(screen.width - 1 - column / 2, y), kBlack, 2));
            EXPECT_TRUE(Near(image->Pixel(column - 3, y), kBlack, 2));
            EXPECT_TRUE(Near(image->Pixel(screen.width + 2 - column, y), kBlack, 2));
        }
        EXPECT_TRUE(Near(image->Pixel(column + 3, middle), kBackground, 2));
        EXPECT_TRUE(Near(image->Pixel(screen.width - 4 - column, middle), kBackground, 2));
    } else {
        // The field spans the whole width: the outermost pixels are field, not bars.
        EXPECT_EQ(left, 0);
        for (const int y : { middle, lower }) {
            SCOPED_TRACE("edges at picture row " + std::to_string(y));
            EXPECT_TRUE(Near(image->Pixel(0, y), kBackground, 2));
            EXPECT_TRUE(Near(image->Pixel(screen.width - 1, y), kBackground, 2));
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, RunnerScreens,
    ::testing::Values(ScreenCase { 1000, 1000, true }, ScreenCase { 1920, 1080, true },
        ScreenCase { 1536, 2048, false }, ScreenCase { 1080, 1920, false }),
    ScreenName);
