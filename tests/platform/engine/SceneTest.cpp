/*
 * Builds small object trees to check that activity changes notify a component once and that a
 * child's world position is composed from its parent's scale, rotation and position.
 */
#include "platform/scene/GameObject.h"

#include <gtest/gtest.h>

namespace {
struct Counter : Component {
    using Component::Component;
    void OnEnable() override { ++enables; }
    void OnDisable() override { ++disables; }
    int enables = 0;
    int disables = 0;
};
} // namespace

TEST(GameObject, ActivityReachesComponentsBelowOnlyWhenItChanges)
{
    GameObject root("root");
    GameObject& mid = root.CreateChild("mid");
    auto& counter = mid.CreateChild("leaf").AddComponent<Counter>();
    EXPECT_EQ(counter.enables, 1);
    mid.SetActive(false);
    root.SetActive(false); // already inactive below: no second disable
    EXPECT_EQ(counter.disables, 1);
    // mid is on again but root is still off, so the leaf stays inactive and gets no OnEnable until
    // root returns.
    mid.SetActive(true);
    EXPECT_EQ(counter.enables, 1);
    root.SetActive(true);
    EXPECT_EQ(counter.enables, 2);
    EXPECT_EQ(root.Find("leaf"), &counter.gameObject());
}

TEST(Transform, WorldPositionFollowsParentsRotationAndScale)
{
    GameObject root("root");
    root.transform().localPosition({ 10, 0, 1 });
    root.transform().localRotationZ(90);
    root.transform().localScale({ 2, 2, 1 });
    GameObject& child = root.CreateChild("c");
    child.transform().localPosition({ 1, 0, 2 });
    // Scale turns (1, 0) into (2, 0), the 90 degree rotation makes it (0, 2), and the parent's
    // position moves it to (10, 2); z is 2 * 1 + 1 = 3.
    const Vector3 p = child.transform().position();
    EXPECT_NEAR(p.x, 10, 1e-5);
    EXPECT_NEAR(p.y, 2, 1e-5);
    EXPECT_NEAR(p.z, 3, 1e-5);
    // The setter takes a world position, so reading it back must give the origin despite the
    // parent's transform.
    child.transform().position({ 0, 0, 0 });
    EXPECT_NEAR(child.transform().position().x, 0, 1e-5);
    EXPECT_NEAR(child.transform().position().y, 0, 1e-5);
}
