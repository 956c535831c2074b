#include "platform/store/file_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

namespace fc {
namespace {

// The number the holder wrote into the lock file; "" when there is none.
std::string HolderOf(int fd) {
    char text[32] = {};
    ssize_t n = pread(fd, text, sizeof text - 1, 0);
    if (n <= 0) return {};
    std::string holder(text, static_cast<size_t>(n));
    while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
    for (char c : holder) {
        if (c < '0' || c > '9') return {};
    }
    return holder;
}

}  // namespace

FileLock::~FileLock() {
    if (fd_ >= 0) close(fd_);  // lets the lock go
}

FileLock::FileLock(FileLock&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      state_(std::exchange(other.state_, State::Unavailable)),
      error_(other.error_) {}

FileLock& FileLock::operator=(FileLock&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        state_ = std::exchange(other.state_, State::Unavailable);
        error_ = other.error_;
    }
    return *this;
}

FileLock FileLock::Try(const std::string& lockPath, std::string* why) {
    FileLock lock;
    // O_NOFOLLOW: the lock file is ours; a link planted in its place is not followed.
    int fd = open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    bool writable = fd >= 0;
    // A lock file that exists in a folder we may not write still serves for locking.
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        fd = open(lockPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    if (fd < 0) {
        lock.error_ = errno;
        *why = std::string("cannot open its lock file ") + lockPath + " (" +
               std::strerror(lock.error_) + ")";
        return lock;
    }
    lock.fd_ = fd;
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK) {
            lock.state_ = State::HeldByOther;
            std::string holder = HolderOf(fd);
            *why = holder.empty()
                       ? std::string("another copy of the game holds ") + lockPath
                       : "another copy of the game (process " + holder + ") holds " + lockPath;
        } else {
            lock.error_ = errno;
            *why = std::string("cannot lock ") + lockPath + " (" + std::strerror(lock.error_) + ")";
        }
        return lock;
    }
    lock.state_ = State::Held;
    if (writable) {
        // For support: who holds it. Failing to write this changes nothing about the lock.
        std::string pid = std::to_string(getpid()) + "\n";
        if (ftruncate(fd, 0) == 0) {
            ssize_t written = pwrite(fd, pid.data(), pid.size(), 0);
            (void)written;
        }
    }
    return lock;
}

}  // namespace fc
