// Look-ups of a type others derive from read a list the world keeps: it must follow
// registrations and removals and keep creation order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace fc::test {
namespace {

class Shape : public Component {
public:
    std::string label;
};
class Round final : public Shape {
    FC_COMPONENT(Round)
};
class Square final : public Shape {
    FC_COMPONENT(Square)
};

std::vector<std::string> Labels(const World& w) {
    std::vector<std::string> out;
    for (Shape* s : w.FindAll<Shape>()) out.push_back(s->label);
    return out;
}

TEST(KindIndex, FollowsRegistrationsAndRemovalsInCreationOrder) {
    World world;
    world.RegisterScene(1, "Game", [](World&) {});
    world.LoadSceneNow(1);
    auto add = [&](bool round, const char* label) -> SceneObject& {
        SceneObject& o = world.Create(label);
        Shape& s = round ? static_cast<Shape&>(o.Add<Round>()) : o.Add<Square>();
        s.label = label;
        return o;
    };
    add(true, "a");
    SceneObject& b = add(false, "b");
    add(true, "c");
    EXPECT_EQ(Labels(world), (std::vector<std::string>{"a", "b", "c"}));  // the list is made

    // Made after the list: it joins at its place in creation order.
    add(false, "d");
    EXPECT_EQ(Labels(world), (std::vector<std::string>{"a", "b", "c", "d"}));

    // A removal compacts the registries: the list and where it had looked up to shift with it.
    world.Destroy(b);
    add(true, "e");  // made before the removal is applied, not yet looked up
    world.Tick(1.0f / 60);
    add(false, "f");
    EXPECT_EQ(Labels(world), (std::vector<std::string>{"a", "c", "d", "e", "f"}));
    EXPECT_EQ(world.FindFirst<Shape>()->label, "a");
    EXPECT_EQ(world.FindAll<Component>().size(), 5u);
}

}  // namespace
}  // namespace fc::test
