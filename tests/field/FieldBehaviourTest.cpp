/*
 * Drives the stage and the brick generator in a small playfield and checks what a turn, a hit, a
 * pickup, a resumed save and a shattering line leave behind. The fixture builds both objects and
 * hangs a FieldDriver on the engine, so that each RunFrame moves them; tests set the current turn,
 * start an action and let frames pass until it has ended. Bricks, pickups, balls and break pieces
 * come from ObjectPoolHolder, and several tests follow an object until it is back under the pool
 * or compare standby counts.
 */
#include "field/BallPickUp.h"
#include "field/Brick.h"
#include "field/BrickBreakEffect.h"
#include "field/BrickGenerator.h"
#include "field/Stage.h"
#include "flow/CurveHolder.h"
#include "flow/InGameController.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/engine/Engine.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/CircleCollider2D.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/render/Renderer.h"
#include "platform/render/TextRenderer.h"
#include "platform/storage/PreferenceStore.h"
#include "scene/FieldScene.h"
#include "scene/ShootScene.h"
#include "shoot/Ball.h"
#include "store/GameStatus.h"
#include "store/PlayerPrefs_Config.h"
#include "ui/ColorConfigs.h"
#include "ui/FontHolder.h"
#include "ui/MaterialHolder.h"
#include "ui/ObjectPoolHolder.h"

#include "support/PlayfieldWorld.h"

#include <gtest/gtest.h>

#include <functional>

#include <algorithm>
#include <memory>
#include <set>

namespace {

// Advances the playfield from the engine's frame loop, as the turn states do.
class FieldDriver : public Component {
public:
    FieldDriver(GameObject& owner, Stage& stage, BrickGenerator& generator)
        : Component(owner)
        , _stage(stage)
        , _generator(generator)
    {
    }
    void FrameTick() override
    {
        _generator.FrameStep();
        _stage.FrameStep();
    }

private:
    Stage& _stage;
    BrickGenerator& _generator;
};

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-4f)
{
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class FieldTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        _world = std::make_unique<PlayfieldWorld>();
        GameObject& root = _world->engine->SceneRoot();
        GameObject& game = *_world->game;
        GameObject& field = game.CreateChild("Field");
        _stage = &FieldScene::BuildStage(field);
        _generator = &FieldScene::BuildGenerator(field);
        _stage->Initialize();
        _generator->Initialize();
        // Without this registration RunFrame would not step the stage and generator, and their
        // animations would stand still in the tests below.
        _world->engine->AddFrameTick(root.CreateChild("Driver").AddComponent<FieldDriver>(*_stage, *_generator));

        _stage->Reset();
        // Reset comes first and the width second; tests that start a new game midway repeat the
        // pair in this order before they use the line pieces.
        _stage->SetStageWidth(18);
        _generator->Reset();
    }

    void TearDown() override
    {
        // PowerModeBreaksIntoNineBySixPieces writes this setting to the store; it is put back so
        // that the next test breaks bricks into the normal 24 pieces.
        PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActivePowerMode, 0);
        _world.reset();
        Log::SetEcho(true);
    }

    // Frames of 1/60 s real time (1.25 times that in game time).
    void Frames(int count)
    {
        for (int i = 0; i < count; ++i)
            _world->engine->RunFrame(1.0f / 60.0f);
    }

    // Opens turn `turn` and lets its animation finish; true once the end callback ran once.
    bool PlayTurn(int turn, bool* gameOverAtEnd = nullptr)
    {
        // The new row takes its durability from the current turn, so the turn is set before
        // SetNewTurn.
        InGameController::_CurrentTurn(turn);
        int calls = 0;
        // The callback writes into this function's locals, so it must run within the frames below.
        // 45 frames are 0.75 s, or 0.75 * 1.25 = 0.94 s of game time.
        _generator->SetNewTurn([&] {
            ++calls;
            if (gameOverAtEnd)
                *gameOverAtEnd = _generator->_IsGameOver;
        });
        Frames(45);
        return calls == 1 && !_generator->IsNewTurnRunning();
    }

    // Puts a resting brick into a cell without the row animation. Initialize leaves a brick
    // unscaled and its collider off, so both are set by hand; the list entry and the destroy
    // callback let the generator take the brick over when it breaks.
    Brick& PlaceBrick(int column, int row, int hp)
    {
        Brick* brick = ObjectPoolHolder::GetObject<Brick>(*_generator->_transform);
        brick->Initialize(column, row, hp, [this](Brick& b, Vector3 p) { _generator->Callback_Destroyed(b, p); });
        brick->SetScale({ 2.9f, 1.9f, 0.9f });
        brick->_transform->localPosition(BrickGenerator::CellPosition(column, row));
        brick->gameObject().SetActive(true);
        brick->_collider->enabled(true);
        _generator->_brick_List.push_back(brick);
        return *brick;
    }

    Ball& TakeBall(int power)
    {
        Ball* ball = ObjectPoolHolder::GetObject<Ball>(*_generator->_transform);
        ball->Initialize(InGameController::_BallRadius());
        ball->_power = power;
        return *ball;
    }

    static std::size_t Standby(std::type_index type) { return ObjectPoolHolder::StandbyCount(type); }

    std::unique_ptr<PlayfieldWorld> _world;
    Stage* _stage = nullptr;
    BrickGenerator* _generator = nullptr;
};

} // namespace

