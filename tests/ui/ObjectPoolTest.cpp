/*
 * Checks the two object pools against a real scene. ObjectPoolHolder fills a standby list per
 * component type from its prefabs and keeps a separate reserve; GetObject moves an object under
 * the caller's parent and PutObject brings it back, switched off. When standby runs dry, the
 * reserve is used and then new objects are built. ObjectPool_GUI does the same job for labels with
 * one list. Prefabs must be assigned before Initialize, and the pools are reached through static
 * calls, so the fixture builds a fresh engine and holder for a test.
 */
#include "platform/core/Log.h"
#include "platform/engine/Engine.h"
#include "platform/scene/GameObject.h"
#include "ui/ObjectPoolHolder.h"
#include "ui/ObjectPool_GUI.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <typeindex>
#include <vector>

namespace {

// Stand-ins for the four pooled kinds: the pool only cares about the component type.
struct KindA : Component {
    explicit KindA(GameObject& o)
        : Component(o)
    {
    }
};
struct KindB : Component {
    explicit KindB(GameObject& o)
        : Component(o)
    {
    }
};
struct KindC : Component {
    explicit KindC(GameObject& o)
        : Component(o)
    {
    }
};
struct KindD : Component {
    explicit KindD(GameObject& o)
        : Component(o)
    {
    }
};
// Has no prefab in either pool, so it stands for a request that cannot be met.
struct Unregistered : Component {
    explicit Unregistered(GameObject& o)
        : Component(o)
    {
    }
};
struct Label : Component {
    explicit Label(GameObject& o)
        : Component(o)
    {
    }
};

// The child named Model lets a test tell that an object built later went through the prefab's
// build function and is not just a bare object with the right name.
template <class T> PoolPrefab PrefabOf(const char* name)
{
    return PoolPrefab::Of<T>(name, [](GameObject& o) {
        o.AddComponent<T>();
        o.CreateChild("Model");
    });
}

class ObjectPoolTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Log::SetEcho(false);
        _engine = std::make_unique<Engine>(1.25f);
        GameObject& holder = _engine->SceneRoot().CreateChild("ObjectPoolHolder");
        auto& pool = holder.AddComponent<ObjectPoolHolder>();
        pool._prefab_Ball = PrefabOf<KindA>("Ball");
        pool._prefab_BallPickUp = PrefabOf<KindB>("BallPickUp");
        pool._prefab_Brick = PrefabOf<KindC>("Brick");
        pool._prefab_BrickBreakEffect = PrefabOf<KindD>("BrickBreakEffect");
        // The fill is built from the four prefabs, so they must be in place by now.
        ObjectPoolHolder::Initialize();
        _field = &_engine->SceneRoot().CreateChild("Field");
    }
    void TearDown() override
    {
        // Destroyed while the echo is still off, so anything logged on the way down stays out of
        // the test output.
        _engine.reset();
        Log::SetEcho(true);
    }

    static std::size_t Standby(std::type_index type) { return ObjectPoolHolder::StandbyCount(type); }

    std::unique_ptr<Engine> _engine;
    // Belongs to the engine's scene and must not be used once _engine is reset.
    GameObject* _field = nullptr;
};

} // namespace

TEST_F(ObjectPoolTest, StartUpFillsEveryKind)
{
    const std::size_t balls = ObjectPoolHolder::kPrefillBalls;
    EXPECT_EQ(Standby(typeid(KindA)), balls);
    EXPECT_EQ(Standby(typeid(KindB)), 10u);
    EXPECT_EQ(Standby(typeid(KindC)), 60u);
    EXPECT_EQ(Standby(typeid(KindD)), 300u);
    // The reserve waits apart, built after every fill.
    EXPECT_EQ(ObjectPoolHolder::_instance->gameObject().children().size(),
        balls + 370u + ObjectPoolHolder::kReserveBalls + ObjectPoolHolder::kReserveBreakEffects);
    for (const auto& child : ObjectPoolHolder::_instance->gameObject().children())
        EXPECT_FALSE(child->activeSelf());
}

