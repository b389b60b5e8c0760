/*
 * Holds the palette as mutable statics and computes it from hue, chroma and brightness. The
 * conversions share one path: a hue and chroma give a base colour whose lowest channel is 0, then
 * an equal shift of all three channels sets the brightness. Initialize fills text, element and
 * game colours in that order, and a dark-mode change reruns the last stage alone. Brick lookups
 * interpolate between the Min and Max parameters of whichever palette was applied last.
 */
#include "ui/ColorConfigs.h"

#include "platform/core/Log.h"
#include "platform/core/Vector.h"
#include "store/UserData.h"

#include <cmath>

// The three weights add up to 1, so adding m to each channel raises the luma by exactly m as long
// as no channel is clamped.
Color ColorConfigs::_ILLUM_COMP { 0.299f, 0.587f, 0.114f, 1 };

Color ColorConfigs::_Color_DarkMode;
Color ColorConfigs::_Color_PopupDarkMode;
Color ColorConfigs::_Color_Background;
Color ColorConfigs::_Color_PopupBackGround;
Color ColorConfigs::_Color_ButtonFrame;
Color ColorConfigs::_Color_ButtonBase;

// ApplyPalette assigns these parameters again, so a value changed here alone is lost as soon as
// the palette is applied.
float ColorConfigs::_Hue_Ball = 210;
float ColorConfigs::_Hue_PickUpBall = 135;
// Written as 380 rather than 20 so that the way to 355 is a short 25 degrees through red; from 20
// the interpolation would run through green and blue.
float ColorConfigs::_Hue_Brick_Min = 380;
float ColorConfigs::_Hue_Brick_Max = 355;
float ColorConfigs::_Chroma_Brick_Min = 0.5f;
float ColorConfigs::_Chroma_Brick_Max = 0.8f;
float ColorConfigs::_Luma_Brick_Min = 0.7f;
float ColorConfigs::_Luma_Brick_Max = 0.5f;
float ColorConfigs::_Luma_Hit = 0.8f;
float ColorConfigs::_Chroma_Shadow = 0.1f;
float ColorConfigs::_Luma_Shadow = 0.8f;
Color ColorConfigs::_Color_Ball;
Color ColorConfigs::_Color_BallTrail;
Color ColorConfigs::_Color_PickUp;
Color ColorConfigs::_Color_BallGuideLine;
Color ColorConfigs::_Color_PowerBall;
Color ColorConfigs::_Color_PowerBallGuideLine;
Color ColorConfigs::_Color_Brick_Min;
Color ColorConfigs::_Color_Brick_Max;
Color ColorConfigs::_Color_Ball_Shadow;
Color ColorConfigs::_Color_PickUp_Shadow;
Color ColorConfigs::_Color_Brick_Shadow;

Color ColorConfigs::_Color_TextBlack;
Color ColorConfigs::_Color_TextGray;
Color ColorConfigs::_Color_TextWhite;
Color ColorConfigs::_Color_TextRed;
Color ColorConfigs::_Color_TextGreen;
Color ColorConfigs::_Color_TextBlue;
Color ColorConfigs::_Color_TextOrange;
Color ColorConfigs::_Color_TextStrongRed;
Color ColorConfigs::_Color_TextStrongGreen;
Color ColorConfigs::_Color_TextStrongBlue;
Color ColorConfigs::_Color_TextStrongNavy;
Color ColorConfigs::_Color_WarningRed;
Color ColorConfigs::_Color_FacebookBlue;

float ColorConfigs::_Hue_Red = 0;
float ColorConfigs::_Hue_Green = 120;
float ColorConfigs::_Hue_Blue = 240;
Color ColorConfigs::_Color_FigureRed;
Color ColorConfigs::_Color_FigureGreen;
Color ColorConfigs::_Color_FigureBlue;
Color ColorConfigs::_Color_JointRed;
Color ColorConfigs::_Color_JointGreen;
Color ColorConfigs::_Color_JointBlue;
Color ColorConfigs::_Color_OppositeFigureRed;
Color ColorConfigs::_Color_OppositeFigureGreen;
Color ColorConfigs::_Color_OppositeFigureBlue;
Color ColorConfigs::_Color_BGRed;
Color ColorConfigs::_Color_BGGreen;
Color ColorConfigs::_Color_BGBlue;

