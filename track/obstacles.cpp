/*
 * Gives obstacles and enemies their shapes and decides what a contact between them does, treating
 * two objects as alike when their mesh copies have the same name. An enemy works in two parts: the
 * holder slides sideways when the obstacle it touches has another shape, while the body draws a
 * new shape when the two match. The holder's contact callbacks only set flags and start timers,
 * and its physics step does the moving. Smaller components cover the trigger volumes, a timed
 * removal and one more shape-changing object.
 */
#include "track/obstacles.h"

#include <string>

#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"
#include "platform/ui/ui_animation.h"

namespace fc {

namespace {

constexpr const char* kObstacleTag = "Obstacle";
constexpr float kSlideStep = 0.1f;       // local units per physics step
constexpr float kStopDelay = 0.05f;      // seconds after leaving an obstacle
constexpr float kMoveAgainDelay = 0.6f;  // seconds after leaving anything
constexpr int kCoinLayer = 8;

// The name of the object's own mesh copy, or "" when it shows none.
std::string ShapeName(MeshFilter* filter) {
    if (!filter) return "";
    const MeshPtr& mesh = filter->ReadMesh();
    return mesh ? mesh->name() : "";
}

std::string ShapeName(const SceneObject& obj) {
    return ShapeName(obj.Get<MeshFilter>());
}

// An own copy of `source` (or a new material when there is none) in colour `c`: materials are
// shared, and a tint must not repaint every enemy that wears the same one.
MaterialPtr TintedCopy(const MaterialPtr& source, Color c, const std::string& fallbackName) {
    auto copy =
        source ? std::make_shared<Material>(*source) : std::make_shared<Material>(fallbackName);
    copy->color = c;
    copy->Touch();
    return copy;
}

}  // namespace

// Picks by drawing again until an eligible entry comes up, so each eligible entry has the same
// chance and a shape listed twice has double. Returns nullptr when nothing qualifies, which
// callers take as "keep the present shape".
MeshPtr DrawOtherShape(const std::vector<MeshPtr>& shapes, MeshFilter& filter) {
    const std::string current = ShapeName(&filter);
    // The list holds templates while the filter shows a copy whose name ends in " Instance", so
    // the suffix is added before comparing. With "Cube Instance" showing, the entry "Cube" is
    // refused and "Sphere" is accepted. Null entries are refused too.
    auto eligible = [&](const MeshPtr& m) { return m && m->name() + " Instance" != current; };
    bool any = false;
    // This scan must come before the draw: the loop below has no other exit than an eligible entry
    // and would spin forever without one.
    for (const MeshPtr& m : shapes) any = any || eligible(m);
    if (!any) {
        log::Error(Cat("no shape other than the current one (", current, ") among ", shapes.size(),
                       "; the shape stays"));
        return nullptr;
    }
    const int count = static_cast<int>(shapes.size());
    for (;;) {
        const MeshPtr& m = shapes[RandInt(0, count)];
        if (eligible(m)) return m;
    }
}

// --- Obstacle ---------------------------------------------------------------------------------

void Obstacle::OnSceneStart() {
    obstMesh = object().Get<MeshFilter>();
    randomIndex = RandInt(0, static_cast<int>(meshes.size()));
    MeshFilter* filter = obstMesh.get();
    // With an empty list no index is below the size, so this test also covers an obstacle without
    // shapes; it then keeps the mesh it came with.
    if (!filter || randomIndex >= static_cast<int>(meshes.size())) {
        log::Error(Cat("Obstacle ", object().name, ": no mesh filter or no shapes to pick from"));
        return;
    }
    filter->SetMesh(meshes[randomIndex]);
    // The cube stands on its side.
    if (ShapeName(filter) == "Cube Instance") object().RotateLocal(Vec3::Right(), 90);
}

// --- Enemy ------------------------------------------------------------------------------------

const MethodTable& Enemy::Methods() const {
    // Schedule finds these methods by their text names, so the strings here must match the ones
    // passed in OnContactEnd.
    static const MethodTable table = MethodTable::For<Enemy>()
                                         .Add("Stop", &Enemy::Stop)
                                         .Add("CanMoveAgain", &Enemy::CanMoveAgain);
    return table;
}

void Enemy::OnSceneStart() {
    SceneObject* body = object().Child(0);
    // The shape is read from the first child, because the holder itself only carries the position.
    enemyMesh = body ? body->Get<MeshFilter>() : nullptr;
    // Starting at exactly x = 0 matters: OnContactContinue compares x with 0 to tell the middle
    // from the two sides.
    object().SetLocalPosition({0, 0, 0});
}

void Enemy::OnPhysicsStep() {
    if (moveLeft) MoveLeft();
    if (moveRight) MoveRight();
}

void Enemy::MoveLeft() {
    newPos = object().localPosition();
    newPos.x -= kSlideStep;
    object().SetLocalPosition(newPos);
}

void Enemy::MoveRight() {
    newPos = object().localPosition();
    newPos.x += kSlideStep;
    object().SetLocalPosition(newPos);
}

void Enemy::OnFrame() {
    // The body is gone (caught or removed): the holder goes too.
    if (object().ChildCount() == 0) world().Destroy(object());
}

void Enemy::OnContactContinue(Collider& other) {
    // Slide out of the way of an obstacle of another shape.
    if (other.object().tag != kObstacleTag) return;
    // Without a child there is no body to steer, and OnFrame is about to remove the holder.
    if (object().ChildCount() == 0) return;
    // A matching obstacle is not dodged, so the enemy stays in its way and EnemySkinChange can
    // respond to the touch.
    if (ShapeName(other.object()) == ShapeName(enemyMesh.get())) return;
    // One slide at a time: this callback repeats while the contact lasts, and a second choice
    // could set both flags, whose steps would cancel out.
    if (!canMove || moveRight || moveLeft) return;
    // From the middle the side is random; from either side the slide heads back towards the
    // middle. At x = 0.3 the enemy goes left, at x = -0.3 it goes right.
    const float x = object().localPosition().x;
    if (x == 0) {
        if (RandInt(0, 2) == 0)
            moveLeft = true;
        else
            moveRight = true;
    } else if (x > 0) {
        moveLeft = true;
    } else {
        moveRight = true;
    }
}

void Enemy::OnContactEnd(Collider& other) {
    // Leaving any collider blocks new slides until CanMoveAgain runs 0.6 seconds later. A slide
    // already under way goes on, and only leaving an obstacle ends it, 0.05 seconds afterwards,
    // which carries the holder a little past the edge.
    canMove = false;
    if (other.object().tag == kObstacleTag) Schedule("Stop", kStopDelay);
    Schedule("CanMoveAgain", kMoveAgainDelay);
}

void Enemy::Stop() {
    moveRight = false;
    moveLeft = false;
}

void Enemy::CanMoveAgain() {
    canMove = true;
}

// --- EnemySkinChange --------------------------------------------------------------------------

void EnemySkinChange::OnSceneStart() {
    // An empty colour list fails the size test below and gives white.
    const int pick = RandInt(0, static_cast<int>(colors.size()));
    const Color c = pick < static_cast<int>(colors.size()) ? colors[pick] : Color::White();
    // Each enemy wears its own copies, so one enemy's colour never shows on another.
    if (auto* particle = object().Get<ParticleEffect>())
        particle->material = TintedCopy(particle->material, c, object().name + " particles");
    if (auto* renderer = object().Get<MeshRenderer>())
        renderer->SetMaterial(TintedCopy(renderer->material(), c, object().name));
    // Both references must be set before ChangeMesh is called, since it works through enemyMesh
    // and does nothing while that is null.
    enemyMesh = object().Get<MeshFilter>();
    enemyParticle = object().Get<ParticleEffect>();
    // Half of the enemies start in another shape than their template's.
    if (RandInt(0, 2) == 0) ChangeMesh();
}

void EnemySkinChange::ChangeMesh() {
    MeshFilter* filter = enemyMesh.get();
    if (!filter) return;
    if (MeshPtr shape = DrawOtherShape(enemyMeshes, *filter)) filter->SetMesh(std::move(shape));
}

void EnemySkinChange::OnContactBegin(Collider& other) {
    if (other.object().tag != kObstacleTag) return;
    const std::string mine = ShapeName(enemyMesh.get());
    // A body that shows no mesh has no shape to match, so it leaves before the names are compared.
    if (mine.empty() || ShapeName(other.object()) != mine) return;
    ChangeMesh();
    if (ParticleEffect* particle = enemyParticle.get()) particle->Play();
}

// --- Trigger volumes and timers ---------------------------------------------------------------

void ObjectDestroyer::OnContactBegin(Collider& other) {
    const std::string& tag = other.object().tag;
    if (tag != "Obstacle" && tag != "Enemy" && tag != "Coin") return;
    // The collider may sit on a nested part, so the climb finds the topmost object and removes
    // that. Anything placed under a shared parent would therefore take the parent with it.
    SceneObject* root = &other.object();
    while (root->Parent()) root = root->Parent();
    world().Destroy(*root);
    log::Info("htis " + root->name);
}

void CoinLayerModifier::OnContactBegin(Collider& other) {
    if (other.object().tag != "Coin") return;
    if (SceneObject* first = other.object().Child(0)) first->layer = kCoinLayer;
}

void AutoDestroy::OnSceneStart() {
    // The delay is handed over once, at the start, so no per-frame countdown is needed.
    world().Destroy(object(), duration);
}

// --- Collision --------------------------------------------------------------------------------

void Collision::OnSceneStart() {
    playerMesh = object().Get<MeshFilter>();
    playerParticle = object().Get<ParticleEffect>();
    SceneObject* camera = world().FindWithTag("MainCamera");
    cameraAnim = camera ? camera->Get<UiAnimation>() : nullptr;
}

void Collision::ChangeMesh() {
    MeshFilter* filter = playerMesh.get();
    if (!filter) return;
    // The present shape stays when the list offers no other one.
    if (MeshPtr shape = DrawOtherShape(meshes, *filter)) filter->SetMesh(std::move(shape));
}

}  // namespace fc