TEST_F(ObjectPoolTest, HandsOutResetInactiveObjectsUnderTheParent)
{
    KindC* first = ObjectPoolHolder::GetObject<KindC>(_field->transform());
    ASSERT_NE(first, nullptr);
    GameObject& object = first->gameObject();
    // Switched on, moved, scaled and turned, so that the checks after the next take prove a reset
    // and not just untouched defaults.
    object.SetActive(true);
    object.transform().localPosition({ 3, -4, 1 });
    object.transform().localScale({ 2, 0.5f, 7 });
    object.transform().localRotationZ(33);
    ObjectPoolHolder::PutObject<KindC>(object);
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(object.parent(), &ObjectPoolHolder::_instance->gameObject());

    // Take every standby brick until the used one comes round again.
    KindC* again = nullptr;
    // After the return there are 60 standby bricks again, so 60 takes must reach the used one
    // wherever it sits in the list.
    for (std::size_t i = 0; i < 60 && again != first; ++i)
        again = ObjectPoolHolder::GetObject<KindC>(_field->transform());
    ASSERT_EQ(again, first);
    EXPECT_EQ(object.parent(), _field);
    // The object comes out switched off; whoever takes it has to activate it.
    EXPECT_FALSE(object.activeSelf());
    EXPECT_EQ(object.transform().localPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(object.transform().localScale(), Vector3(1, 1, 1));
    EXPECT_FLOAT_EQ(object.transform().localRotationZ(), 0);
}

TEST_F(ObjectPoolTest, ReturningTwiceKeepsOneEntry)
{
    KindB* pickUp = ObjectPoolHolder::GetObject<KindB>(_field->transform());
    ASSERT_NE(pickUp, nullptr);
    EXPECT_EQ(Standby(typeid(KindB)), 9u);
    ObjectPoolHolder::PutObject<KindB>(pickUp->gameObject());
    ObjectPoolHolder::PutObject<KindB>(pickUp->gameObject());
    // The list form must also ignore duplicates, both inside the list and against what is already
    // on standby.
    ObjectPoolHolder::PutObjectList(std::vector<KindB*> { pickUp, pickUp });
    EXPECT_EQ(Standby(typeid(KindB)), 10u);

    // And it is handed out once: ten takes give ten different objects.
    std::set<KindB*> taken;
    for (int i = 0; i < 10; ++i)
        taken.insert(ObjectPoolHolder::GetObject<KindB>(_field->transform()));
    EXPECT_EQ(taken.size(), 10u);
    EXPECT_EQ(Standby(typeid(KindB)), 0u);
}

// Past the standby list come the reserve's objects in the order they were built (as play would
// have built them), then new ones, which the pool keeps.
TEST_F(ObjectPoolTest, ADryPoolHandsOutItsReserveInBuildOrderThenGrowsAndKeepsTheNewObject)
{
    const std::size_t prefilled = ObjectPoolHolder::kPrefillBalls;
    const std::size_t reserved = ObjectPoolHolder::kReserveBalls;
    // Index of the first reserve ball among the holder's children, after the four fills. The
    // pointers are collected before the first take, because taking an object moves it to another
    // parent and shifts the indices.
    const std::size_t filled = prefilled + 10 + 60 + 300;
    std::vector<GameObject*> reserve;
    for (std::size_t i = 0; i < reserved; ++i)
        reserve.push_back(ObjectPoolHolder::_instance->gameObject().children()[filled + i].get());
    std::vector<KindA*> balls;
    // The <= is deliberate: it takes one ball more than standby and reserve hold together, so the
    // last one has to be newly built.
    for (std::size_t i = 0; i <= prefilled + reserved; ++i)
        balls.push_back(ObjectPoolHolder::GetObject<KindA>(_field->transform()));
    for (std::size_t i = 0; i < reserved; ++i)
        ASSERT_EQ(&balls[prefilled + i]->gameObject(), reserve[i]) << i;
    ASSERT_NE(balls.back(), nullptr);
    EXPECT_EQ(std::count(reserve.begin(), reserve.end(), &balls.back()->gameObject()), 0);
    EXPECT_EQ(Standby(typeid(KindA)), 0u);
    EXPECT_EQ(balls.back()->gameObject().name(), "Ball");
    EXPECT_NE(balls.back()->gameObject().Find("Model"), nullptr);
    ObjectPoolHolder::PutObjectList(balls);
    // The extra ball stays in the pool once returned, hence the + 1.
    EXPECT_EQ(Standby(typeid(KindA)), prefilled + reserved + 1);
}

TEST_F(ObjectPoolTest, ReserveTopsUpTheStandbyListWithoutTakingAnything)
{
    std::vector<KindA*> out;
    // Leaves two on standby. Writing i + 2 on the left avoids an unsigned subtraction that could
    // wrap below zero.
    for (std::size_t i = 0; i + 2 < ObjectPoolHolder::kPrefillBalls; ++i)
        out.push_back(ObjectPoolHolder::GetObject<KindA>(_field->transform()));
    ASSERT_EQ(Standby(typeid(KindA)), 2u);
    // The argument is a minimum to have on standby, not a number to add: 2 becomes 5, and asking
    // for 3 afterwards leaves 5.
    ObjectPoolHolder::Reserve<KindA>(5);
    EXPECT_EQ(Standby(typeid(KindA)), 5u);
    ObjectPoolHolder::Reserve<KindA>(3);
    EXPECT_EQ(Standby(typeid(KindA)), 5u);
    for (KindA* taken : out)
        EXPECT_EQ(taken->gameObject().parent(), _field);
    ObjectPoolHolder::Reserve<Unregistered>(4);
    EXPECT_EQ(Standby(typeid(Unregistered)), 0u);
}

TEST_F(ObjectPoolTest, InactiveReturnStaysInactiveAndUnknownKindGivesNothing)
{
    // Returned without ever being activated, unlike the brick above.
    KindD* piece = ObjectPoolHolder::GetObject<KindD>(_field->transform());
    ASSERT_NE(piece, nullptr);
    ObjectPoolHolder::PutObject<KindD>(piece->gameObject());
    EXPECT_FALSE(piece->gameObject().activeSelf());
    EXPECT_EQ(ObjectPoolHolder::GetObject<Unregistered>(_field->transform()), nullptr);
}

TEST_F(ObjectPoolTest, LabelPoolFillsAndReturnsOnce)
{
    GameObject& ui = _engine->SceneRoot().CreateChild("UI");
    auto& labels = ui.AddComponent<ObjectPool_GUI>();
    labels._prefab_UILabel = PrefabOf<Label>("Label");
    ObjectPool_GUI::Initialize();
    EXPECT_EQ(ObjectPool_GUI::_object_List.size(), 30u);

    Label* label = ObjectPool_GUI::GetObject<Label>(_field->transform());
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->gameObject().parent(), _field);
    EXPECT_EQ(ObjectPool_GUI::_object_List.size(), 29u);
    label->gameObject().SetActive(true);
    ObjectPool_GUI::PutObject(label->gameObject());
    // The second return of the same label must not add an entry, or one label could be handed to
    // two users.
    ObjectPool_GUI::PutObject(label->gameObject());
    EXPECT_EQ(ObjectPool_GUI::_object_List.size(), 30u);
    EXPECT_FALSE(label->gameObject().activeSelf());
    EXPECT_EQ(ObjectPool_GUI::GetObject<Unregistered>(_field->transform()), nullptr);
}