namespace {
Color WithAlpha(Color c, float a)
{
    c.a = a;
    return c;
}

float Luma(const Color& c)
{
    const Color& w = ColorConfigs::_ILLUM_COMP;
    return w.r * c.r + w.g * c.g + w.b * c.b;
}

// An equal shift keeps the differences between channels, and with them hue and chroma. A channel
// that leaves 0..1 is cut off, and then the result misses the requested brightness.
Color ShiftClamped(const Color& c, float m, float alpha)
{
    return { Mathf::Clamp01(c.r + m), Mathf::Clamp01(c.g + m), Mathf::Clamp01(c.b + m), alpha };
}

// Clamping keeps bricks tougher than the turn at the Max end. With hp 6 on turn 11 the ratio is 5
// / 10, so the hue is 380 - 12.5 = 367.5.
float BrickRange(float min, float max, int hp, int currentTurn)
{
    return min + (max - min) * Mathf::Clamp01(ColorConfigs::CalculateColorLerpRatio(hp, currentTurn));
}
} // namespace

// The text colours come first because ApplyPalette copies _Color_TextBlack into the button frame.
void ColorConfigs::Initialize()
{
    Initialize_GUIColor();
    Initialize_ColorElement();
    Initialize_Color();
}

void ColorConfigs::Initialize_GUIColor()
{
    _Color_TextBlack = { 0.0627451f, 0.0627451f, 0.0627451f, 1 };
    _Color_TextGray = { 0.5f, 0.5f, 0.5f, 1 };
    _Color_TextWhite = { 0.96862745f, 0.96862745f, 0.96862745f, 1 };
    // The luma here is about 0.319, so each channel rises by 0.281; red stops at 1 and the others
    // reach 0.331, which leaves the final luma near 0.53.
    _Color_TextRed = ModifyIllumination({ 0.95f, 0.05f, 0.05f, 1 }, 0.6f);
    _Color_TextGreen = ModifyIllumination({ 0.05f, 0.95f, 0.05f, 1 }, 0.6f);
    _Color_TextBlue = ModifyIllumination({ 0.05f, 0.05f, 0.95f, 1 }, 0.6f);
    _Color_TextOrange = ModifyIllumination({ 0.95f, 0.5f, 0.05f, 1 }, 0.6f);
    // Chroma 0.5 at hue 0 is (0.5, 0, 0) with luma 0.1495; a shift of 0.3505 gives (0.8505,
    // 0.3505, 0.3505), whose luma is 0.5.
    _Color_TextStrongRed = GetColor_From_HCL(0, 0.5f, 0.5f);
    _Color_TextStrongGreen = GetColor_From_HCL(120, 0.5f, 0.5f);
    _Color_TextStrongBlue = GetColor_From_HCL(240, 0.5f, 0.5f);
    _Color_TextStrongNavy = GetColor_From_HCL(225, 0.223f, 0.215f);
    _Color_WarningRed = { 1, 0, 0, 1 };
    _Color_FacebookBlue = { 0.23137255f, 0.34117648f, 0.6156863f, 1 };
}

void ColorConfigs::Initialize_ColorElement()
{
    _Hue_Red = 0;
    _Hue_Green = 120;
    _Hue_Blue = 240;
    _Color_FigureRed = GetColor_From_HCL(_Hue_Red, 0.9f, 0.7f);
    _Color_FigureGreen = GetColor_From_HCL(_Hue_Green, 0.9f, 0.7f);
    _Color_FigureBlue = GetColor_From_HCL(_Hue_Blue, 0.9f, 0.7f);
    _Color_JointRed = GetColor_From_HCL(_Hue_Red, 0.1f, 0.9f);
    _Color_JointGreen = GetColor_From_HCL(_Hue_Green, 0.1f, 0.9f);
    _Color_JointBlue = GetColor_From_HCL(_Hue_Blue, 0.1f, 0.9f);
    // Adding 180 degrees gives the complementary hue. Blue becomes 420, which the conversion wraps
    // to 60.
    _Color_OppositeFigureRed = GetColor_From_HCL(_Hue_Red + 180, 0.4f, 0.2f);
    _Color_OppositeFigureGreen = GetColor_From_HCL(_Hue_Green + 180, 0.4f, 0.2f);
    _Color_OppositeFigureBlue = GetColor_From_HCL(_Hue_Blue + 180, 0.4f, 0.2f);
    _Color_BGRed = GetColor_From_HCL(_Hue_Red, 0.1f, 0.1f);
    _Color_BGGreen = GetColor_From_HCL(_Hue_Green, 0.1f, 0.1f);
    _Color_BGBlue = GetColor_From_HCL(_Hue_Blue, 0.1f, 0.1f);
}

