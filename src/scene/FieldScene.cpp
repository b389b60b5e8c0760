/*
 * Assembles the playfield's object trees and the holders for fonts, materials and pools, and hands
 * the components pointers to the transforms, renderers and colliders they work with. Holders,
 * stage and generator are built at once, while bricks, pickups and pieces go to the pool as
 * builder functions that fill an empty object. Colliders and circles have unit size and nearly
 * every part stays at its parent's origin, so a builder leaves a wired object that is not yet
 * placed. The layer names must match those that GameScene.cpp looks up for its collision table, or
 * the balls stop meeting the object.
 */
#include "scene/FieldScene.h"

#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickBreakEffect.h"
#include "field/BrickGenerator.h"
#include "field/Stage.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody2D.h"
#include "platform/render/CircleRenderer.h"
#include "platform/render/QuadRenderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/UILabel.h"
#include "ui/FontHolder.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"
#include "ui/ObjectPool_GUI.h"

namespace {
// Walls and bricks reflect the balls without loss.
constexpr PhysicsMaterial2D kBouncy { 0, 1 };
// Depth of the brick number: in front of the block (negative z is nearer the viewer).
constexpr float kNumberDepth = -0.6f;
// Rounded block corners, in the unit quad's units.
constexpr float kBrickCornerRadius = 0.05f;
// Ring thickness of the pickup's outer ring, as a part of its radius.
constexpr float kRingInnerRadius = 0.44f;

int Layer(const char* name) { return LayerMask::NameToLayer(name); }

// Returns the base type because the components keep plain Renderer pointers; the corner radius can
// therefore only be set here, while the quad's own type is known.
Renderer& AddQuad(GameObject& object, float cornerRadius = 0)
{
    QuadRenderer& quad = object.AddComponent<QuadRenderer>();
    quad.cornerRadius(cornerRadius);
    return quad;
}

// A drawn part of a template (model or shadow) on an object of its own, which the component moves.
Renderer& AddQuadPart(GameObject& parent, const char* name, Transform*& transform, float cornerRadius = 0)
{
    // The part's transform goes out through the reference parameter and its renderer through the
    // return value, so one call fills both of a component's pointers.
    GameObject& part = parent.CreateChild(name);
    transform = &part.transform();
    return AddQuad(part, cornerRadius);
}
} // namespace

ObjectPoolHolder& FieldScene::BuildHolders(GameObject& root)
{
    GameObject& fonts = root.CreateChild("FontHolder");
    FontHolder& fontHolder = fonts.AddComponent<FontHolder>();
    fontHolder._font_English = Font::English();
    fontHolder._font_Korean = Font::Korean();

    GameObject& materials = root.CreateChild("MaterialHolder");
    MaterialHolder& materialHolder = materials.AddComponent<MaterialHolder>();
    // Flat colours: every shape is drawn by its renderer, the materials only carry the colour.
    materialHolder._source_Line = Material(Color::White());
    materialHolder._source_Ball = Material(Color::White());
    materialHolder._source_BallTrail = Material(Color::White());
    materialHolder._source_Brick = Material(Color::White());
    materialHolder._source_AlphaQuad = Material(Color::White());
    materialHolder._source_PickUpOuter = Material(Color::White());
    materialHolder._source_Arrow = Material(Color::White());
    materialHolder._source_TouchGuideLine = Material(Color::White());

    GameObject& pools = root.CreateChild("ObjectPoolHolder");
    ObjectPoolHolder& pool = pools.AddComponent<ObjectPoolHolder>();
    // Each template is a plain function without captured state, so it can run long after this call
    // has returned.
    pool._prefab_Brick = PoolPrefab::Of<Brick>("Brick", BuildBrick);
    pool._prefab_BallPickUp = PoolPrefab::Of<BallPickUp>("BallPickUp", BuildBallPickUp);
    pool._prefab_BrickBreakEffect = PoolPrefab::Of<BrickBreakEffect>("BrickBreakEffect", BuildBrickBreakEffect);
    return pool;
}

ObjectPool_GUI& FieldScene::BuildGuiPool(GameObject& uiRoot)
{
    GameObject& object = uiRoot.CreateChild("ObjectPool_GUI");
    ObjectPool_GUI& pool = object.AddComponent<ObjectPool_GUI>();
    // The font is looked up when a label is built, not when the template is registered, so
    // BuildHolders must have filled the font holder by then.
    pool._prefab_UILabel = PoolPrefab::Of<UILabel>("UILabel", [](GameObject& label) {
        // The font chosen for the language, in its normal style.
        label.AddComponent<UILabel>().font(FontHolder::GetFont());
    });
    return pool;
}