TEST_F(FieldTest, FirstTurnMakesOneOrTwoBricksOfDurabilityOneAndOnePickUpElsewhere)
{
    // The row size varies from game to game; over 24 games both sizes, one and two bricks, must
    // turn up, so this set ends with two entries.
    std::set<std::size_t> rowSizes;
    for (int game = 0; game < 24; ++game) {
        SCOPED_TRACE(game);
        // Clears the last game's row, which would otherwise be counted with the new one.
        _generator->Reset();
        ASSERT_TRUE(PlayTurn(1));
        const auto& bricks = _generator->_brick_List;
        ASSERT_GE(bricks.size(), 1u);
        ASSERT_LE(bricks.size(), 2u);
        rowSizes.insert(bricks.size());
        std::set<int> columns;
        for (const Brick* brick : bricks) {
            EXPECT_EQ(brick->_HP(), 1);
            EXPECT_EQ(brick->_locationY(), 7);
            columns.insert(brick->_locationX());
            ExpectNear(brick->_transform->localPosition(), BrickGenerator::CellPosition(brick->_locationX(), 7));
            ExpectNear(brick->_transform_Model->localScale(), { 2.9f, 1.9f, 0.9f });
            EXPECT_TRUE(brick->_collider->enabled());
        }
        EXPECT_EQ(columns.size(), bricks.size());
        ASSERT_EQ(_generator->_pickUp_List.size(), 1u);
        const BallPickUp& pickUp = *_generator->_pickUp_List.front();
        EXPECT_EQ(pickUp._locationY(), 7);
        EXPECT_EQ(columns.count(pickUp._locationX()), 0u);
        EXPECT_TRUE(pickUp._collider->enabled());
        EXPECT_TRUE(pickUp._collider->isTrigger());
        ExpectNear(pickUp._transform->localScale(), { 1, 1, 1 });
    }
    EXPECT_EQ(rowSizes.size(), 2u);
}

TEST_F(FieldTest, ARowReachesTheBottomSevenTurnsLaterAndFlagsGameOverBeforeTheEndCallback)
{
    // A row starts at 7 and sinks by one each further turn: the row of turn 1 stands at 7 - 6 = 1
    // after turn 7 and at 0 after turn 8.
    ASSERT_TRUE(PlayTurn(1));
    for (int turn = 2; turn <= 7; ++turn) {
        // Starts as the opposite of the expected value, so a callback that never wrote it would
        // fail the check.
        bool gameOver = true;
        ASSERT_TRUE(PlayTurn(turn, &gameOver));
        EXPECT_FALSE(gameOver) << turn;
    }
    bool gameOver = false;
    ASSERT_TRUE(PlayTurn(8, &gameOver));
    EXPECT_TRUE(gameOver);
    const auto& bricks = _generator->_brick_List;
    EXPECT_TRUE(std::any_of(bricks.begin(), bricks.end(), [](const Brick* b) { return b->_locationY() == 0; }));
    // Every row carries the number of the turn that made it: turn t rests in row t - 1 now.
    for (const Brick* brick : bricks)
        EXPECT_EQ(brick->_HP(), brick->_locationY() + 1);
}

