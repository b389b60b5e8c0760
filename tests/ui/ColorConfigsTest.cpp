/*
 * Checks the static palette of ColorConfigs: its derived colours, the HCL, HSV and HSL
 * conversions, the brick colour for a durability and turn, and the switch between light and dark.
 * The palette is shared static state, so the fixture builds it and sets light mode before a test,
 * then returns it to light mode. AllColors and AllParameters pair names with the addresses of the
 * static members, so the dark mode test can read the same members before and after the switch and
 * name those that moved. ExpectColor compares within a tolerance, SameColor exactly.
 */
#include "ui/ColorConfigs.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

namespace {

// The default tolerance suits check values written to four decimals, whose rounding error is at
// most 0.00005. Alpha has no parameter and must be 1, so a translucent colour needs its own check.
void ExpectColor(const Color& actual, float r, float g, float b, float tolerance = 0.0005f)
{
    EXPECT_NEAR(actual.r, r, tolerance);
    EXPECT_NEAR(actual.g, g, tolerance);
    EXPECT_NEAR(actual.b, b, tolerance);
    EXPECT_FLOAT_EQ(actual.a, 1);
}

// Exact float comparison is meant here: it is used where both sides come from the same calculation
// or from a copy, so even a tiny difference counts as a change.
bool SameColor(const Color& a, const Color& b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

class ColorConfigsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Keeps log lines that a test provokes on purpose out of the test output; TearDown turns
        // the echo on again.
        Log::SetEcho(false);
        ColorConfigs::Initialize_GUIColor();
        ColorConfigs::Initialize_ColorElement();
        ColorConfigs::SetDarkMode(false);
    }
    void TearDown() override
    {
        // The statics outlive the fixture object, so a dark palette left behind would reach
        // whatever runs next in this process.
        ColorConfigs::SetDarkMode(false);
        // A sink set by a test captures a local vector of that test by reference, so it must not
        // stay installed for later tests.
        Log::SetSink({});
        Log::SetEcho(true);
    }
};

// Holds an address, not a copy, so reading through it gives the value at that moment, before or
// after a switch.
struct NamedColor {
    const char* name;
    Color* color;
};
struct NamedFloat {
    const char* name;
    float* value;
};

// Every colour and parameter the class holds.
std::vector<NamedColor> AllColors()
{
    using C = ColorConfigs;
    // The dark mode test sees only what is listed here: a colour added to ColorConfigs but not to
    // this list could change with the mode unnoticed.
    return {
        { "_ILLUM_COMP", &C::_ILLUM_COMP },
        { "_Color_DarkMode", &C::_Color_DarkMode },
        { "_Color_PopupDarkMode", &C::_Color_PopupDarkMode },
        { "_Color_Background", &C::_Color_Background },
        { "_Color_PopupBackGround", &C::_Color_PopupBackGround },
        { "_Color_ButtonFrame", &C::_Color_ButtonFrame },
        { "_Color_ButtonBase", &C::_Color_ButtonBase },
        { "_Color_Ball", &C::_Color_Ball },
        { "_Color_BallTrail", &C::_Color_BallTrail },
        { "_Color_PickUp", &C::_Color_PickUp },
        { "_Color_BallGuideLine", &C::_Color_BallGuideLine },
        { "_Color_PowerBall", &C::_Color_PowerBall },
        { "_Color_PowerBallGuideLine", &C::_Color_PowerBallGuideLine },
        { "_Color_Brick_Min", &C::_Color_Brick_Min },
        { "_Color_Brick_Max", &C::_Color_Brick_Max },
        { "_Color_Ball_Shadow", &C::_Color_Ball_Shadow },
        { "_Color_PickUp_Shadow", &C::_Color_PickUp_Shadow },
        { "_Color_Brick_Shadow", &C::_Color_Brick_Shadow },
        { "_Color_TextBlack", &C::_Color_TextBlack },
        { "_Color_TextGray", &C::_Color_TextGray },
        { "_Color_TextWhite", &C::_Color_TextWhite },
        { "_Color_TextRed", &C::_Color_TextRed },
        { "_Color_TextGreen", &C::_Color_TextGreen },
        { "_Color_TextBlue", &C::_Color_TextBlue },
        { "_Color_TextOrange", &C::_Color_TextOrange },
        { "_Color_TextStrongRed", &C::_Color_TextStrongRed },
        { "_Color_TextStrongGreen", &C::_Color_TextStrongGreen },
        { "_Color_TextStrongBlue", &C::_Color_TextStrongBlue },
        { "_Color_TextStrongNavy", &C::_Color_TextStrongNavy },
        { "_Color_WarningRed", &C::_Color_WarningRed },
        { "_Color_FacebookBlue", &C::_Color_FacebookBlue },
        { "_Color_FigureRed", &C::_Color_FigureRed },
        { "_Color_FigureGreen", &C::_Color_FigureGreen },
        { "_Color_FigureBlue", &C::_Color_FigureBlue },
        { "_Color_JointRed", &C::_Color_JointRed },
        { "_Color_JointGreen", &C::_Color_JointGreen },
        { "_Color_JointBlue", &C::_Color_JointBlue },
        { "_Color_OppositeFigureRed", &C::_Color_OppositeFigureRed },
        { "_Color_OppositeFigureGreen", &C::_Color_OppositeFigureGreen },
        { "_Color_OppositeFigureBlue", &C::_Color_OppositeFigureBlue },
        { "_Color_BGRed", &C::_Color_BGRed },
        { "_Color_BGGreen", &C::_Color_BGGreen },
        { "_Color_BGBlue", &C::_Color_BGBlue },
    };
}

