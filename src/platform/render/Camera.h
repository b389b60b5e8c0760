#pragma once

#include "platform/render/Canvas.h"
#include "platform/render/Color.h"
#include "platform/render/Rect.h"
#include "platform/scene/Component.h"

#include <cstdint>

// An orthographic camera looking along +z from its object's position. Cameras draw in order of
// `depth` (lower first, ties in creation order) into their viewport `rect` (fractions of the
// screen, origin at the bottom-left).
class Camera : public Component {
public:
    enum class ClearFlags {
        SolidColor, // fill the viewport with the background colour first
        DepthOnly, // draw over what is there
        Nothing,
    };

    explicit Camera(GameObject& owner);
    ~Camera() override;

    // Half the visible height, in world units.
    float orthographicSize() const { return _orthographicSize; }
    void orthographicSize(float value) { _orthographicSize = value; }
    const Rect& rect() const { return _rect; }
    void rect(const Rect& value) { _rect = value; }
    Color backgroundColor() const { return _backgroundColor; }
    void backgroundColor(Color value) { _backgroundColor = value; }
    ClearFlags clearFlags() const { return _clearFlags; }
    void clearFlags(ClearFlags value) { _clearFlags = value; }
    float depth() const { return _depth; }
    void depth(float value) { _depth = value; }
    // Bit n set: objects of layer n are drawn.
    std::uint32_t cullingMask() const { return _cullingMask; }
    void cullingMask(std::uint32_t value) { _cullingMask = value; }
    float nearClipPlane() const { return _nearClipPlane; }
    void nearClipPlane(float value) { _nearClipPlane = value; }
    float farClipPlane() const { return _farClipPlane; }
    void farClipPlane(float value) { _farClipPlane = value; }

    // Grey fade of everything this camera draws: 0 = full colour, 1 = grey; grey is
    // luma x ratio + shift.
    float luminosityAmount() const { return _luminosityAmount; }
    void luminosityAmount(float value) { _luminosityAmount = value; }
    float luminosityRatio() const { return _luminosityRatio; }
    void luminosityRatio(float value) { _luminosityRatio = value; }
    float luminosityShift() const { return _luminosityShift; }
    void luminosityShift(float value) { _luminosityShift = value; }

    // Clears the whole screen to black before this camera draws (bars beside a narrowed viewport).
    bool clearScreenFirst() const { return _clearScreenFirst; }
    void clearScreenFirst(bool value) { _clearScreenFirst = value; }

    // The viewport in pixels of the current screen size (`RenderSystem::screenWidth/Height`).
    RectInt pixelRect() const;
    // Viewport width over height.
    float aspect() const;
    bool Sees(int layer) const { return layer >= 0 && layer < 32 && (_cullingMask >> layer) & 1u; }

    // Screen pixels (origin bottom-left; z = distance in front of the camera) to world and back.
    Vector3 ScreenToWorldPoint(Vector3 screen) const;
    Vector3 WorldToScreenPoint(Vector3 world) const;

    CanvasView View() const;
    std::uint64_t creationOrder() const { return _creationOrder; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    float _orthographicSize = 5;
    Rect _rect { 0, 0, 1, 1 };
    Color _backgroundColor { 0.19f, 0.3f, 0.47f, 1 };
    ClearFlags _clearFlags = ClearFlags::SolidColor;
    float _depth = 0;
    std::uint32_t _cullingMask = 0xFFFFFFFFu;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000;
    float _luminosityAmount = 0;
    float _luminosityRatio = 1;
    float _luminosityShift = 0;
    bool _clearScreenFirst = false;
    std::uint64_t _creationOrder;
};