TEST_F(FieldTest, PowerToSpareBreaksTheBrickAndCarriesTheRestToTheNextOne)
{
    InGameController::_CurrentTurn(9);
    // The three durabilities stand below, at and above the power of 4: 4 against 1 breaks the
    // brick and flies on with 3, 4 against 4 breaks it and keeps its power, 4 against 6 leaves 2.
    // DealDamage answers false when the ball goes straight on and true otherwise.
    Brick& weak = PlaceBrick(1, 3, 1);
    Brick& even = PlaceBrick(2, 3, 4);
    Brick& strong = PlaceBrick(3, 3, 6);

    Ball& ball = TakeBall(4);
    const Vector2 before { 3, 4 };
    EXPECT_FALSE(weak.DealDamage(ball._power, {}, { -4.5f, 6, 0 }, ball, before));
    EXPECT_EQ(ball._power, 3);
    EXPECT_FALSE(weak._renderer_Model->enabled());
    EXPECT_FALSE(weak._textmesh->enabled());
    // A second ball in the same step finds it broken and goes straight on.
    Ball& second = TakeBall(2);
    EXPECT_FALSE(weak.DealDamage(second._power, {}, { -4.5f, 6, 0 }, second, before));
    EXPECT_EQ(second._power, 2);

    Ball& full = TakeBall(4);
    EXPECT_TRUE(even.DealDamage(full._power, {}, { -1.5f, 6, 0 }, full, before));
    EXPECT_EQ(full._power, 4);
    EXPECT_TRUE(strong.DealDamage(full._power, {}, { 1.5f, 6, 0 }, full, before));
    EXPECT_EQ(strong._HP(), 2);
    EXPECT_EQ(strong._textmesh->text(), "2");
    EXPECT_TRUE(strong.IsFlashing());

    const auto& listed = _generator->_brick_List;
    // A broken brick leaves the live list at once but waits in the expired list until the next
    // frame hands it to the pool.
    EXPECT_EQ(listed.size(), 1u);
    EXPECT_EQ(_generator->_brick_Expired_List.size(), 2u);

    const std::size_t piecesBefore = Standby(typeid(BrickBreakEffect));
    Frames(1);
    // Broken bricks are back in the pool; each left four rows of six pieces.
    EXPECT_TRUE(_generator->_brick_Expired_List.empty());
    EXPECT_EQ(weak.gameObject().parent(), &ObjectPoolHolder::_instance->gameObject());
    EXPECT_EQ(_generator->_breakEffect_List.size(), 48u);
    EXPECT_EQ(Standby(typeid(BrickBreakEffect)), piecesBefore - 48);

    // The flash ends after twelve nominal frames and leaves the colour of the new durability.
    Frames(20);
    EXPECT_FALSE(strong.IsFlashing());
    const Color expected = ColorConfigs::GetColor_From_HCL(
        ColorConfigs::GetBrickHue(2, 9), ColorConfigs::GetBrickChroma(2, 9), ColorConfigs::GetBrickLuma(2, 9));
    EXPECT_EQ(strong.ModelColor(), expected);

    // 1.5 s of game time later every piece is back.
    Frames(80);
    // 80 frames are 80 / 60 * 1.25 = 1.67 s of game time, enough for the 1.5 s a piece lives.
    EXPECT_TRUE(_generator->_breakEffect_List.empty());
    EXPECT_EQ(Standby(typeid(BrickBreakEffect)), piecesBefore);
}

TEST_F(FieldTest, PowerModeBreaksIntoNineBySixPieces)
{
    PreferenceStore::Instance().SetInt(PlayerPrefs_Config::ActivePowerMode, 1);
    InGameController::_CurrentTurn(3);
    Brick& brick = PlaceBrick(0, 2, 1);
    Ball& ball = TakeBall(1);
    EXPECT_TRUE(brick.DealDamage(1, {}, { -7.5f, 4, 0 }, ball, {}));
    Frames(1);
    EXPECT_EQ(_generator->_breakEffect_List.size(), 54u);
}

