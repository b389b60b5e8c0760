#include "platform/render/Renderer.h"

#include "platform/render/RenderSystem.h"

Renderer::Renderer(GameObject& owner, Material material)
    : Component(owner)
    , _material(std::move(material))
    , _creationOrder(RenderSystem::NextCreationOrder())
{
}

Renderer::~Renderer() { RenderSystem::Remove(*this); }

void Renderer::material(Material value)
{
    _material = std::move(value);
    _ownsMaterial = false;
}

Material& Renderer::materialInstance()
{
    if (!_ownsMaterial) {
        _material = _material.Copy();
        _ownsMaterial = true;
    }
    return _material;
}

void Renderer::OnEnable() { RenderSystem::Add(*this); }

void Renderer::OnDisable() { RenderSystem::Remove(*this); }