// Plain numbers go in a list of their own because they are compared as floats; the same rule
// holds, that an unlisted parameter is not watched.
std::vector<NamedFloat> AllParameters()
{
    using C = ColorConfigs;
    return {
        { "_Hue_Ball", &C::_Hue_Ball },
        { "_Hue_PickUpBall", &C::_Hue_PickUpBall },
        { "_Hue_Brick_Min", &C::_Hue_Brick_Min },
        { "_Hue_Brick_Max", &C::_Hue_Brick_Max },
        { "_Chroma_Brick_Min", &C::_Chroma_Brick_Min },
        { "_Chroma_Brick_Max", &C::_Chroma_Brick_Max },
        { "_Luma_Brick_Min", &C::_Luma_Brick_Min },
        { "_Luma_Brick_Max", &C::_Luma_Brick_Max },
        { "_Luma_Hit", &C::_Luma_Hit },
        { "_Chroma_Shadow", &C::_Chroma_Shadow },
        { "_Luma_Shadow", &C::_Luma_Shadow },
        { "_Hue_Red", &C::_Hue_Red },
        { "_Hue_Green", &C::_Hue_Green },
        { "_Hue_Blue", &C::_Hue_Blue },
    };
}

} // namespace

TEST_F(ColorConfigsTest, DerivedColoursMatchTheirCheckValues)
{
    // The colour is held by reference, so a case reads the palette member itself, which SetUp has
    // already filled when the table is built.
    struct Case {
        const char* name;
        const Color& color;
        float r, g, b;
    };
    // Expected components in light mode. They can be checked by hand with the luma weights used
    // further down: for _Color_Brick_Min, 0.299 * 0.9527 + 0.587 * 0.6193 + 0.114 * 0.4527 = 0.7.
    const Case cases[] = {
        { "_Color_Ball", ColorConfigs::_Color_Ball, 0.3555f, 0.6555f, 0.9555f },
        { "_Color_PickUp", ColorConfigs::_Color_PickUp, 0.3307f, 0.9307f, 0.4807f },
        { "_Color_Brick_Min", ColorConfigs::_Color_Brick_Min, 0.9527f, 0.6193f, 0.4527f },
        { "_Color_Brick_Max", ColorConfigs::_Color_Brick_Max, 1, 0.2532f, 0.3199f },
        { "_Color_TextRed", ColorConfigs::_Color_TextRed, 1, 0.3309f, 0.3309f },
        { "_Color_TextOrange", ColorConfigs::_Color_TextOrange, 0.9667f, 0.5167f, 0.0667f },
        { "_Color_TextStrongGreen", ColorConfigs::_Color_TextStrongGreen, 0.2065f, 0.7065f, 0.2065f },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectColor(c.color, c.r, c.g, c.b);
    }
    // Checked on its own because ExpectColor would reject an alpha of 0.5.
    EXPECT_FLOAT_EQ(ColorConfigs::_Color_BallGuideLine.a, 0.5f);
    EXPECT_TRUE(SameColor(ColorConfigs::_Color_PowerBall, ColorConfigs::_Color_Ball));
}

