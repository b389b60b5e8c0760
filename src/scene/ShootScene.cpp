/*
 * Assembles the object trees of the shooting part of the scene in code: the launcher with its
 * labels and burst, the aiming guide, and single balls. The Add helpers each make a named child,
 * put one renderer on it and return that renderer; the Build functions store the addresses in the
 * fields of the component they serve. Build makes the launcher and the guide side by side under
 * one parent, while BuildBall fits out an object its caller has already created. The components
 * hold plain pointers into these trees, so the child objects must live as long as the component
 * that uses them.
 */
#include "scene/ShootScene.h"

#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/ArrowRenderer.h"
#include "platform/render/CircleRenderer.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/ParticleEffect.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/scene/GameObject.h"
#include "shoot/Ball.h"
#include "shoot/ControlGuideLine.h"
#include "shoot/ShootRules.h"
#include "shoot/Shooter.h"

#include <initializer_list>

namespace {

// Trail width, ball collider and burst origin all derive from this one radius, so a change to the
// rule keeps them in step.
constexpr float kRadius = ShootRules::kBallRadius;
// Walls and bricks reflect the balls without loss; friction would turn them.
constexpr PhysicsMaterial2D kBouncy { 0, 1 };
// The trail sits just behind its ball (positive z is farther from the viewer).
constexpr float kTrailDepth = 0.05f;
// Guide lines: width in world units and the dash split of one repeat (1 / 2.5 units).
constexpr float kTouchLineWidth = 0.12f;
constexpr float kShootLineWidth = 0.16f;
constexpr float kDashPeriod = 1.0f / ControlGuideLine::kDashesPerUnit;

// The disc comes back with no radius, colour or depth set here; those are left to the component
// that receives it.
CircleRenderer& AddDisc(GameObject& parent, const char* name)
{
    return parent.CreateChild(name).AddComponent<CircleRenderer>();
}

// The trail starts as wide as the ball's diameter at 0.6 alpha and narrows to nothing while it
// fades out. It hangs on a child so that it can have its own depth and still move with the ball.
TrailRenderer& AddTrail(GameObject& parent, const char* name)
{
    GameObject& object = parent.CreateChild(name);
    object.transform().localPosition({ 0, 0, kTrailDepth });
    TrailRenderer& trail = object.AddComponent<TrailRenderer>();
    trail.startWidth(2 * kRadius);
    trail.endWidth(0);
    trail.startColor(Color::White().WithAlpha(0.6f));
    trail.endColor(Color::White().WithAlpha(0));
    trail.minVertexDistance(0.05f);
    return trail;
}

LineRenderer& AddGuideLine(GameObject& node, float width)
{
    // One unit along local x; the renderer's placement (set by the guide) makes it start at the node.
    LineRenderer& line = node.CreateChild("Renderer").AddComponent<LineRenderer>(Material {}, width);
    // The line is centred on its own origin, so it must be shifted by half its length to start at
    // the node: moved by 0.5, it covers 0 to 1.
    line.SetLine({ -0.5f, 0 }, { 0.5f, 0 });
    // Dash and gap each take half a repeat: at 2.5 dashes per unit the period is 0.4, giving 0.2
    // drawn and 0.2 empty.
    line.SetDash(kDashPeriod / 2, kDashPeriod / 2);
    return line;
}

// The negative z brings the text nearer to the viewer than discs left at depth 0.
TextRenderer& AddLabel(GameObject& parent, const char* name)
{
    GameObject& object = parent.CreateChild(name);
    object.transform().localPosition({ 0, 0, -0.6f });
    return object.AddComponent<TextRenderer>();
}

Shooter& BuildShooter(GameObject& parent)
{
    GameObject& object = parent.CreateChild("Shooter");
    // The component exists before its pointers are filled in, so code that runs inside
    // AddComponent can't rely on them.
    Shooter& shooter = object.AddComponent<Shooter>();

    GameObject& start = object.CreateChild("_transform_StartBall");
    shooter._transform_StartBall = &start.transform();
    shooter._renderer_StartBall_Shadow = &AddDisc(start, "_renderer_StartBall_Shadow");
    shooter._renderer_StartBall = &AddDisc(start, "_renderer_StartBall");

    GameObject& end = object.CreateChild("_transform_EndBall");
    shooter._transform_EndBall = &end.transform();
    shooter._renderer_EndBall_Shadow = &AddDisc(end, "_renderer_EndBall_Shadow");
    shooter._renderer_EndBall = &AddDisc(end, "_renderer_EndBall");

    shooter._textMesh_BallAdd = &AddLabel(object, "_textMesh_BallAdd");
    // The rising "+N" is as large as a brick number.
    shooter._textMesh_BallAdd->transform().localScale({ 0.15f, 0.15f, 0.15f });
    shooter._textMesh_BallCount = &AddLabel(object, "_textMesh_BallCount");
    shooter._textMesh_Skip = &AddLabel(object, "_textMesh_Skip");

    // Bursts from the launcher when power mode comes on.
    GameObject& particles = start.CreateChild("PowerModeParticleSystem");
    // Being a child of the start ball's node, the burst follows the launcher. Its z of -0.8 is in
    // front of the labels at -0.6 while that node stays at depth 0.
    particles.transform().localPosition({ 0, 0, -0.8f });
    ParticleEffect& effect = particles.AddComponent<ParticleEffect>();
    effect.count(24);
    effect.lifetime(0.4f, 0.8f);
    effect.speed(3, 7);
    effect.size(0.3f, 0);
    effect.colors(Color::White(), Color::White().WithAlpha(0));
    effect.direction(90, 360);
    effect.emitRadius(kRadius);
    shooter.PowerModeParticleSystem = &effect;
    return shooter;
}

// Every guide part gets a node with its renderers on children below, so the node can be placed or
// turned without disturbing the offset of a renderer.
ControlGuideLine& BuildGuideLine(GameObject& parent)
{
    GameObject& object = parent.CreateChild("ControlGuideLine");
    ControlGuideLine& guide = object.AddComponent<ControlGuideLine>();

    GameObject& touchLine = object.CreateChild("_transform_TouchLine");
    guide._transform_TouchLine = &touchLine.transform();
    guide._renderer_TouchLine = &AddGuideLine(touchLine, kTouchLineWidth);

    GameObject& shootLine = object.CreateChild("_transform_ShootLine");
    guide._transform_ShootLine = &shootLine.transform();
    guide._renderer_ShootLine = &AddGuideLine(shootLine, kShootLineWidth);

    GameObject& ball = object.CreateChild("_transform_Ball");
    guide._transform_Ball = &ball.transform();
    guide._renderer_Ball = &AddDisc(ball, "_renderer_Ball");

    GameObject& arrow = object.CreateChild("_transform_ShootArrow");
    guide._transform_ShootArrow = &arrow.transform();
    guide._renderer_ShootArrowLine = &arrow.CreateChild("_renderer_ShootArrowLine").AddComponent<QuadRenderer>();
    guide._renderer_ShootArrow = &arrow.CreateChild("_renderer_ShootArrow").AddComponent<ArrowRenderer>();
    return guide;
}

} // namespace

