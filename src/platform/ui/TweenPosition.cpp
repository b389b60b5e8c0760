/*
 * Writes the point between both ends straight into the local position at each update.
 */
#include "platform/ui/TweenPosition.h"

#include "platform/scene/GameObject.h"

void TweenPosition::OnUpdate(float factor) { transform().localPosition(Vector3::Lerp(from, to, factor)); }
