/*
 * Interpolates all three axes of the local scale by the same factor.
 */
#include "platform/ui/TweenScale.h"

#include "platform/scene/GameObject.h"

void TweenScale::OnUpdate(float factor) { transform().localScale(Vector3::Lerp(from, to, factor)); }