ShootScene::Parts ShootScene::Build(GameObject& parent)
{
    Parts parts;
    parts.shooter = &BuildShooter(parent);
    parts.guideLine = &BuildGuideLine(parent);
    return parts;
}

// Call this once per object: each call adds another full set of components and children.
void ShootScene::BuildBall(GameObject& object)
{
    object.layer(LayerMask::NameToLayer("Ball"));
    Ball& ball = object.AddComponent<Ball>();
    ball._transform = &object.transform();
    // The physics flies a dynamic, weightless, undamped, lossless circle straight between contacts.
    ball._rigidbody = &object.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    ball._rigidbody->gravityScale(0);
    ball._rigidbody->drag(0);
    ball._rigidbody->angularDrag(0);
    ball._rigidbody->freezeRotation(true);
    // Continuous detection checks the path between physics steps, so a fast ball doesn't jump over
    // a thin collider.
    ball._rigidbody->collisionDetectionMode(CollisionDetectionMode2D::Continuous);
    ball._collider = &object.AddComponent<CircleCollider2D>(kRadius);
    ball._collider->sharedMaterial(kBouncy);
    // With the collider off and the body kinematic, a new ball neither hits anything nor reacts to
    // forces until both are switched for flight.
    ball._collider->enabled(false);

    ball._trailShadow = &AddTrail(object, "_trailShadow");
    ball._trail = &AddTrail(object, "_trail");

    // Here the disc's own transform serves as the movable node, with no extra object between as in
    // the launcher.
    CircleRenderer& shadow = AddDisc(object, "_transform_Shadow");
    ball._transform_Shadow = &shadow.transform();
    ball._renderer_Shadow = &shadow;
    CircleRenderer& model = AddDisc(object, "_transform_Model");
    ball._transform_Model = &model.transform();
    ball._renderer_Model = &model;
    // Each renderer's own material is made with the pooled ball; recolouring it in play reuses it.
    for (Renderer* renderer : std::initializer_list<Renderer*> { ball._trailShadow, ball._trail, &shadow, &model })
        renderer->materialInstance();
}
