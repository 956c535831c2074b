// The world's index of tags: finds by tag answer from it, so it must follow every way a tag
// or an object changes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/world.h"

namespace fc::test {
namespace {

std::vector<std::string> NamesTagged(const World& w, std::string_view tag) {
    std::vector<std::string> out;
    for (SceneObject* o : w.FindAllWithTag(tag)) out.push_back(o->name);
    return out;
}

TEST(TagIndex, FollowsTagChangesRemovalsAndClonesInCreationOrder) {
    World world;
    world.RegisterScene(1, "Game", [](World&) {});
    world.LoadSceneNow(1);
    SceneObject& a = world.Create("a");
    SceneObject& b = world.Create("b");
    SceneObject& c = world.Create("c");
    // Tagged out of creation order: finds still list in creation order.
    c.tag = "Coin";
    a.tag = "Coin";
    b.tag = "Coin";
    EXPECT_EQ(NamesTagged(world, "Coin"), (std::vector<std::string>{"a", "b", "c"}));

    // A tag changed away is no longer found under the old one.
    b.tag = "Enemy";
    EXPECT_EQ(NamesTagged(world, "Coin"), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(world.FindWithTag("Enemy"), &b);

    // A template is never found; its clone is, after the objects made before it.
    SceneObject& tmpl = world.CreateTemplate("t");
    tmpl.tag = "Coin";
    world.Clone(tmpl).name = "copy";
    EXPECT_EQ(NamesTagged(world, "Coin"), (std::vector<std::string>{"a", "c", "copy"}));

    // Hidden objects stay in the index but are not found; freed ones leave it.
    a.SetActive(false);
    EXPECT_EQ(world.FindWithTag("Coin"), &c);
    EXPECT_EQ(world.TaggedObjects("Coin").size(), 3u);
    world.Destroy(c);
    world.Tick(1.0f / 60);
    EXPECT_EQ(NamesTagged(world, "Coin"), (std::vector<std::string>{"copy"}));
    EXPECT_EQ(world.TaggedObjects("Coin").size(), 2u) << "the hidden one and the copy";

    // "Untagged" is not indexed but is still found; tagging back takes an object out of it.
    SceneObject& plain = world.Create("plain");
    EXPECT_EQ(world.FindWithTag("Untagged"), &plain);
    b.tag = "Untagged";
    EXPECT_EQ(NamesTagged(world, "Untagged"), (std::vector<std::string>{"b", "plain"}));
    EXPECT_EQ(world.FindWithTag("Enemy"), nullptr);
    plain.tag = "Coin";
    EXPECT_EQ(NamesTagged(world, "Untagged"), (std::vector<std::string>{"b"}));
    EXPECT_EQ(NamesTagged(world, "Coin"), (std::vector<std::string>{"copy", "plain"}));
}

}  // namespace
}  // namespace fc::test