TEST_F(FieldTest, APooledBrickComesBackFresh)
{
    InGameController::_CurrentTurn(5);
    Brick& brick = PlaceBrick(4, 4, 3);
    // Remembered as an address, to show further down that Initialize refills the brick's record
    // instead of making a new one.
    const BrickData* record = brick._data.get();
    Ball& ball = TakeBall(3);
    brick.DealDamage(3, {}, {}, ball, {});
    Frames(1);
    ASSERT_EQ(brick.gameObject().parent(), &ObjectPoolHolder::_instance->gameObject());

    // Take bricks until the same object comes round again.
    Brick* again = nullptr;
    for (int i = 0; i < 100 && again != &brick; ++i)
        again = ObjectPoolHolder::GetObject<Brick>(*_generator->_transform);
    ASSERT_EQ(again, &brick);
    EXPECT_FALSE(brick.gameObject().activeSelf());
    brick.Initialize(2, 8, 5, {});
    EXPECT_EQ(brick._data.get(), record);
    EXPECT_EQ(brick._HP(), 5);
    EXPECT_EQ(brick._locationX(), 2);
    // The collider was on when the brick broke and must be off again, so that nothing hits the
    // brick before it is placed.
    EXPECT_FALSE(brick._collider->enabled());
    EXPECT_TRUE(brick._renderer_Model->enabled());
    EXPECT_FALSE(brick._renderer_Shadow->enabled());
    EXPECT_TRUE(brick._textmesh->enabled());
    EXPECT_EQ(brick._textmesh->text(), "5");
    EXPECT_FALSE(brick.IsFlashing());
    ExpectNear(brick._transform->localPosition(), { 0, 0, 0 });
    ExpectNear(brick._transform_Model->localScale(), { 1, 1, 1 });
    ExpectNear(brick._transform_Shadow->localPosition(), { 0.1f, -0.2f, 0.1f });
}

TEST_F(FieldTest, CollectingAPickUpReturnsItAtOnceAndBurstsIntoTwentyFourPieces)
{
    ASSERT_TRUE(PlayTurn(1));
    BallPickUp* pickUp = _generator->_pickUp_List.front();
    pickUp->GetPickUp(pickUp->_transform->localPosition() + Vector3 { 0, -0.5f, 0 });
    EXPECT_TRUE(_generator->_pickUp_List.empty());
    EXPECT_EQ(pickUp->gameObject().parent(), &ObjectPoolHolder::_instance->gameObject());
    EXPECT_FALSE(pickUp->_collider->enabled());
    // Collected once only.
    pickUp->GetPickUp({});
    // PlayTurn took one pickup from the full pool and the first call gave it back; a second return
    // would make this one more than the prefill.
    EXPECT_EQ(Standby(typeid(BallPickUp)), ObjectPoolHolder::kPrefillPickUps);
    Frames(1);
    EXPECT_EQ(_generator->_breakEffect_List.size(), 24u);
    Frames(90);
    EXPECT_TRUE(_generator->_breakEffect_List.empty());
}

TEST_F(FieldTest, BottomPickUpsAreThoseInRowOneOrLower)
{
    for (int turn = 1; turn <= 7; ++turn)
        ASSERT_TRUE(PlayTurn(turn));
    // The two null entries show that the method empties the list it is given before filling it.
    std::vector<BallPickUp*> bottom { nullptr, nullptr };
    _generator->GetBottomPickUp_List(bottom);
    ASSERT_EQ(bottom.size(), 1u);
    // After turn 7 the first turn's pickup has sunk from row 7 to 7 - 6 = 1; those of later turns
    // stand higher.
    EXPECT_EQ(bottom.front()->_locationY(), 1);
    EXPECT_EQ(bottom.front(), _generator->_pickUp_List.front());
}

