/*
 * Implements the lock-guarded handshake by which a request is either completed once or cancelled,
 * and the handle that cancels on release.
 */
#include "platform/services/web_client.h"

namespace fc {

bool WebRequestState::Complete(const std::function<void()>& deliver) {
    // Held while the callback runs, so that Cancel from another thread waits for it.
    std::lock_guard lock(mutex_);
    if (cancelled_ || completed_) return false;
    // Set before `deliver` runs, so a nested Complete from inside the callback returns false.
    completed_ = true;
    if (deliver) deliver();
    return true;
}

void WebRequestState::Cancel() {
    std::lock_guard lock(mutex_);
    cancelled_ = true;
}

bool WebRequestState::IsCancelled() const {
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool WebRequestState::IsCompleted() const {
    std::lock_guard lock(mutex_);
    return completed_;
}

WebRequest& WebRequest::operator=(WebRequest&& other) noexcept {
    if (this != &other) {
        // Cancels the request held so far; otherwise its callback could still run with no handle
        // left.
        Release();
        state_ = std::move(other.state_);
    }
    return *this;
}

void WebRequest::Release() {
    if (state_) state_->Cancel();
    state_.reset();
}

bool WebRequest::IsPending() const {
    return state_ && !state_->IsCancelled() && !state_->IsCompleted();
}

}  // namespace fc
