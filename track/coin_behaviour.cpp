#include "track/coin_behaviour.h"

#include "platform/core/log.h"
#include "platform/core/process.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "run/game_manager.h"
#include "track/spawner.h"

namespace fc {

FC_ON_FRESH_LAUNCH([] { CoinBehaviour::state = {}; });

namespace {

// Spawner distance ahead of the carrier beyond which coins are laid in a zigzag.
constexpr float kZigzagAhead = 150.0f;
// Degrees per second the skin turns about its own forward axis.
constexpr float kSpinSpeed = -300.0f;

// Redraws RandInt(0, count) until it differs from `last`. False, with nothing drawn, when no
// such value exists (fewer than two choices): the redraw would never end.
bool DrawOtherThan(int count, int last, int& out) {
    const bool anotherExists = count >= 2 || (count == 1 && last != 0);
    if (!anotherExists) return false;
    do {
        out = RandInt(0, count);
    } while (out == last);
    return true;
}

}  // namespace

float CoinBehaviour::ColumnX(int index) {
    return index >= 0 && index < static_cast<int>(xvals.size()) ? xvals[index] : 0.0f;
}

void CoinBehaviour::OnSceneStart() {
    if (spawnedSofar < totalTobeSpawned) {
        // This coin continues the current group.
        ++spawnedSofar;
    } else {
        // This coin opens a new group: column, colour and size.
        indexx = 1;
        if (RandInt(0, 100) < columnProbability) {
            const int columns = static_cast<int>(xvals.size());
            int drawn = indexx;
            if (DrawOtherThan(columns, lastPosIndex, drawn)) {
                indexx = drawn;
                lastPosIndex = indexx;
            } else {
                log::Error(Cat("CoinBehaviour: ", columns,
                               " column(s) leave no other column to draw; the group stays in "
                               "the middle"));
            }
        }
        log::Error(Cat("columnProbability ", columnProbability, " column indexx ", indexx));

        GameManager* gm = GameManager::Instance.get();
        const int slots = gm ? static_cast<int>(gm->coinMats.size()) : 0;
        int drawn = 0;
        if (DrawOtherThan(slots, lastmatIndex, drawn)) {
            matIndex = drawn;
            lastmatIndex = matIndex;
        } else {
            matIndex = 0;
            log::Error(
                Cat("CoinBehaviour: ", slots,
                    " colour slot(s) leave no other colour to draw; the group takes slot 0"));
        }
        totalTobeSpawned = RandInt(2, 5);
        zigzagCount = 0;
        spawnedSofar = 0;
    }

    // The booster paints the coins that start while it runs; lastmatIndex keeps the drawn slot.
    if (GameManager::boosterOn) matIndex = GameManager::boostColor;

    if (SceneObject* body = _coin.get()) body->SetLocalPosition({ColumnX(indexx), yOffset, 0});
    SetMat(matIndex);

    if (isZigzag) {
        Spawner* spawner = world().FindFirst<Spawner>();
        if (spawner && spawner->aheadOfPlayer > kZigzagAhead) ZigZag();
    }
}

void CoinBehaviour::OnFrame() {
    if (SceneObject* skin = coinSkin.get())
        skin->RotateLocal(Vec3::Forward(), kSpinSpeed * skin->world().Time().deltaTime);
}

void CoinBehaviour::SetMat(int mat) {
    GameManager* gm = GameManager::Instance.get();
    if (!gm || mat < 0 || mat >= static_cast<int>(gm->coinMats.size())) {
        log::Error(Cat("CoinBehaviour: no coin material for colour slot ", mat));
        return;
    }
    const MaterialPtr& material = gm->coinMats[mat];
    SceneObject* skin = coinSkin.get();
    SceneObject* body = _coin.get();
    if (skin)
        if (auto* r = skin->Get<MeshRenderer>()) r->SetMaterial(material);
    if (body)
        if (auto* r = body->Get<MeshRenderer>()) r->SetMaterial(material);
    if (skin && mat < static_cast<int>(gm->coinMeshes.size()))
        if (auto* f = skin->Get<MeshFilter>()) f->SetMesh(gm->coinMeshes[mat]);
}

void CoinBehaviour::ZigZag() {
    // Steps left a quarter column per coin, back to the middle on an even chance.
    float step = 0.25f;
    if (RandValue() >= 0.5f) {
        zigzagCount = 0;
        step = -0.25f;
    }
    if (SceneObject* body = _coin.get())
        body->SetLocalPosition({ColumnX(0) * (static_cast<float>(zigzagCount) * step), yOffset, 0});
    ++zigzagCount;
}

}  // namespace fc