TEST_F(FieldTest, ResumingPlacesSavedRecordsWithoutAnimationAndDamagedOnesNeverReachIt)
{
    GameStatus& status = *InGameController::_instance->_status;
    InGameController::_CurrentTurn(40);
    // Damaged records are refused when the save is loaded, so the generator never sees them.
    for (const auto& damage : { std::function<void(GameStatus&)>([](GameStatus& s) {
                                   s._brickData_List->push_back(std::make_shared<BrickData>(BrickData { 9, 3, 0 }));
                               }),
             std::function<void(GameStatus&)>([](GameStatus& s) { s._brickData_List->push_back(nullptr); }),
             std::function<void(GameStatus&)>([](GameStatus& s) {
                 s._pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { -2, 12 }));
             }) }) {
        // A new status for each damage, so every kind has to be refused by itself: a brick in
        // column 9 with durability 0, a null record, a pickup in column -2.
        GameStatus damaged;
        damage(damaged);
        EXPECT_NE(damaged.ValidationError(), "");
    }
    status._brickData_List->push_back(std::make_shared<BrickData>(BrickData { 3, 5, 17 }));
    status._brickData_List->push_back(std::make_shared<BrickData>(BrickData { 5, 3, 1 }));
    status._pickUpData_List->push_back(std::make_shared<PickUpData>(PickUpData { 0, 8 }));
    ASSERT_EQ(status.ValidationError(), "");

    _generator->Continue();
    const auto& bricks = _generator->_brick_List;
    ASSERT_EQ(bricks.size(), 2u);
    EXPECT_EQ(bricks[0]->_HP(), 17);
    // Cells are 3 wide and 2 high: column 3 gives -7.5 + 3 * 3 = 1.5 and row 5 gives 1 + 5 * 2 =
    // 11.
    ExpectNear(bricks[0]->_transform->localPosition(), { 1.5f, 11, 0 });
    ExpectNear(bricks[0]->_transform_Model->localScale(), { 2.9f, 1.9f, 0.9f });
    EXPECT_TRUE(bricks[0]->_collider->enabled());
    EXPECT_EQ(bricks[1]->_locationX(), 5);
    EXPECT_EQ(bricks[1]->_HP(), 1);
    ASSERT_EQ(_generator->_pickUp_List.size(), 1u);
    EXPECT_EQ(_generator->_pickUp_List[0]->_locationX(), 0);
    EXPECT_EQ(_generator->_pickUp_List[0]->_locationY(), 8);
    EXPECT_FALSE(_generator->_IsGameOver);

    _generator->Reset();
    // A saved brick in row 0 has already reached the bottom, so resuming must flag the game over
    // without a turn being played.
    status._brickData_List->push_back(std::make_shared<BrickData>(BrickData { 0, 0, 2 }));
    _generator->Continue();
    EXPECT_TRUE(_generator->_IsGameOver);
}

TEST_F(FieldTest, DarkModeTurnsBrickNumbersToTheBackgroundColour)
{
    InGameController::_CurrentTurn(2);
    Brick& brick = PlaceBrick(0, 1, 2);
    EXPECT_EQ(brick._textmesh->color(), ColorConfigs::_Color_TextWhite);
    ColorConfigs::SetDarkMode(true);
    // Bricks read the setting from the user data; here it stays light, so the colours change
    // through the palette alone.
    _generator->SetDarkMode();
    // Read while the dark palette is active. Durability 2 on turn 2 gives ratio 1 / 1 = 1, the Max
    // end, whose dark luma is 0.8.
    const Color dark = ColorConfigs::GetColor_From_HCL(
        ColorConfigs::GetBrickHue(2, 2), ColorConfigs::GetBrickChroma(2, 2), ColorConfigs::GetBrickLuma(2, 2));
    EXPECT_EQ(brick.ModelColor(), dark);
    // The palette is static and this fixture's TearDown does not switch it back, so it is done
    // here.
    ColorConfigs::SetDarkMode(false);
}

TEST_F(FieldTest, StageLaysOutWallsLinesAndFortyOnePiecesPerLine)
{
    // At height 9 the stage's origin is the middle of an 18 high field, so its local -9 to 9 is 0
    // to 18 in the field.
    ExpectNear(_stage->_transform->localPosition(), { 0, 9, 0 });
    // A wall 36 wide centred at -27 has its inner face at -27 + 18 = -9, the edge of a field 18
    // wide.
    ExpectNear(_stage->_wall_Left->localPosition(), { -27, 0, 0 });
    ExpectNear(_stage->_wall_Right->localPosition(), { 27, 0, 0 });
    ExpectNear(_stage->_wall_Top->localPosition(), { 0, 27, 0 });
    ExpectNear(_stage->_wall_Left->localScale(), { 36, 36, 36 });
    // The line lies just outside the field: 9 + 0.225 / 2 = 9.1125.
    ExpectNear(_stage->_renderer_Line_Top->transform().localPosition(), { 0, 9.1125f, 0 });
    ExpectNear(_stage->_renderer_Line_Bottom->transform().localPosition(), { 0, -9.1125f, 0 });
    ExpectNear(_stage->_renderer_Line_Top->transform().localScale(), { 18, 0.225f, 0 });
    EXPECT_FALSE(_stage->_wall_Bottom->gameObject().activeSelf());

    ASSERT_EQ(_stage->_breakEffect_Top_List.size(), 41u);
    ASSERT_EQ(_stage->_breakEffect_Bottom_List.size(), 41u);
    for (std::size_t i = 0; i < 41; ++i) {
        const Vector3 top = _stage->_breakEffect_Top_List[i]->_transform->localPosition();
        const Vector3 bottom = _stage->_breakEffect_Bottom_List[i]->_transform->localPosition();
        EXPECT_NEAR(top.x, bottom.x, 1e-5f);
        EXPECT_FALSE(_stage->_breakEffect_Top_List[i]->gameObject().activeSelf());
    }
    // Pieces are 0.45 wide, so the first centre is -9 + 0.225 = -8.775 and the last -8.775 + 40 *
    // 0.45 = 9.225; forty fill the width of 18 and the last one lies beyond it.
    EXPECT_NEAR(_stage->_breakEffect_Bottom_List.front()->_transform->localPosition().x, -8.775f, 1e-4f);
    EXPECT_NEAR(_stage->_breakEffect_Bottom_List.back()->_transform->localPosition().x, 9.225f, 1e-4f);
    ExpectNear(_stage->_breakEffect_Top_List[0]->_transform_Model->localScale(), { 0.45f, 0.225f, 0.225f });
}

