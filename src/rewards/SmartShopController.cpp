/*
 * Holds the shared shop flag, false until a reply sets it.
 */
#include "rewards/SmartShopController.h"

bool SmartShopController::isActivated_Btn = false;
