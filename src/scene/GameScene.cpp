/*
 * Puts the whole game together in one pass: collision table, holders and pools, cameras, UI root,
 * the in-game objects, the screens and the popups. The objects find each other through pointers
 * set here, so each is built before the line that wires it. Ticks are registered with the engine
 * along the way, and Main's Awake and Start come last, when every reference they could follow is
 * in place. The in-game branch is built inactive and waits for Main.
 */
#include "scene/GameScene.h"

#include "flow/CurveHolder.h"
#include "flow/InGameController.h"
#include "flow/Main.h"
#include "online/WebViewController.h"
#include "platform/engine/Engine.h"
#include "platform/physics/Physics2D.h"
#include "platform/render/Camera.h"
#include "platform/ui/UIPanel.h"
#include "platform/ui/UIRoot.h"
#include "platform/ui/UISprite.h"
#include "rewards/SmartShopWebRequest.h"
#include "scene/FieldScene.h"
#include "scene/GuiScene.h"
#include "scene/PopupScene.h"
#include "scene/ShootScene.h"
#include "shoot/Ball.h"
#include "shoot/ControlGuideLine.h"
#include "ui/CameraController.h"
#include "ui/CameraLetterBox.h"
#include "ui/GUIController_Imp.h"
#include "ui/ObjectPoolHolder.h"
#include "ui/SceneChanger.h"
#include "ui/SoundController.h"

namespace {

// Any new panel has to stay below this depth, or it would remain visible through a black screen.
constexpr int kScreenFadePanelDepth = 1000;

// Balls meet only walls, bricks and pickups; pieces and everything else meet nothing.
void SetLayerCollisions()
{
    // The four names are resolved once, and every pair of layers is then set explicitly, so no
    // earlier or default setting survives.
    const int stage = LayerMask::NameToLayer("Stage");
    const int brick = LayerMask::NameToLayer("Brick");
    const int ball = LayerMask::NameToLayer("Ball");
    const int pickUp = LayerMask::NameToLayer("Pickup");
    // The inner loop starts at a, so each unordered pair is visited once, a layer with itself
    // included. For a = b = ball neither half of the test holds, so the pair is ignored and balls
    // pass through one another.
    for (int a = 0; a < LayerMask::kLayerCount; ++a)
        for (int b = a; b < LayerMask::kLayerCount; ++b) {
            // Which of the two is the ball depends on the layer numbers: if Ball is 10 and Brick
            // is 8, the pair comes up as a = 8, b = 10 and only the second half matches.
            const bool ballMeets = (a == ball && (b == stage || b == brick || b == pickUp))
                || (b == ball && (a == stage || a == brick || a == pickUp));
            Physics2D::IgnoreLayerCollision(a, b, !ballMeets);
        }
}

SceneChanger& BuildSceneChanger(GameObject& uiRoot)
{
    GameObject& object = uiRoot.CreateChild("SceneChanger");
    // Above every other panel, popups included.
    object.AddComponent<UIPanel>().depth(kScreenFadePanelDepth);
    // The changer shares its object with the panel, and the black sprite is a child, so the
    // panel's depth applies to the sprite too.
    SceneChanger& changer = object.AddComponent<SceneChanger>();
    GameObject& screen = object.CreateChild("_blackScreen");
    UISprite& sprite = screen.AddComponent<UISprite>(UISprite::Shape::Rect);
    // Bigger than the UI's view of any screen, whatever its shape.
    sprite.SetDimensions(UIRoot::kReferenceWidth * 8, UIRoot::kReferenceHeight * 8);
    sprite.depth(10000);
    changer._blackScreen = &sprite;
    return changer;
}

} // namespace

void GameScene::Build(Engine& engine)
{
    GameObject& root = engine.SceneRoot();
    SetLayerCollisions();

    root.CreateChild("CurveHolder").AddComponent<CurveHolder>();
    SoundController& sound = root.CreateChild("SoundController").AddComponent<SoundController>();
    ObjectPoolHolder& pool = FieldScene::BuildHolders(root);
    // Adds the one template BuildHolders leaves out; it must be set before
    // ObjectPoolHolder::Initialize.
    pool._prefab_Ball = PoolPrefab::Of<Ball>("Ball", ShootScene::BuildBall);

    GameObject& cameras = root.CreateChild("Cameras");
    CameraController& cameraController = cameras.AddComponent<CameraController>();
    GameObject& mainCameraObject = cameras.CreateChild("Main Camera");
    Camera& mainCamera = mainCameraObject.AddComponent<Camera>();
    // There are two letter boxes, one for the world camera and one further down for the UI root,
    // which also serves as the UI camera.
    CameraLetterBox& letterBox = mainCameraObject.AddComponent<CameraLetterBox>(mainCamera);
    cameraController._mainCamera = &mainCamera;

    GameObject& uiRootObject = root.CreateChild("UI Root");
    UIRoot& uiRoot = uiRootObject.AddComponent<UIRoot>();
    CameraLetterBox& uiLetterBox = uiRootObject.AddComponent<CameraLetterBox>(uiRoot);
    cameraController._uiCamera = &uiRoot;
    FieldScene::BuildGuiPool(uiRootObject);
    SceneChanger& sceneChanger = BuildSceneChanger(uiRootObject);

    Main& main = root.CreateChild("Main").AddComponent<Main>();

    // Main brings the in-game controller's object up once everything is initialized.
    GameObject& gameObject = root.CreateChild("InGameController");
    // Switched off before the component and its children are added, so the stage, generator and
    // shooter are created below an inactive object and cannot start half wired.
    gameObject.SetActive(false);
    InGameController& game = gameObject.AddComponent<InGameController>();
    GameObject& field = gameObject.CreateChild("Field");
    game._cameras = &cameraController;
    game._stage = &FieldScene::BuildStage(field);
    game._generator = &FieldScene::BuildGenerator(field);
    // Both parts must be present: the guide line is dereferenced below when its tick is
    // registered.
    const ShootScene::Parts shoot = ShootScene::Build(field);
    game._shooter = shoot.shooter;
    game._guideLine = shoot.guideLine;

    main._sceneChanger = &sceneChanger;
    main._game = &game;
    main._smartShopWebRequest = &root.CreateChild("SmartShopWebRequest").AddComponent<SmartShopWebRequest>();

    // The frame ticks are registered in the order Main, guide line, UI root and then the title,
    // which GuiScene::Build adds itself. Keep this in mind when moving the lines.
    engine.AddFrameTick(main);
    engine.AddFrameTick(*shoot.guideLine);
    engine.AddFrameTick(uiRoot);
    main._gui = &GuiScene::Build(uiRootObject, engine);
    // Has to follow GuiScene::Build, because the popup pointer is stored in the GUI controller
    // made there.
    const PopupScene::Parts popups = PopupScene::Build(root, uiRootObject);
    main._gui->_popUp = popups.popUp;
    engine.AddFixedTick(game);
    engine.AddFixedTick(sound);
    engine.AddLateTick(cameraController);
    engine.AddLateTick(letterBox);
    engine.AddLateTick(uiLetterBox);
    engine.AddLateTick(*popups.webView);

    // Must stay last, and in this order: Main gets its game, GUI, scene changer and shop client
    // only in the lines above.
    main.Awake();
    main.Start();
}
