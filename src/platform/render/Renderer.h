#pragma once

#include "platform/render/Material.h"
#include "platform/scene/Component.h"

#include <cstdint>
#include <optional>

class Canvas;

// Something drawn by the cameras that see its object's layer, while its object is active and it
// is enabled. Cameras draw far to near: larger world z first (z grows away from the viewer),
// after `sortingOrder` (lower first), ties in creation order. The UI toolkit may derive its own.
class Renderer : public Component {
public:
    explicit Renderer(GameObject& owner, Material material = {});
    ~Renderer() override;

    // The material shared with whoever else holds it.
    const Material& material() const { return _material; }
    void material(Material value);
    // A material of this renderer alone: copied from the shared one on first use after each
    // `material(...)`; changing it changes only this renderer.
    Material& materialInstance();

    int sortingOrder() const { return _sortingOrder; }
    void sortingOrder(int value) { _sortingOrder = value; }
    std::uint64_t creationOrder() const { return _creationOrder; }

    // Draws in world units (the camera's view is set on the canvas).
    virtual void Draw(Canvas& canvas) = 0;
    // Once per frame while active, with the frame's game time (trails, particles).
    virtual void Advance(float deltaTime) { (void)deltaTime; }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class RenderSystem;

    Material _material;
    bool _ownsMaterial = false;
    // The last instance, once the shared material is back: pooled objects are given their shared
    // material back and an instance again every volley, and an unshared one is reused.
    std::optional<Material> _spareInstance;
    int _sortingOrder = 0;
    std::uint64_t _creationOrder;
    int _activeIndex = -1; // place in the render system's list of active renderers
};