void ColorConfigs::Initialize_Color() { ApplyPalette(UserData::_OnDarkMode()); }

void ColorConfigs::SetDarkMode(bool isDark) { ApplyPalette(isDark); }

// Changes the statics alone: whoever copied a colour earlier has to fetch it again, as
// CameraController::SetDarkMode does. The parameters must be assigned before the colours below,
// which are computed from them.
void ColorConfigs::ApplyPalette(bool isDark)
{
    _Color_DarkMode = { 0.5f, 0.5f, 0.5f, 1 };
    _Color_PopupDarkMode = { 0.6156863f, 0.6156863f, 0.6156863f, 1 };
    const Color lightBackground { 0.9019608f, 0.9019608f, 0.9019608f, 1 };
    _Color_Background = isDark ? _Color_DarkMode : lightBackground;
    _Color_PopupBackGround = isDark ? _Color_PopupDarkMode : lightBackground;
    _Color_ButtonFrame = _Color_TextBlack;
    _Color_ButtonBase = _Color_Background;

    _Hue_Ball = 210;
    _Hue_PickUpBall = 135;
    _Hue_Brick_Min = 380;
    _Hue_Brick_Max = 355;
    _Chroma_Brick_Min = 0.5f;
    _Chroma_Brick_Max = 0.8f;
    // Both brick ends get lighter on the dark background, so a brick halfway between them has luma
    // 0.85 instead of 0.6.
    _Luma_Brick_Min = isDark ? 0.9f : 0.7f;
    _Luma_Brick_Max = isDark ? 0.8f : 0.5f;
    _Luma_Hit = 0.8f;
    _Chroma_Shadow = 0.1f;
    _Luma_Shadow = 0.8f;

    _Color_Ball = GetColor_From_HCL(_Hue_Ball, 0.6f, 0.6f);
    _Color_BallTrail = GetColor_From_HCL(_Hue_Ball, 0.6f, 0.6f);
    // Shares the luma of the weakest brick and so follows dark mode, while the ball stays at 0.6
    // in both palettes.
    _Color_PickUp = GetColor_From_HCL(_Hue_PickUpBall, 0.6f, _Luma_Brick_Min);
    _Color_BallGuideLine = WithAlpha(_Color_Ball, 0.5f);
    _Color_PowerBall = _Color_Ball;
    _Color_PowerBallGuideLine = _Color_BallGuideLine;
    _Color_Brick_Min = GetColor_From_HCL(_Hue_Brick_Min, _Chroma_Brick_Min, _Luma_Brick_Min);
    _Color_Brick_Max = GetColor_From_HCL(_Hue_Brick_Max, _Chroma_Brick_Max, _Luma_Brick_Max);
    _Color_Ball_Shadow = GetColor_From_HCL(_Hue_Ball, _Chroma_Shadow, _Luma_Shadow);
    _Color_PickUp_Shadow = GetColor_From_HCL(_Hue_PickUpBall, _Chroma_Shadow, _Luma_Shadow);
    // One shadow colour serves all bricks, taken from the Max hue whatever their durability.
    _Color_Brick_Shadow = GetColor_From_HCL(_Hue_Brick_Max, _Chroma_Shadow, _Luma_Shadow);
}

// Splits the colour wheel into six sectors of 60 degrees. In each, one channel is full, one is
// zero and the third is x. Hue 210 gives s = 3.5 and x = 0.5, so chroma 0.6 yields (0, 0.3, 0.6).
Color ColorConfigs::GetColorPosition_From_HueAndChroma(float hue, float chroma)
{
    // fmod keeps the dividend's sign: hue 380 wraps to sector 0, a negative hue stays negative.
    const float s = std::fmod(hue / 60.0f, 6.0f);
    // Rises from 0 to 1 across even sectors and falls back across odd ones, so neighbouring
    // sectors meet without a jump.
    const float x = 1 - std::fabs(std::fmod(s, 2.0f) - 1);
    Color p { 0, 0, 0, 1 };
    // The ranges are half open, so a boundary belongs to one sector: hue 60 is s = 1 and takes the
    // second branch.
    if (0 <= s && s < 1)
        p = { 1, x, 0, 1 };
    else if (1 <= s && s < 2)
        p = { x, 1, 0, 1 };
    else if (2 <= s && s < 3)
        p = { 0, 1, x, 1 };
    else if (3 <= s && s < 4)
        p = { 0, x, 1, 1 };
    else if (4 <= s && s < 5)
        p = { x, 0, 1, 1 };
    else if (5 <= s && s < 6)
        p = { 1, 0, x, 1 };
    else
        Log::Warning("Undefined Hue angle.");
    return { Mathf::Clamp01(p.r * chroma), Mathf::Clamp01(p.g * chroma), Mathf::Clamp01(p.b * chroma), 1 };
}

