#include "platform/audio/clip_stream.h"

#include <algorithm>
#include <chrono>

#include "platform/audio/audio_clip.h"

namespace fc {

ClipStream::ClipStream(int channels, size_t frames, size_t pieceFrames, bool loop, Maker make)
    : channels_(channels),
      frames_(frames),
      pieceFrames_(std::max<size_t>(1, pieceFrames)),
      pieces_((frames + pieceFrames_ - 1) / pieceFrames_),
      loop_(loop),
      make_(std::move(make)) {
    for (Slot& slot : slots_)
        slot.samples =
            std::make_unique<std::atomic<int16_t>[]>(pieceFrames_ * static_cast<size_t>(channels));
    // A play starts at the first piece: it and the next are there before anything reads.
    for (size_t piece = 0; piece < std::min<size_t>(pieces_, 2); ++piece) Put(slots_[piece], piece);
    if (pieces_ > 2) thread_ = std::thread([this] { Run(); });
}

ClipStream::~ClipStream() {
    {
        std::lock_guard hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    if (thread_.joinable()) thread_.join();
}

size_t ClipStream::FramesOf(size_t piece) const {
    return std::min(pieceFrames_, frames_ - piece * pieceFrames_);
}

const ClipStream::Slot* ClipStream::Find(size_t piece) const {
    for (const Slot& slot : slots_)
        if (slot.piece.load(std::memory_order_relaxed) == static_cast<long long>(piece))
            return &slot;
    return nullptr;
}

StereoFrame ClipStream::Frame(size_t i) const {
    const size_t piece = i / pieceFrames_;
    lastRead_.store(piece, std::memory_order_relaxed);
    const Slot* slot = Find(piece);
    if (!slot) return {0, 0};
    // Read between two looks at the slot's count: a slot rewritten meanwhile reads as silence.
    const uint32_t before = slot->seq.load(std::memory_order_acquire);
    if (before & 1u) return {0, 0};
    if (slot->piece.load(std::memory_order_relaxed) != static_cast<long long>(piece)) return {0, 0};
    const size_t at = (i - piece * pieceFrames_) * static_cast<size_t>(channels_);
    // Acquiring loads keep the second look after them: a sample of a rewrite seen here makes
    // the count seen after it odd or new (each sample is stored after the count went odd).
    const int16_t l = slot->samples[at].load(std::memory_order_acquire);
    const int16_t r = channels_ == 2 ? slot->samples[at + 1].load(std::memory_order_acquire) : l;
    if (slot->seq.load(std::memory_order_relaxed) != before) return {0, 0};
    return {static_cast<float>(l) / kPcm16Scale, static_cast<float>(r) / kPcm16Scale};
}

bool ClipStream::Holds(size_t i) const {
    const Slot* slot = Find(i / pieceFrames_);
    return slot && (slot->seq.load(std::memory_order_acquire) & 1u) == 0;
}

void ClipStream::Put(Slot& slot, size_t piece) {
    const size_t count = FramesOf(piece) * static_cast<size_t>(channels_);
    // Made aside first, then stored sample by sample for the reader; the buffer goes once the
    // piece is in (pieces are made a second or more apart; the slot is what keeps them).
    std::vector<int16_t> made(count);
    make_(piece, FramesOf(piece), made.data());
    const uint32_t seq = slot.seq.load(std::memory_order_relaxed);
    slot.seq.store(seq + 1, std::memory_order_relaxed);
    // Releasing stores: whoever sees one of them sees the odd count stored before it.
    slot.piece.store(-1, std::memory_order_release);
    for (size_t s = 0; s < count; ++s) slot.samples[s].store(made[s], std::memory_order_release);
    slot.piece.store(static_cast<long long>(piece), std::memory_order_relaxed);
    slot.seq.store(seq + 2, std::memory_order_release);
}

void ClipStream::Keep(size_t playing) {
    if (playing >= pieces_) return;
    const size_t next = playing + 1 < pieces_ ? playing + 1 : (loop_ ? 0 : playing);
    const size_t wanted[2] = {playing, next};
    for (size_t piece : wanted) {
        if (Find(piece)) continue;
        // The first slot keeps the first piece; of the others, one holding neither wanted piece.
        for (size_t s = 1; s < kSlots; ++s) {
            const long long held = slots_[s].piece.load(std::memory_order_relaxed);
            if (held == static_cast<long long>(playing) || held == static_cast<long long>(next))
                continue;
            Put(slots_[s], piece);
            break;
        }
    }
}

void ClipStream::Run() {
    const auto look = std::chrono::duration<double>(kLookSeconds);
    std::unique_lock hold(lock_);
    while (!stop_) {
        hold.unlock();
        Keep(lastRead_.load(std::memory_order_relaxed));
        hold.lock();
        wake_.wait_for(hold, look, [this] { return stop_; });
    }
}

}  // namespace fc
