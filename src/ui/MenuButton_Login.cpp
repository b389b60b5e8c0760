/*
 * Paints the icon and its plate together, at set-up and on each refresh.
 */
#include "ui/MenuButton_Login.h"

void MenuButton_Login::Initialize_Button() { PaintIconInBackground(Sprite_Icon, BG); }

void MenuButton_Login::Refresh() { PaintIconInBackground(Sprite_Icon, BG); }
