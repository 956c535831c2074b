// Obstacles, enemies, and the trigger volumes and timers that tidy the track.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/math/vec.h"
#include "platform/render/material.h"

namespace fc {

class MeshFilter;
class ParticleEffect;
class UiAnimation;

// Takes a random shape when it starts; the "Cube" shape stands turned on its side.
class Obstacle final : public Component {
    FC_COMPONENT(Obstacle)
public:
    std::vector<MeshPtr> meshes;
    void OnSceneStart() override;
    int RandomIndex() const { return randomIndex; }

private:
    Ref<MeshFilter> obstMesh;
    int randomIndex = 0;
};

// An enemy holder: slides aside out of the way of obstacles of another shape.
class Enemy final : public Component {
    FC_COMPONENT(Enemy)
public:
    void OnSceneStart() override;
    void OnPhysicsStep() override;
    void OnFrame() override;
    void OnContactContinue(Collider& other) override;
    void OnContactEnd(Collider& other) override;
    void MoveLeft();
    void MoveRight();
    void Stop();
    void CanMoveAgain();
    const MethodTable& Methods() const override;

    bool CanMove() const { return canMove; }
    bool MovingRight() const { return moveRight; }
    bool MovingLeft() const { return moveLeft; }

private:
    Ref<MeshFilter> enemyMesh;
    Vec3 newPos;
    bool canMove = true;
    bool moveRight = false;
    bool moveLeft = false;
};

// The enemy body: a random colour and shape; a new shape on touching an obstacle of its own.
class EnemySkinChange final : public Component {
    FC_COMPONENT(EnemySkinChange)
public:
    std::vector<MeshPtr> enemyMeshes;
    void OnSceneStart() override;
    void OnContactBegin(Collider& other) override;
    void ChangeMesh();

private:
    std::vector<Color> colors{{1, 0, 1, 1}, {0, 1, 1, 1},          {0, 1, 0, 1}, {0, 0, 1, 1},
                              {1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 1}, {0, 0, 0, 1}};
    Ref<MeshFilter> enemyMesh;
    Ref<ParticleEffect> enemyParticle;
};

// A trigger volume that removes what has passed the carrier.
class ObjectDestroyer final : public Component {
    FC_COMPONENT(ObjectDestroyer)
public:
    void OnContactBegin(Collider& other) override;
};

// A trigger volume that moves passing coins' first child to layer 8.
class CoinLayerModifier final : public Component {
    FC_COMPONENT(CoinLayerModifier)
public:
    void OnContactBegin(Collider& other) override;
};

// Removes its object a while after it starts.
class AutoDestroy final : public Component {
    FC_COMPONENT(AutoDestroy)
public:
    void OnSceneStart() override;

private:
    float duration = 5;
};

// A shape-changing object that may be placed in the scene.
class Collision final : public Component {
    FC_COMPONENT(Collision)
public:
    std::vector<MeshPtr> meshes;
    void OnSceneStart() override;
    void ChangeMesh();

private:
    Ref<MeshFilter> playerMesh;
    Ref<ParticleEffect> playerParticle;
    Ref<UiAnimation> cameraAnim;
};

// Draws a different shape than the filter's current one; shapes compare by copy names.
MeshPtr DrawOtherShape(const std::vector<MeshPtr>& shapes, MeshFilter& filter);

}  // namespace fc
