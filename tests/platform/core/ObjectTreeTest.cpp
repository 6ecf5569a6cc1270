/*
 * Checks the helpers that search an object's subtree by name and that show or hide what a
 * reference points to. Both tests share one small tree, in which "target" occurs twice and "deep"
 * sits below an inactive object.
 */
#include <gtest/gtest.h>

#include "platform/core/ObjectTree.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace {

using engine::GameObject;

class Tag : public engine::ComponentOf<Tag> {};

class ObjectTreeTest : public CoreTest {
protected:
    // root -> a -> (target, hidden -> target), b -> target
    void SetUp() override {
        root = runtime.CreateObject("root");
        GameObject* a = GameObject::Create("a", root);
        first = GameObject::Create("target", a);
        GameObject* hidden = GameObject::Create("hidden", a);
        hidden->SetActive(false);
        deep = GameObject::Create("deep", hidden);
        GameObject* b = GameObject::Create("b", root);
        GameObject::Create("target", b);
    }
    GameObject* root = nullptr;
    GameObject* first = nullptr;
    GameObject* deep = nullptr;
};

// The root itself can match, and "target" must be the one under a, which is visited before b.
// Finding "deep" shows that inactive parents are searched too.
TEST_F(ObjectTreeTest, FindUnderTakesTheFirstMatchDepthFirstShownOrNot) {
    struct Case {
        const char* name;
        GameObject* expected;
    };
    const Case cases[] = {{"root", root}, {"target", first}, {"deep", deep}, {"nowhere", nullptr}};
    for (const Case& c : cases) {
        EXPECT_EQ(engine::FindUnder(root, c.name), c.expected) << c.name;
        EXPECT_EQ(engine::FindUnder(*root, c.name), c.expected) << c.name;
    }
    EXPECT_EQ(engine::FindUnder(nullptr, "root"), nullptr);
    EXPECT_EQ(engine::FindUnder(first, "root"), nullptr) << "only under its root";
}

// ActiveSelf reads the object's own flag, so deep counts as shown again although its parent stays
// inactive. The last two calls need only return without touching anything.
TEST_F(ObjectTreeTest, SetShownHidesAnObjectOrAComponentsObjectAndSkipsEmptyReferences) {
    engine::Ref<GameObject> object(first);
    engine::SetShown(object, false);
    EXPECT_FALSE(first->ActiveSelf());
    engine::Ref<Tag> tag(deep->AddComponent<Tag>());
    engine::SetShown(tag, false);
    EXPECT_FALSE(deep->ActiveSelf());
    engine::SetShown(tag, true);
    EXPECT_TRUE(deep->ActiveSelf());
    engine::SetShown(engine::Ref<GameObject>(), true);
    engine::SetShown(engine::Ref<Tag>(), true);
}

}  // namespace
