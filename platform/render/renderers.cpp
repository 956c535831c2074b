/*
 * Makes a mesh filter's own copy on first read, and times a particle effect's play until its
 * duration has passed.
 */
#include "platform/render/renderers.h"

namespace fc {

const MeshPtr& MeshFilter::ReadMesh() {
    if (!instance_ && shared_) instance_ = shared_->MakeInstance();
    return instance_;
}

void ParticleEffect::Play() {
    playing_ = true;
    elapsed_ = 0;
    ++plays_;
}

void ParticleEffect::OnFrame() {
    if (!playing_) return;
    elapsed_ += world().Time().deltaTime;
    if (elapsed_ >= duration) playing_ = false;
}

}  // namespace fc