TEST_F(ColorConfigsTest, HclKeepsLumaAndWrapsHue)
{
    // 380 is one full turn past 20, so both calls must give the same colour; the small tolerance
    // allows for rounding in the wrap.
    const Color wrapped = ColorConfigs::GetColor_From_HCL(380, 0.5f, 0.7f);
    const Color plain = ColorConfigs::GetColor_From_HCL(20, 0.5f, 0.7f);
    ExpectColor(wrapped, plain.r, plain.g, plain.b, 1e-5f);

    // Without clipping the luma of the result is the requested one, whatever the hue.
    for (float hue : { 0.f, 45.f, 90.f, 135.f, 180.f, 225.f, 270.f, 315.f, 359.f }) {
        SCOPED_TRACE(hue);
        // Chroma 0.2 is the spread between the largest and smallest component. Around a luma of
        // 0.5 they stay between 0.3 and 0.7, so clipping at 0 or 1 cannot disturb the sum.
        const Color c = ColorConfigs::GetColor_From_HCL(hue, 0.2f, 0.5f);
        EXPECT_NEAR(0.299f * c.r + 0.587f * c.g + 0.114f * c.b, 0.5f, 1e-5f);
    }
}

TEST_F(ColorConfigsTest, NegativeHueLogsAndGivesGrey)
{
    std::vector<std::string> lines;
    // Collects log lines in place of reading the console; the text is copied into a string because
    // a string_view does not own its characters.
    Log::SetSink([&](Log::Level, std::string_view line) { lines.emplace_back(line); });
    // A negative hue is not wrapped as 380 is. The chroma of 0.5 is dropped and the luma of 0.4
    // fills the three components, with exactly one line logged.
    const Color c = ColorConfigs::GetColor_From_HCL(-10, 0.5f, 0.4f);
    ExpectColor(c, 0.4f, 0.4f, 0.4f, 1e-6f);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Undefined Hue angle.");
}

TEST_F(ColorConfigsTest, HsvAndHslConvertPrimaries)
{
    ExpectColor(ColorConfigs::GetColor_From_HSV(0, 1, 1), 1, 0, 0);
    ExpectColor(ColorConfigs::GetColor_From_HSV(120, 1, 0.5f), 0, 0.5f, 0);
    // Without saturation the hue has no effect, and the value alone gives the grey.
    ExpectColor(ColorConfigs::GetColor_From_HSV(240, 0, 0.3f), 0.3f, 0.3f, 0.3f);
    ExpectColor(ColorConfigs::GetColor_From_HSL(240, 1, 0.5f), 0, 0, 1);
    // HSL chroma is (1 - |2 * 0.25 - 1|) * 1 = 0.5 and the offset is 0.25 - 0.5 / 2 = 0, hence
    // half-bright yellow.
    ExpectColor(ColorConfigs::GetColor_From_HSL(60, 1, 0.25f), 0.5f, 0.5f, 0);
    // At lightness 1 the chroma is 0, so full saturation still ends in white.
    ExpectColor(ColorConfigs::GetColor_From_HSL(300, 1, 1), 1, 1, 1);
}

TEST_F(ColorConfigsTest, BrickColourFollowsDurabilityOverTurn)
{
    struct Case {
        int hp, turn;
        float ratio; // clamped
    };
    // The ratio is (hp - 1) / (turn - 1) clamped to 0 to 1: hp 6 on turn 11 gives 5 / 10 = 0.5.
    // Turn 1 would divide by zero, so it counts as 1. The INT_MIN row guards the subtraction, as
    // INT_MIN - 1 does not fit in an int.
    const Case cases[] = {
        { 1, 1, 1 }, // turn 1: always the Max colour
        { 7, 0, 1 }, // before the first turn likewise
        { 1, 11, 0 }, // durability 1: the Min colour
        { 6, 11, 0.5f }, // halfway
        { 11, 11, 1 }, // durability = turn: the Max colour
        { 40, 11, 1 }, // above the turn clamps to Max
        { -5, 11, 0 }, // below 1 clamps to Min
        { INT_MAX, INT_MAX, 1 },
        { INT_MIN, 2, 0 },
        { 1, INT_MAX, 0 },
    };
    using C = ColorConfigs;
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "hp " << c.hp << " turn " << c.turn);
        // Hue is in degrees, a far larger scale than chroma and luma, so its tolerance is wider.
        EXPECT_NEAR(
            C::GetBrickHue(c.hp, c.turn), C::_Hue_Brick_Min + (C::_Hue_Brick_Max - C::_Hue_Brick_Min) * c.ratio, 1e-3f);
        EXPECT_NEAR(C::GetBrickChroma(c.hp, c.turn),
            C::_Chroma_Brick_Min + (C::_Chroma_Brick_Max - C::_Chroma_Brick_Min) * c.ratio, 1e-5f);
        EXPECT_NEAR(C::GetBrickLuma(c.hp, c.turn),
            C::_Luma_Brick_Min + (C::_Luma_Brick_Max - C::_Luma_Brick_Min) * c.ratio, 1e-5f);
    }
    // The ratio itself is not clamped: 20 / 10 = 2. The limit to 0 to 1 shows only in the hue,
    // chroma and luma getters above.
    EXPECT_FLOAT_EQ(C::CalculateColorLerpRatio(21, 11), 2.0f);

    // Ties the getters to the palette: durability 1 on turn 30 gives ratio 0 / 29 = 0, so the
    // result must meet the check value of _Color_Brick_Min, and 29 / 29 = 1 that of
    // _Color_Brick_Max.
    const Color minColour
        = C::GetColor_From_HCL(C::GetBrickHue(1, 30), C::GetBrickChroma(1, 30), C::GetBrickLuma(1, 30));
    ExpectColor(minColour, 0.9527f, 0.6193f, 0.4527f);
    const Color maxColour
        = C::GetColor_From_HCL(C::GetBrickHue(30, 30), C::GetBrickChroma(30, 30), C::GetBrickLuma(30, 30));
    ExpectColor(maxColour, 1, 0.2532f, 0.3199f);
}

