/*
 * Ties a renderer's registration to its enabled state and manages its material, which is either
 * shared or a private copy made on demand.
 */
#include "platform/render/Renderer.h"

#include "platform/render/RenderSystem.h"

Renderer::Renderer(GameObject& owner, Material material)
    : Component(owner)
    , _material(std::move(material))
    , _creationOrder(RenderSystem::NextCreationOrder())
{
}

// Covers a renderer destroyed while still listed; for one already removed the call does nothing.
Renderer::~Renderer() { RenderSystem::Remove(*this); }

void Renderer::material(Material value)
{
    // Only a private copy is set aside, and before the assignment below would overwrite it.
    if (_ownsMaterial)
        _spareInstance = std::move(_material);
    _material = std::move(value);
    _ownsMaterial = false;
}

Material& Renderer::materialInstance()
{
    if (!_ownsMaterial) {
        // The spare is refilled from the shared material only if nobody else holds it; otherwise
        // writing to it would change their material too, so a new copy is made.
        if (_spareInstance && _spareInstance->Unshared()) {
            _spareInstance->Set(_material);
            _material = std::move(*_spareInstance);
        } else {
            _material = _material.Copy();
        }
        _spareInstance.reset();
        _ownsMaterial = true;
    }
    return _material;
}

void Renderer::OnEnable() { RenderSystem::Add(*this); }

void Renderer::OnDisable() { RenderSystem::Remove(*this); }
