/*
 * Picks the first cause that fits a failed save, so the order of the tests decides the answer.
 * SQLite's code and the system errno are weighed together; the process's file size limit and the
 * permissions on the path fill in where those two don't tell.
 */
#include "platform/store/save_problem.h"

#include <sqlite3.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>

#include "platform/core/log.h"

namespace fc {
namespace {

namespace fs = std::filesystem;

bool IsBusy(int rc) {
    // The low byte is the primary code: SQLITE_BUSY_SNAPSHOT, 517, gives 5, SQLITE_BUSY.
    int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

// Whether a file could be made or changed at path, as far as the file system says.
bool Writable(const std::string& path) {
    fs::path folder = fs::path(path).parent_path();
    // A bare file name has an empty parent, and access("") would fail as if read-only.
    if (folder.empty()) folder = fs::path(".");
    if (access(folder.c_str(), W_OK) != 0) return false;
    // A missing file passes, since the folder can be written.
    return access(path.c_str(), F_OK) != 0 || access(path.c_str(), W_OK) == 0;
}

bool FileSizeLimited() {
    rlimit limit{};
    return getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY;
}

}  // namespace

std::string SaveProblem(int rc, int sysErrno, const std::string& path) {
    const int primary = rc & 0xff;
    if (sysErrno == EFBIG || (primary == SQLITE_IOERR && FileSizeLimited())) {
        return "the progress file has reached the largest size allowed";
    }
    if (primary == SQLITE_FULL || sysErrno == ENOSPC || sysErrno == EDQUOT) {
        return "the disk is full";
    }
    // A busy code skips the permission probe, so it can still reach the lock message below.
    if (primary == SQLITE_READONLY || sysErrno == EROFS || sysErrno == EACCES ||
        sysErrno == EPERM || (!IsBusy(rc) && !Writable(path))) {
        return "the progress file or its folder is read-only";
    }
    if (IsBusy(rc)) return "another program is holding the progress file";
    return Cat("the progress file cannot be written (", sqlite3_errstr(rc), ")");
}

}  // namespace fc
