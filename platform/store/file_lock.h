// One holder per progress file: an exclusive advisory lock (flock) on a lock file beside it.
//
// The lock is held while the FileLock lives and is let go by the kernel when the process ends,
// however it ends, so a crash never leaves a stale lock behind. The lock file itself stays (an
// empty file but for the holder's process id): removing it would let two processes lock two
// different files of the same name.
//
// Locks taken through two FileLock objects exclude each other also within one process.
#pragma once

#include <string>

namespace fc {

class FileLock {
public:
    enum class State {
        Held,         // this object holds the lock
        HeldByOther,  // another holder (another process, or another FileLock) has it
        Unavailable,  // the lock file cannot be opened or locked at all
    };

    FileLock() = default;
    ~FileLock();
    FileLock(FileLock&& other) noexcept;
    FileLock& operator=(FileLock&& other) noexcept;
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    // Tries once, without waiting. For HeldByOther and Unavailable, *why says what stood in the
    // way (for HeldByOther with the holder's process id, when it wrote one).
    static FileLock Try(const std::string& lockPath, std::string* why);

    State state() const { return state_; }
    bool held() const { return state_ == State::Held; }
    // The errno of an Unavailable lock; 0 otherwise.
    int error() const { return error_; }

private:
    int fd_ = -1;
    State state_ = State::Unavailable;
    int error_ = 0;
};

}  // namespace fc
