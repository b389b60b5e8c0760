#pragma once

#include "platform/render/Color.h"
#include "ui/ColorElement.h"

// Every colour of the game and the arithmetic that derives them. Most colours are built from
// hue (degrees), chroma and luma through GetColor_From_HCL, so that a shade keeps its brightness
// whatever its hue. Screen and game-object colours follow dark mode; text colours do not.
class ColorConfigs {
public:
    static void Initialize();
    static void Initialize_GUIColor();
    static void Initialize_ColorElement();
    // Reads the dark-mode setting from the user data.
    static void Initialize_Color();
    // The caller has stored the setting already; this recomputes the palette for it.
    static void SetDarkMode(bool isDark);

    static Color GetColor_From_HCL(float hue, float chroma, float illum);
    static Color GetColor_From_HSV(float hue, float saturate, float value);
    static Color GetColor_From_HSL(float hue, float saturate, float lightness);
    // The pure-chroma part shared by the three conversions; a negative hue logs and gives black.
    static Color GetColorPosition_From_HueAndChroma(float hue, float chroma);
    static Color ModifyIllumination(Color color, float targetIllum);

    // A brick's colour from its durability relative to the turn: durability 1 is the Min colour,
    // durability equal to the turn (or above) the Max colour.
    static float GetBrickHue(int hp, int currentTurn);
    static float GetBrickChroma(int hp, int currentTurn);
    static float GetBrickLuma(int hp, int currentTurn);
    // Unclamped.
    static float CalculateColorLerpRatio(int hp, int currentTurn);

    static float GetFigureHue(ColorElement element);
    static Color GetFigureColor(ColorElement element);
    static Color GetJointColor(ColorElement element);
    static Color GetOppositeColor(ColorElement element);
    static Color GetBGColor(ColorElement element);

    // Luma weights of red, green and blue (ITU-R BT.601).
    static Color _ILLUM_COMP;

    // Screen colours.
    static Color _Color_DarkMode;
    static Color _Color_PopupDarkMode;
    static Color _Color_Background;
    static Color _Color_PopupBackGround;
    static Color _Color_ButtonFrame;
    static Color _Color_ButtonBase;

    // Game-object parameters (hues in degrees) and colours.
    static float _Hue_Ball;
    static float _Hue_PickUpBall;
    static float _Hue_Brick_Min;
    static float _Hue_Brick_Max;
    static float _Chroma_Brick_Min;
    static float _Chroma_Brick_Max;
    static float _Luma_Brick_Min;
    static float _Luma_Brick_Max;
    static float _Luma_Hit;
    static float _Chroma_Shadow;
    static float _Luma_Shadow;
    static Color _Color_Ball;
    static Color _Color_BallTrail;
    static Color _Color_PickUp;
    static Color _Color_BallGuideLine;
    static Color _Color_PowerBall;
    static Color _Color_PowerBallGuideLine;
    static Color _Color_Brick_Min;
    static Color _Color_Brick_Max;
    static Color _Color_Ball_Shadow;
    static Color _Color_PickUp_Shadow;
    static Color _Color_Brick_Shadow;

    // Text and interface colours.
    static Color _Color_TextBlack;
    static Color _Color_TextGray;
    static Color _Color_TextWhite;
    static Color _Color_TextRed;
    static Color _Color_TextGreen;
    static Color _Color_TextBlue;
    static Color _Color_TextOrange;
    static Color _Color_TextStrongRed;
    static Color _Color_TextStrongGreen;
    static Color _Color_TextStrongBlue;
    static Color _Color_TextStrongNavy;
    static Color _Color_WarningRed;
    static Color _Color_FacebookBlue;

    // ColorElement palette.
    static float _Hue_Red;
    static float _Hue_Green;
    static float _Hue_Blue;
    static Color _Color_FigureRed;
    static Color _Color_FigureGreen;
    static Color _Color_FigureBlue;
    static Color _Color_JointRed;
    static Color _Color_JointGreen;
    static Color _Color_JointBlue;
    static Color _Color_OppositeFigureRed;
    static Color _Color_OppositeFigureGreen;
    static Color _Color_OppositeFigureBlue;
    static Color _Color_BGRed;
    static Color _Color_BGGreen;
    static Color _Color_BGBlue;

private:
    static void ApplyPalette(bool isDark);
};
