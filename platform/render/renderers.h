// What an object looks like: its mesh, its materials, its particles; the camera and the fog.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/world.h"
#include "platform/render/material.h"

namespace fc {

// Holds the shape of its object.
class MeshFilter final : public Component {
    FC_COMPONENT(MeshFilter)
public:
    // The shared source mesh, as authored.
    const MeshPtr& SharedMesh() const { return shared_; }
    void SetSharedMesh(MeshPtr mesh) {
        shared_ = std::move(mesh);
        instance_.reset();
    }
    // The object's own copy, made on first read and kept ("<source> Instance").
    const MeshPtr& ReadMesh();
    // What is drawn: the own copy once read, the shared mesh before.
    const MeshPtr& DrawnMesh() const { return instance_ ? instance_ : shared_; }
    // Replaces the shape; the next read makes a new copy of it.
    void SetMesh(MeshPtr mesh) { SetSharedMesh(std::move(mesh)); }

private:
    MeshPtr shared_;
    MeshPtr instance_;
};

// Draws its object's mesh with one material per sub-mesh (usually one).
class MeshRenderer final : public Component {
    FC_COMPONENT(MeshRenderer)
public:
    std::vector<MaterialPtr> materials;

    MaterialPtr material() const { return materials.empty() ? nullptr : materials.front(); }
    void SetMaterial(MaterialPtr m) {
        if (materials.empty())
            materials.push_back(std::move(m));
        else
            materials.front() = std::move(m);
    }
    // "" when it shows nothing.
    std::string MaterialName() const {
        return materials.empty() || !materials[0] ? "" : materials[0]->name();
    }
};

// A small burst or stream of particles. The model only keeps time; the renderer draws it.
class ParticleEffect final : public Component {
    FC_COMPONENT(ParticleEffect)
public:
    float duration = 1.0f;  // seconds of one play, game time
    int burst = 20;         // particles emitted at each play
    Color color = Color::White();
    bool playOnShow = false;
    MaterialPtr material;  // the particles' own material (may be tinted)

    void Play();
    void Stop() { playing_ = false; }
    bool IsPlaying() const { return playing_; }
    float Elapsed() const { return elapsed_; }
    int PlayCount() const { return plays_; }

    void OnShown() override {
        if (playOnShow) Play();
    }
    void OnFrame() override;

private:
    bool playing_ = false;
    float elapsed_ = 0;
    int plays_ = 0;
};

class Camera final : public Component {
    FC_COMPONENT(Camera)
public:
    Color backgroundColor = Color::Black();
    float fieldOfView = 60.0f;  // degrees, vertical
    float nearPlane = 0.1f, farPlane = 400.0f;
};

// Scene-wide look: fog. One per world.
class RenderSettings {
public:
    explicit RenderSettings(World&) {}
    Color fogColor = Color::White();
    bool fog = true;
    float fogStart = 40.0f, fogEnd = 220.0f;
};

}  // namespace fc
