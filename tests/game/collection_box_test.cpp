/*
 * Drives the collector boxes through real scenes: a coin, obstacle piece or pick-up is placed on a
 * box, the world is ticked, and the test reads what followed in the counters, the run's state, the
 * carrier's speed, the slider and the sounds. The counters and the booster flag are static members
 * of ScoreManager and GameManager, so they are shared by whatever scene is alive, and the tests
 * expect a new scene to begin with them cleared. Objects may be destroyed during a tick, so ids
 * are taken beforehand and resolved afterwards. Booster tests depend on elapsed time and step to
 * just before and just after a change of phase.
 */
#include <gtest/gtest.h>

#include "tests/game/collection_fixture.h"

namespace fc::test {
namespace {

// Summing the three counters lets a test show that nothing else rose: a red count of 1 with a sum
// of 1 rules out a second colour being credited for the same coin.
int Caught() {
    return ScoreManager::targetReds + ScoreManager::targetYellows + ScoreManager::targetGreens;
}

// Records the carrier's speed at the moment its page is shown.
class SpeedWhenShown final : public Component {
    FC_COMPONENT(SpeedWhenShown)
public:
    Ref<FollowPath> carrier;
    // Stays empty until the page is shown with a live carrier, so a page that never appeared is
    // told apart from a recorded speed of 0.
    std::optional<float> seen;
    void OnShown() override {
        if (FollowPath* c = carrier.get()) seen = c->movementSpeed;
    }
};

TEST(CollectorBox, ColourNameIsTheMaterialNameOfTheObjectsOwnRenderer) {
    World w;
    SceneObject& bare = w.Create("bare");
    EXPECT_EQ(ColourNameOf(bare), "");
    SceneObject& parent = w.Create("parent");
    SceneObject& child = w.Create("child", &parent);
    child.Add<MeshRenderer>().SetMaterial(std::make_shared<Material>("red_coin"));
    EXPECT_EQ(ColourNameOf(parent), "") << "a child's renderer is not the object's own";
    EXPECT_EQ(ColourNameOf(child), "red_coin");
    // The parent now has a renderer but no material, which must give the same empty name as having
    // no renderer.
    parent.Add<MeshRenderer>();
    EXPECT_EQ(ColourNameOf(parent), "") << "a renderer showing nothing has no name";
}

TEST(CollectorBox, TheBoxesRecordTheirColourNamesAtSceneStart) {
    CollectionScene s;
    EXPECT_EQ(s.red->MyMatName(), "red_coin");
    EXPECT_EQ(s.yellow->MyMatName(), "yellow_coin");
    EXPECT_EQ(s.green->MyMatName(), "green_coin");
}

TEST(CollectorBox, ValidateScoresCountsByCaseSensitiveWordsAndClamps) {
    struct Case {
        const char* fault;
        const char* name;
        int reds, yellows, greens;
    } cases[] = {
        {.fault = "red counts toward red",
         .name = "red_coin",
         .reds = 1,
         .yellows = 0,
         .greens = 0},
        {.fault = "yellow counts toward yellow",
         .name = "mat_yellow",
         .reds = 0,
         .yellows = 1,
         .greens = 0},
        {.fault = "green counts toward green",
         .name = "greenfish",
         .reds = 0,
         .yellows = 0,
         .greens = 1},
        {.fault = "a name with two words counts for both",
         .name = "red_green",
         .reds = 1,
         .yellows = 0,
         .greens = 1},
        {.fault = "the tests are case-sensitive",
         .name = "Red_Coin",
         .reds = 0,
         .yellows = 0,
         .greens = 0},
        {.fault = "a name with no colour word counts for nothing",
         .name = "blue_coin",
         .reds = 0,
         .yellows = 0,
         .greens = 0},
    };
    // A new scene per case starts the counters from zero, so the expected numbers are absolute and
    // don't build on the case before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        CollectionScene s;
        s.red->ValidateScores(c.name);
        EXPECT_EQ(ScoreManager::targetReds, c.reds);
        EXPECT_EQ(ScoreManager::targetYellows, c.yellows);
        EXPECT_EQ(ScoreManager::targetGreens, c.greens);
    }