TEST_F(ColorConfigsTest, DarkModeSwitchesExactlyTheBackgroundAndBrickLumaFamily)
{
    const auto colors = AllColors();
    const auto parameters = AllParameters();
    // Copies of the light values, index for index with the two lists; the lists themselves hold
    // addresses and will show the dark values after the switch.
    std::vector<Color> lightColors;
    std::vector<float> lightParameters;
    for (const auto& c : colors)
        lightColors.push_back(*c.color);
    for (const auto& p : parameters)
        lightParameters.push_back(*p.value);

    ColorConfigs::SetDarkMode(true);

    const std::set<std::string> expectedColors = { "_Color_Background", "_Color_PopupBackGround", "_Color_ButtonBase",
        "_Color_PickUp", "_Color_Brick_Min", "_Color_Brick_Max" };
    const std::set<std::string> expectedParameters = { "_Luma_Brick_Min", "_Luma_Brick_Max" };
    // Comparing whole sets of names catches both errors: a member that should have changed and did
    // not, and one that changed without being expected.
    std::set<std::string> changedColors;
    std::set<std::string> changedParameters;
    for (std::size_t i = 0; i < colors.size(); ++i)
        if (!SameColor(*colors[i].color, lightColors[i]))
            changedColors.insert(colors[i].name);
    for (std::size_t i = 0; i < parameters.size(); ++i)
        if (*parameters[i].value != lightParameters[i])
            changedParameters.insert(parameters[i].name);
    EXPECT_EQ(changedColors, expectedColors);
    EXPECT_EQ(changedParameters, expectedParameters);

    ExpectColor(ColorConfigs::_Color_Background, 0.5f, 0.5f, 0.5f);
    // 0.6156863 is 157 / 255.
    ExpectColor(ColorConfigs::_Color_PopupBackGround, 0.6156863f, 0.6156863f, 0.6156863f);
    // In dark mode Min is brighter than Max, so brick luma falls from 0.9 towards 0.8 as
    // durability rises.
    EXPECT_FLOAT_EQ(ColorConfigs::_Luma_Brick_Min, 0.9f);
    EXPECT_FLOAT_EQ(ColorConfigs::_Luma_Brick_Max, 0.8f);

    // And back: the light palette is restored exactly.
    ColorConfigs::SetDarkMode(false);
    for (std::size_t i = 0; i < colors.size(); ++i) {
        SCOPED_TRACE(colors[i].name);
        EXPECT_TRUE(SameColor(*colors[i].color, lightColors[i]));
    }
}

TEST_F(ColorConfigsTest, PaletteLookupsFallBackToWhiteAndHueZero)
{
    EXPECT_FLOAT_EQ(ColorConfigs::GetFigureHue(ColorElement::BLUE), 240);
    // MAX is no palette entry; the lookup answers hue 0 instead of failing.
    EXPECT_FLOAT_EQ(ColorConfigs::GetFigureHue(ColorElement::MAX), 0);
    EXPECT_TRUE(SameColor(ColorConfigs::GetJointColor(ColorElement::GREEN), ColorConfigs::_Color_JointGreen));
    // Exact comparison works because the same conversion with the same inputs gives the same
    // floats.
    EXPECT_TRUE(
        SameColor(ColorConfigs::GetOppositeColor(ColorElement::RED), ColorConfigs::GetColor_From_HCL(180, 0.4f, 0.2f)));
    // Neither value has a palette entry, so the lookups must return opaque white.
    for (ColorElement e : { ColorElement::MAX, ColorElement::NONE }) {
        const Color white { 1, 1, 1, 1 };
        EXPECT_TRUE(SameColor(ColorConfigs::GetFigureColor(e), white));
        EXPECT_TRUE(SameColor(ColorConfigs::GetBGColor(e), white));
    }
}
