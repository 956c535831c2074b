// The cross-promotion catalogue's download, and the last good catalogue kept in the store.
//
// The start scene waits at most a second for the catalogue; the download goes on after it has
// moved on, held here, by the world rather than by the scene. Whenever a usable catalogue comes
// in, early or late, its text is kept in the store, and the next launch shows it.
//
// Threads: the web client's callback only writes the shared answer below; the frame thread
// reads it (the start scene's wait, and Advance, which keeps it). A late answer therefore
// touches no scene object, and none after the world is gone: the world's end cancels the
// request, and the callback holds its own share of the answer.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/core/frame_system.h"
#include "platform/services/web_client.h"
#include "platform/store/key_value_store.h"
#include "run/game_enums.h"

namespace fc {

class World;

// The most of the last good catalogue text (kKeptCatalogueKey) that is kept.
inline constexpr size_t kKeptCatalogueMaxBytes = 64 * 1024;

// True when the text is a catalogue the menu can go through to its end: well-formed, with at
// least one entry, every entry with six values. Otherwise false, with the reason.
bool UsableCatalogue(std::string_view text, std::string* why);
// The kept catalogue, or "" when there is none or it is damaged (too long, or not usable:
// one log line says so and it is ignored).
std::string KeptCatalogue();
// Keeps a usable catalogue no longer than the cap; anything else is left out with a log line.
void KeepCatalogue(const std::string& text);

// The answer of the catalogue request, shared by the client's callback and the frame thread.
class CatalogueAnswer {
public:
    void Set(const WebResult<std::string>& result);
    bool Done() const { return done_.load(std::memory_order_acquire); }
    WebResult<std::string> Result() const;  // a copy; meaningful once Done

private:
    mutable std::mutex mutex_;
    WebResult<std::string> result_;
    std::atomic<bool> done_{false};
};

// One per world (World::Get): the catalogue request of this launch.
class CatalogueDownload final : public FrameSystem {
public:
    explicit CatalogueDownload(World& world);
    ~CatalogueDownload() override;  // cancels a request still under way
    CatalogueDownload(const CatalogueDownload&) = delete;
    CatalogueDownload& operator=(const CatalogueDownload&) = delete;

    // Starts the GET of `url` and returns its answer; a second call returns the first answer.
    std::shared_ptr<const CatalogueAnswer> Start(WebClient& web, std::string_view url);
    // Keeps the answer once it is in (frame thread), then lets the request go.
    void Advance() override;

private:
    std::shared_ptr<CatalogueAnswer> answer_;
    WebRequest request_;
    bool settled_ = false;
};

}  // namespace fc