Stage& FieldScene::BuildStage(GameObject& fieldRoot)
{
    GameObject& object = fieldRoot.CreateChild("Stage");
    Stage& stage = object.AddComponent<Stage>();
    stage._transform = &object.transform();

    const int stageLayer = Layer("Stage");
    // The four walls differ only in name: each is a 1 x 1 box on the stage layer with the lossless
    // material. Neither size nor position is set here, which is why the stage gets the transforms.
    const auto wall = [&](const char* name) {
        GameObject& w = object.CreateChild(name);
        w.layer(stageLayer);
        BoxCollider2D& box = w.AddComponent<BoxCollider2D>(Vector2 { 1, 1 });
        box.sharedMaterial(kBouncy);
        return &w.transform();
    };
    stage._wall_Left = wall("_wall_Left");
    stage._wall_Right = wall("_wall_Right");
    stage._wall_Top = wall("_wall_Top");
    stage._wall_Bottom = wall("_wall_Bottom");
    // A bare object without collider or renderer: it marks a position, and no ball can bounce off
    // it.
    stage._finishLine = &object.CreateChild("_finishLine").transform();

    stage._renderer_Line_Top = &AddQuad(object.CreateChild("_renderer_Line_Top"));
    stage._renderer_Line_Bottom = &AddQuad(object.CreateChild("_renderer_Line_Bottom"));
    return stage;
}

BrickGenerator& FieldScene::BuildGenerator(GameObject& fieldRoot)
{
    GameObject& object = fieldRoot.CreateChild("BrickGenerator");
    BrickGenerator& generator = object.AddComponent<BrickGenerator>();
    generator._transform = &object.transform();
    return generator;
}

void FieldScene::BuildBrick(GameObject& object)
{
    // The collider sits on the brick's root while model and shadow hang below _modelHolder, so
    // moving or scaling the holder changes the look and leaves the collision box alone.
    object.layer(Layer("Brick"));
    Brick& brick = object.AddComponent<Brick>();
    brick._transform = &object.transform();
    brick._rigidbody = &object.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    brick._collider = &object.AddComponent<BoxCollider2D>(Vector2 { 1, 1 });
    brick._collider->sharedMaterial(kBouncy);

    GameObject& holder = object.CreateChild("_modelHolder");
    brick._modelHolder = &holder.transform();
    brick._renderer_Model = &AddQuadPart(holder, "_transform_Model", brick._transform_Model, kBrickCornerRadius);
    brick._renderer_Shadow = &AddQuadPart(holder, "_transform_Shadow", brick._transform_Shadow, kBrickCornerRadius);

    // The number is a child of the brick and not of _modelHolder, so it does not follow the
    // holder's movement or scale.
    GameObject& number = object.CreateChild("_textmesh");
    number.transform().localPosition({ 0, 0, kNumberDepth });
    brick._textmesh = &number.AddComponent<TextRenderer>();
}

void FieldScene::BuildBallPickUp(GameObject& object)
{
    object.layer(Layer("Pickup"));
    BallPickUp& pickUp = object.AddComponent<BallPickUp>();
    pickUp._transform = &object.transform();
    pickUp._collider = &object.AddComponent<CircleCollider2D>(0.5f);
    // As a trigger the pickup reports the overlap but does not deflect the ball, unlike the bricks
    // and walls.
    pickUp._collider->isTrigger(true);

    // Fills both pointers of one part. An inner radius of 0 gives a full disc, anything larger a
    // ring; the shadow pair repeats the shapes of the model pair. The empty material is only a
    // start value.
    const auto part = [&](const char* name, float innerRadius, Transform*& transform, Renderer*& renderer) {
        GameObject& child = object.CreateChild(name);
        transform = &child.transform();
        renderer = &child.AddComponent<CircleRenderer>(Material {}, 0.5f, innerRadius);
    };
    part("_transform_Shadow_Outer", kRingInnerRadius, pickUp._transform_Shadow_Outer, pickUp._renderer_Shadow_Outer);
    part("_transform_Shadow", 0, pickUp._transform_Shadow, pickUp._renderer_Shadow);
    part("_transform_Outer", kRingInnerRadius, pickUp._transform_Outer, pickUp._renderer_Outer);
    part("_transform_Model", 0, pickUp._transform_Model, pickUp._renderer_Model);
}

void FieldScene::BuildBrickBreakEffect(GameObject& object)
{
    object.layer(Layer("Piece"));
    BrickBreakEffect& piece = object.AddComponent<BrickBreakEffect>();
    piece._transform = &object.transform();
    // A body without fixtures: it falls and spins but touches nothing.
    piece._rigidbody = &object.AddComponent<Rigidbody2D>(RigidbodyType2D::Kinematic);
    // With a scale of 0 the world's gravity would not pull the piece even if its body were made
    // dynamic.
    piece._rigidbody->gravityScale(0);

    // No holder and no corner radius here: the parts hang directly on the piece and have square
    // corners.
    piece._renderer_Model = &AddQuadPart(object, "_transform_Model", piece._transform_Model);
    piece._renderer_Shadow = &AddQuadPart(object, "_transform_Shadow", piece._transform_Shadow);
}