// For the ball, hue 210 with chroma 0.6 has luma 0.2445; reaching 0.6 takes a shift of 0.3555 and
// gives about (0.356, 0.656, 0.956). A negative hue starts from black and ends as a plain grey of
// brightness `illum`.
Color ColorConfigs::GetColor_From_HCL(float hue, float chroma, float illum)
{
    const Color p = GetColorPosition_From_HueAndChroma(hue, chroma);
    return ShiftClamped(p, illum - Luma(p), 1);
}

// The shift lifts the largest channel to `value`: hue 0, saturation 0.5 and value 0.8 give chroma
// 0.4 and the colour (0.8, 0.4, 0.4).
Color ColorConfigs::GetColor_From_HSV(float hue, float saturate, float value)
{
    const float c = saturate * value;
    return ShiftClamped(GetColorPosition_From_HueAndChroma(hue, c), value - c, 1);
}

// Chroma peaks at lightness 0.5 and vanishes at 0 and 1. Hue 120, saturation 0.5 and lightness
// 0.25 give chroma 0.25, a shift of 0.125 and (0.125, 0.375, 0.125).
Color ColorConfigs::GetColor_From_HSL(float hue, float saturate, float lightness)
{
    const float c = (1 - std::fabs(2 * lightness - 1)) * saturate;
    return ShiftClamped(GetColorPosition_From_HueAndChroma(hue, c), lightness - c / 2, 1);
}

Color ColorConfigs::ModifyIllumination(Color color, float targetIllum)
{
    return ShiftClamped(color, targetIllum - Luma(color), color.a);
}

float ColorConfigs::CalculateColorLerpRatio(int hp, int currentTurn)
{
    // Turn 1 would divide by zero, so early turns count as the Max end.
    if (currentTurn < 2)
        return 1;
    // In double: hp - 1 and currentTurn - 1 must not wrap at the ends of the int range.
    return static_cast<float>((static_cast<double>(hp) - 1) / (static_cast<double>(currentTurn) - 1));
}

float ColorConfigs::GetBrickHue(int hp, int currentTurn)
{
    return BrickRange(_Hue_Brick_Min, _Hue_Brick_Max, hp, currentTurn);
}

float ColorConfigs::GetBrickChroma(int hp, int currentTurn)
{
    return BrickRange(_Chroma_Brick_Min, _Chroma_Brick_Max, hp, currentTurn);
}

float ColorConfigs::GetBrickLuma(int hp, int currentTurn)
{
    return BrickRange(_Luma_Brick_Min, _Luma_Brick_Max, hp, currentTurn);
}

float ColorConfigs::GetFigureHue(ColorElement element)
{
    switch (element) {
    case ColorElement::RED:
        return _Hue_Red;
    case ColorElement::GREEN:
        return _Hue_Green;
    case ColorElement::BLUE:
        return _Hue_Blue;
    default:
        return 0;
    }
}

namespace {
// MAX and NONE name no colour family and come out as opaque white; GetFigureHue answers 0 for
// them, the same as red.
Color Pick(ColorElement element, const Color& red, const Color& green, const Color& blue)
{
    switch (element) {
    case ColorElement::RED:
        return red;
    case ColorElement::GREEN:
        return green;
    case ColorElement::BLUE:
        return blue;
    default:
        return { 1, 1, 1, 1 };
    }
}
} // namespace

Color ColorConfigs::GetFigureColor(ColorElement element)
{
    return Pick(element, _Color_FigureRed, _Color_FigureGreen, _Color_FigureBlue);
}

Color ColorConfigs::GetJointColor(ColorElement element)
{
    return Pick(element, _Color_JointRed, _Color_JointGreen, _Color_JointBlue);
}

Color ColorConfigs::GetOppositeColor(ColorElement element)
{
    return Pick(element, _Color_OppositeFigureRed, _Color_OppositeFigureGreen, _Color_OppositeFigureBlue);
}

Color ColorConfigs::GetBGColor(ColorElement element)
{
    return Pick(element, _Color_BGRed, _Color_BGGreen, _Color_BGBlue);
}