TEST_F(FieldTest, LinesShatterAndRebuildOnce)
{
    _stage->Direct_CreateLine();
    EXPECT_FALSE(_stage->IsEffectRunning());
    EXPECT_TRUE(_stage->_renderer_Line_Top->enabled());

    const std::size_t standby = Standby(typeid(BrickBreakEffect));
    _stage->Direct_BreakLine();
    EXPECT_FALSE(_stage->_renderer_Line_Top->enabled());
    EXPECT_TRUE(_stage->_breakEffect_Top_List[20]->gameObject().activeSelf());
    Frames(10);
    // Falling under gravity.
    EXPECT_LT(_stage->_breakEffect_Bottom_List[20]->_transform->localPosition().y, -9.2f);
    Frames(80);
    EXPECT_TRUE(_stage->_breakEffect_Top_List.empty());
    // The pieces were outside the pool when standby was counted, so handing back both lines adds 2
    // * 41 = 82.
    EXPECT_EQ(Standby(typeid(BrickBreakEffect)), standby + 82);

    _stage->Reset();
    _stage->SetStageWidth(18);
    _stage->Direct_CreateLine();
    // A second call while the first is rebuilding must not add pieces or keep the effect from
    // ending; 41 are counted below.
    _stage->Direct_CreateLine();
    EXPECT_TRUE(_stage->IsEffectRunning());
    EXPECT_LT(_stage->_breakEffect_Top_List[20]->_transform->localPosition().y, 9.1125f - 4);
    Frames(90);
    EXPECT_FALSE(_stage->IsEffectRunning());
    EXPECT_TRUE(_stage->_renderer_Line_Top->enabled());
    EXPECT_TRUE(_stage->_renderer_Line_Bottom->enabled());
    ASSERT_EQ(_stage->_breakEffect_Top_List.size(), 41u);
    for (const BrickBreakEffect* piece : _stage->_breakEffect_Top_List) {
        EXPECT_FALSE(piece->gameObject().activeSelf());
        EXPECT_NEAR(piece->_transform->localPosition().y, 9.1125f, 1e-4f);
        ExpectNear(piece->_transform->localScale(), { 1, 1, 1 });
    }
}

TEST_F(FieldTest, ANewGameDuringTheShatteringKeepsTheNewPieces)
{
    _stage->Direct_BreakLine();
    // 30 frames are 0.625 s of game time, well inside the shattering, so Reset cuts it short.
    Frames(30);
    _stage->Reset();
    _stage->SetStageWidth(18);
    const std::vector<BrickBreakEffect*> fresh = _stage->_breakEffect_Top_List;
    // Together that makes 130 frames, 2.7 s of game time, so the moment when the old shattering
    // would have ended has passed.
    Frames(100);
    // The old shattering must not hand the new pieces back when its time is up.
    EXPECT_EQ(_stage->_breakEffect_Top_List, fresh);
    for (BrickBreakEffect* piece : fresh)
        EXPECT_NE(piece->gameObject().parent(), &ObjectPoolHolder::_instance->gameObject());
    _stage->Direct_CreateLine();
    Frames(90);
    EXPECT_TRUE(_stage->_renderer_Line_Top->enabled());
}
