/*
 * Runs a short red blink using temporary objects in the world, driven by elapsed time. Start
 * builds a glass over the box body and a copy of the fish's visible meshes, Step advances the
 * clock, and Show applies the current half of the blink to both. End destroys the temporary
 * objects and can be called when nothing is running. The two red materials are made once and kept
 * for later flashes.
 */
#include "collection/wrong_fish_flash.h"

#include <cmath>
#include <memory>

#include "platform/core/scene_object.h"
#include "platform/core/world.h"
#include "platform/render/renderers.h"

namespace fc {

namespace {

SceneObject& Meshed(World& world, const char* name, SceneObject* parent, const MeshPtr& mesh,
                    const MaterialPtr& material) {
    SceneObject& o = world.Create(name, parent);
    o.Add<MeshFilter>().SetSharedMesh(mesh);
    o.Add<MeshRenderer>().SetMaterial(material);
    return o;
}

}  // namespace

// A blink lasts 0.15 s and its first 0.075 s is lit: 0.05 s is lit, 0.10 s is plain, 0.16 s is lit
// again.
bool WrongFishFlash::Lit() const {
    return running_ && std::fmod(elapsed_, kBlinkSeconds) < kBlinkSeconds * 0.5f;
}

void WrongFishFlash::Start(World& world, SceneObject* body, SceneObject* fish) {
    End(world);
    if (!red_) {
        red_ = std::make_shared<Material>("wrong_fish_flash", Color{1, 0.3f, 0.25f, 1});
        red_->SetColor(kEmissionColor, {0.75f, 0.2f, 0.15f, 1});
        glassRed_ = std::make_shared<Material>("wrong_box_flash", Color{1, 0.2f, 0.15f, 0.55f});
        glassRed_->SetColor(kEmissionColor, {0.6f, 0.1f, 0.08f, 1});
    }
    running_ = true;
    elapsed_ = 0;
    body_ = body;
    // A body without a drawn mesh gets no glass, but the fish can still flash.
    if (const MeshFilter* f = body ? body->Get<MeshFilter>() : nullptr; f && f->DrawnMesh())
        glass_ = &Meshed(world, "WrongBoxFlash", nullptr, f->DrawnMesh(), glassRed_);
    if (fish) {
        SceneObject& copy = world.Create("WrongFishFlash");
        for (const MeshRenderer* r : fish->GetAllInChildren<MeshRenderer>()) {
            const MeshFilter* f = r->object().Get<MeshFilter>();
            if (!r->enabled() || !r->material() || !f || !f->DrawnMesh()) continue;
            SceneObject& part = Meshed(world, "Part", &copy, f->DrawnMesh(), r->material());
            // World poses are stored as local ones, which relies on the copy's root staying
            // unmoved at the origin.
            part.SetLocalPosition(r->object().WorldPosition());
            part.SetLocalRotation(r->object().WorldRotation());
            part.SetLocalScale(r->object().LossyScale());
            // Pushed once per created part, in the same order, because Show pairs children and
            // skins by index.
            skins_.push_back(r->material());
        }
        fish_ = &copy;
    }
    // Applies the lit half at once, without waiting for the first Step.
    Show();
}

void WrongFishFlash::Step(World& world, float seconds) {
    if (!running_) return;
    // A negative, NaN or infinite step leaves the clock alone; a NaN added here would keep the end
    // test false for good.
    if (std::isfinite(seconds) && seconds > 0) elapsed_ += seconds;
    // 0.6 s holds four blinks of 0.15 s.
    if (elapsed_ >= kSeconds) {
        End(world);
        return;
    }
    Show();
}

void WrongFishFlash::Show() {
    const bool lit = Lit();
    if (SceneObject* glass = glass_.get()) {
        glass->SetActive(lit);
        if (const SceneObject* body = body_.get()) {
            // The pose is copied afresh on each call, so the glass keeps up with a moving body.
            glass->SetLocalPosition(body->WorldPosition());
            glass->SetLocalRotation(body->WorldRotation());
            glass->SetLocalScale(body->LossyScale() * kGlassGrowth);
        }
    }
    if (SceneObject* copy = fish_.get()) {
        const auto& parts = copy->Children();
        for (size_t i = 0; i < parts.size() && i < skins_.size(); ++i)
            if (MeshRenderer* r = parts[i]->Get<MeshRenderer>())
                r->SetMaterial(lit ? red_ : skins_[i]);
    }
}

// Only the glass and the fish copy are destroyed; the body belongs to the box, so its reference is
// just dropped.
void WrongFishFlash::End(World& world) {
    if (SceneObject* glass = glass_.get()) world.Destroy(*glass);
    if (SceneObject* copy = fish_.get()) world.Destroy(*copy);
    glass_ = nullptr;
    fish_ = nullptr;
    body_ = nullptr;
    skins_.clear();
    running_ = false;
}

}  // namespace fc