    CollectionSetup setup;
    // Judging by the expectations below, the targets read red 1, green 0, yellow 2. Three calls
    // with a name holding all three words would give 3, 3 and 3 unclamped; the clamp leaves 1, 0
    // and 2.
    setup.levels = {TestLevel(1, 0, 2), TestLevel(1, 0, 2)};
    CollectionScene s(setup);
    for (int i = 0; i < 3; ++i) s.red->ValidateScores("red_green_yellow");
    EXPECT_EQ(ScoreManager::targetReds, 1) << "clamped to the red target";
    EXPECT_EQ(ScoreManager::targetGreens, 0) << "a target of 0 keeps its counter at 0";
    EXPECT_EQ(ScoreManager::targetYellows, 2);
}

TEST(CollectorBox, ARightColourIsCountedOnceAndGatheredIntoTheBox) {
    CollectionScene s;
    SceneObject& coin = s.PlaceCoin(*s.red, s.coinMats[kRedSlot]);
    // Both ids are read before the tick because the coin and its parent are destroyed in it, after
    // which the coin reference must not be used.
    const ObjectId coinId = coin.id(), rootId = coin.Parent()->id();
    s.Tick(kPhysicsStep);
    EXPECT_EQ(ScoreManager::targetReds, 1);
    // Together with the red count this shows that a single coin raised one counter by one.
    EXPECT_EQ(Caught(), 1);
    EXPECT_EQ(s.world.Resolve(coinId), nullptr) << "the coin is gone at the end of the frame";
    EXPECT_EQ(s.world.Resolve(rootId), nullptr);
    EXPECT_EQ(ClipName(&s.sound.Effect(2)), "s2c0");
    EXPECT_TRUE(s.sound.Effect(2).IsPlaying());
    EXPECT_EQ(s.red->object().FindDescendant("HitEffect")->Get<ParticleEffect>()->PlayCount(), 1);
    EXPECT_FALSE(s.gm->gameIsOver);
    // The coin is gathered into this point, so removing the coin and its parent must not take the
    // box's own point along.
    EXPECT_NE(s.world.Resolve(s.red->collectingPoint.id()), nullptr)
        << "the collecting point stays";
}

TEST(CollectorBox, ACoinTouchingTwoBoxesAtOnceIsJudgedByOneOnly) {
    CollectionScene s;
    // A big coin between the red and the yellow box touches both in the same step. The first box
    // to judge it switches its collider off, so the other never sees it.
    const Vec3 between = (s.red->object().WorldPosition() + s.yellow->object().WorldPosition()) / 2;
    SceneObject& root = s.world.Create("Coin");
    root.SetWorldPosition(between);
    // The collider, tag and material sit on a child of the root, the same parent and body
    // arrangement that the other coin tests rely on when they check that the parent is removed.
    SceneObject& coin = s.world.Create("CoinBody", &root);
    coin.tag = "Coin";
    coin.Add<SphereCollider>().radius = 0.8f;
    coin.Add<MeshRenderer>().SetMaterial(s.coinMats[kRedSlot]);
    // Several steps are run so that a second box would still have the chance to judge the coin
    // after the first one has.
    s.world.Tick(kPhysicsStep * 3);
    const bool caught = ScoreManager::targetReds == 1;
    // Which box comes first is left open. Red first gives caught and no game over, yellow first
    // gives game over and no catch. If both judged it the two values would be true and true, if
    // neither did false and false, and either pair fails here.
    EXPECT_NE(caught, s.gm->gameIsOver) << "exactly one of the two boxes may judge the coin";
    // Covers what the line above would let through: a count of 2 makes caught false, which
    // together with a game over would look like a single judgement.
    EXPECT_LE(ScoreManager::targetReds, 1);
}

TEST(CollectorBox, AWrongColourStopsTheCarrierBeforeTheFailPageAndFailsTheRun) {
    CollectionScene s;
    // A speed other than 0 is needed, or the later checks for 0 would pass without the carrier
    // having been stopped.
    s.carrier->movementSpeed = 12;
    // The final speed can't show the order of events, so the probe sits on the fail page and
    // samples the speed at the moment of showing. A carrier stopped after the page appeared would
    // be recorded as 12.
    auto& probe = s.failPage->Add<SpeedWhenShown>();
    probe.carrier = s.carrier;
    SceneObject& coin = s.PlaceCoin(*s.red, s.coinMats[kYellowSlot]);
    const ObjectId coinId = coin.id(), rootId = coin.Parent()->id();
    s.Tick(kPhysicsStep);
    ASSERT_TRUE(probe.seen.has_value()) << "the fail page must be shown";
    EXPECT_EQ(*probe.seen, 0) << "the carrier must be stopped before the fail page shows";
    EXPECT_EQ(s.carrier->movementSpeed, 0);
    EXPECT_TRUE(s.gm->gameIsOver);
    EXPECT_EQ(Caught(), 0) << "a wrong colour counts for nothing";
    EXPECT_EQ(s.world.Resolve(rootId), nullptr) << "the coin's parent is removed";
    EXPECT_EQ(s.world.Resolve(coinId), nullptr);
    EXPECT_EQ(ClipName(&s.sound.Effect(2)), "s2c1");
}

TEST(CollectorBox, AnObstaclePieceOfTheBoxColourIsSmashedAndRemovedAfterOneAndAHalfSeconds) {
    CollectionScene s;
    SceneObject& gem = s.PlaceObstacleGem(*s.green, s.coinMats[kGreenSlot]);
    // Unlike a coin, whose parent goes with it, the piece is removed alone. Both ids are kept so
    // that the two fates can be checked separately.
    const ObjectId gemId = gem.id(), blockId = gem.Parent()->id();
    s.Tick(kPhysicsStep);
    EXPECT_EQ(ScoreManager::targetGreens, 1);
    // The piece outlives its catch by a while, so its collider has to go off at once or it could
    // be judged again. The delay is also why the reference is still valid here.
    EXPECT_FALSE(gem.Get<SphereCollider>()->enabled());
    for (MeshRenderer* r : gem.GetAllInChildren<MeshRenderer>(true))
        EXPECT_FALSE(r->enabled()) << r->object().name << ": the piece's meshes are hidden";
    EXPECT_TRUE(gem.Get<ParticleEffect>()->IsPlaying()) << "the piece shows its own particles";
    EXPECT_EQ(ClipName(&s.sound.Effect(2)), "s2c3");

    // The two runs bracket the removal at 1.5 s: one stops shortly before it and the next carries
    // the clock past it.
    s.Run(1.4f);
    EXPECT_NE(s.world.Resolve(gemId), nullptr) << "still there as particles at 1.4 s";
    s.Run(0.2f);
    EXPECT_EQ(s.world.Resolve(gemId), nullptr) << "removed by 1.6 s";
    SceneObject* block = s.world.Resolve(blockId);
    ASSERT_NE(block, nullptr) << "the block holding it is not the piece";
    EXPECT_TRUE(block->Get<MeshRenderer>()->enabled());
}

TEST(CollectorBox, AnObstaclePieceOfAnotherColourFailsTheRun) {
    CollectionScene s;
    // The same piece as in the test above but in red on the green box, so colour alone decides
    // between a smash and a failed run.
    s.PlaceObstacleGem(*s.green, s.coinMats[kRedSlot]);
    s.Tick(kPhysicsStep);
    EXPECT_TRUE(s.gm->gameIsOver);
    EXPECT_TRUE(s.failPage->ActiveSelf());
    EXPECT_EQ(Caught(), 0);
}

TEST(CollectorBox, APickUpStartsTheBoosterAndOneDuringTheBoosterIsUsedUp) {
    CollectionScene s;
    // Chosen for easy numbers: the booster multiplies by 1.7, so 10 becomes 17, and a second
    // booster stacked on top would show as 28.9.
    s.carrier->movementSpeed = 10;
    const ObjectId firstRoot = s.PlacePickup(*s.yellow).Parent()->id();
    s.Tick(kPhysicsStep);
    EXPECT_TRUE(GameManager::boosterOn);
    EXPECT_FLOAT_EQ(s.carrier->movementSpeed, 17);
    EXPECT_EQ(s.world.Resolve(firstRoot), nullptr) << "the pick-up's parent is removed";
    EXPECT_EQ(ClipName(&s.sound.Effect(2)), "s2c2");
    // Taken while the first booster's ending is pending. A second pick-up that scheduled its own
    // ending would raise this number even if the speed stayed right.
    const int sequences = s.world.RunningSequenceCount();

    s.Run(1.0f);
    const ObjectId secondRoot = s.PlacePickup(*s.red).Parent()->id();
    s.Tick(kPhysicsStep);
    EXPECT_EQ(s.world.Resolve(secondRoot), nullptr) << "used up all the same";
    EXPECT_FLOAT_EQ(s.carrier->movementSpeed, 17) << "a second booster must not stack";
    EXPECT_EQ(s.world.RunningSequenceCount(), sequences) << "no second ending";
}

TEST(CollectorBox, TheBoosterRunsSixSecondsFastThenHalfASecondBackwardsThenASecondHeld) {
    CollectionScene s;
    // Not the level's speed (20): the end must restore the level's, not the one found here.
    s.carrier->movementSpeed = 12;
    s.Run(1.1f);  // the skins are captured
    // Drags the group away from its starting place, because the later check that the booster moves
    // it back would prove nothing on a group that never left. The assertion after the drag guards
    // that precondition.
    s.Press(500);
    s.MoveTo(700);
    s.Release(700);
    ASSERT_GT(s.GroupX(), 0.5f);
    // This coin exists before the booster starts and newCoin appears during it, so repainting the
    // track and painting fresh coins are tested apart.
    CoinBehaviour& oldCoin = s.TrackCoin();
    SceneObject& obstacle = s.world.Create("ObstacleRow");
    obstacle.tag = "Obstacle";
    const ObjectId obstacleId = obstacle.id();
    s.Tick();

    s.yellow->ActivateBooster();
    EXPECT_TRUE(GameManager::boosterOn);
    EXPECT_FALSE(s.slider->sliderActive);
    EXPECT_FLOAT_EQ(s.carrier->movementSpeed, 12 * 1.7f);
    EXPECT_EQ(s.slider->object().localPosition().x, s.slider->OrgPos().x) << "back to the start";
    for (CollectorBox* b : {s.red, s.yellow, s.green})
        EXPECT_EQ(b->MyMatName(), "yellow_coin") << "every box wears the booster skin";
    EXPECT_EQ(oldCoin._coin->Get<MeshRenderer>()->material(), s.coinMats[kYellowSlot])
        << "coins on the track take the booster slot";
    // Destruction takes effect at the end of a frame, so the obstacle is looked up after one more
    // tick.
    s.Tick();
    EXPECT_EQ(s.world.Resolve(obstacleId), nullptr) << "obstacles are cleared";

    // During the boost every coin painted with the booster slot is a right catch in any box,
    // counted toward the colour its material names.
    s.PlaceCoin(*s.red, s.coinMats[kYellowSlot]);
    s.Tick(kPhysicsStep);
    EXPECT_FALSE(s.gm->gameIsOver);
    EXPECT_EQ(ScoreManager::targetYellows, 1);
    CoinBehaviour& newCoin = s.TrackCoin();
    const ObjectId newCoinId = newCoin.objectId();
    s.Tick();
    EXPECT_EQ(newCoin._coin->Get<MeshRenderer>()->material(), s.coinMats[kYellowSlot]);

    s.Run(5.8f);  // about 5.85 s into the booster
    EXPECT_TRUE(GameManager::boosterOn);
    EXPECT_FLOAT_EQ(s.carrier->movementSpeed, 12 * 1.7f);
    s.Run(0.2f);  // 6.05 s
    EXPECT_FALSE(GameManager::boosterOn);
    // The recoil is taken from the boosted speed: 12 * 1.7 = 20.4, and half of that backwards is
    // -10.2.
    EXPECT_FLOAT_EQ(s.carrier->movementSpeed, 12 * 1.7f * -0.5f) << "backwards, half speed";
    EXPECT_FALSE(s.slider->sliderActive);
    s.Run(0.3f);  // 6.35 s
    EXPECT_FLOAT_EQ(s.carrier->movementSpeed, 12 * 1.7f * -0.5f);
    s.Run(0.2f);  // 6.55 s
    // Compared exactly because the speed must be set from the level. Undoing the factors would
    // lead back to 12, the speed found at the start.
    EXPECT_EQ(s.carrier->movementSpeed, 20.0f) << "exactly the level's speed";
    EXPECT_EQ(s.red->MyMatName(), "red_coin") << "own skins back";
    EXPECT_EQ(s.green->MyMatName(), "green_coin");
    EXPECT_EQ(s.red->object().FindChild("Body")->Get<MeshRenderer>()->material(),
              s.boxMats[kRedSlot]);
    EXPECT_FLOAT_EQ(s.spawner->aheadOfPlayer, 70);
    s.Tick();
    EXPECT_EQ(s.world.Resolve(newCoinId), nullptr) << "the track is cleared of coins";
    EXPECT_FALSE(s.slider->sliderActive) << "still held for a second";
    // The hold lasts from 6.5 s to 7.5 s, so 7.4 s must still find the slider locked and 7.6 s
    // must find it free.
    s.Run(0.8f);  // 7.4 s
    EXPECT_FALSE(s.slider->sliderActive);
    s.Run(0.2f);  // 7.6 s
    EXPECT_TRUE(s.slider->sliderActive);
}

TEST(CollectorBox, ANewBoosterDuringTheOldOnesEndingLetsBothEndingsRun) {
    CollectionScene s;
    s.carrier->movementSpeed = 10;
    s.Run(1.1f);
    s.green->ActivateBooster();
    // Lands between 6.0 s, where the boosted phase ends, and 6.5 s, where the recoil ends. The
    // flag is already off there, which is what allows a new booster to start.
    s.Run(6.2f);  // recoil of the first
    ASSERT_FALSE(GameManager::boosterOn);
    s.PlacePickup(*s.green);
    s.Tick(kPhysicsStep);
    EXPECT_TRUE(GameManager::boosterOn) << "a pick-up after the boosted phase starts a new one";
    // The second booster needs 7.5 s from its start, so 8 s covers its whole course as well as
    // what remained of the first. It began at the recoil speed of -8.5, so an ending that restored
    // the speed it had found would not arrive at 20.
    s.Run(8.0f);
    EXPECT_FALSE(GameManager::boosterOn);
    EXPECT_TRUE(s.slider->sliderActive);
    EXPECT_EQ(s.carrier->movementSpeed, 20.0f);
}

TEST(CollectorBox, MissingSoundManagerAndHitEffectsAreSkipped) {
    CollectionSetup setup;
    setup.sound = false;
    setup.hitEffects = false;
    CollectionScene s(setup);
    s.PlaceCoin(*s.red, s.coinMats[kRedSlot]);
    s.Tick(kPhysicsStep);
    EXPECT_EQ(ScoreManager::targetReds, 1);
    s.PlacePickup(*s.green);
    s.Tick(kPhysicsStep);
    EXPECT_TRUE(GameManager::boosterOn);
    // Runs beyond the 7.5 s of a full booster, so its ending is also exercised without sound or
    // effects, and the boxes have their own skins back for the last coin.
    s.Run(8.0f);
    EXPECT_TRUE(s.slider->sliderActive);
    // The wrong coin comes last because it ends the run.
    s.PlaceCoin(*s.yellow, s.coinMats[kRedSlot]);
    s.Tick(kPhysicsStep);
    EXPECT_TRUE(s.gm->gameIsOver);
}

TEST(CollectorBox, UntaggedObjectsAreIgnored) {
    CollectionScene s;
    SceneObject& thing = s.world.Create("Rock");
    thing.SetWorldPosition(s.red->object().WorldPosition());
    thing.Add<SphereCollider>().radius = 0.3f;
    // Yellow on the red box would fail the run if the object were tagged as a coin, so a run that
    // goes on shows that the tag is what keeps it out.
    thing.Add<MeshRenderer>().SetMaterial(s.coinMats[kYellowSlot]);
    s.Tick(kPhysicsStep);
    EXPECT_FALSE(s.gm->gameIsOver);
    EXPECT_EQ(Caught(), 0);
    EXPECT_NE(s.world.Resolve(thing.id()), nullptr);
}

}  // namespace
}  // namespace fc::test
