#include "platform/core/read_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace fc {

bool ReadSmallFile(const std::string& path, size_t maxBytes, std::string* text,
                   std::string* error) {
    auto fail = [&](std::string why) {
        if (error) *error = std::move(why);
        return false;
    };
    text->clear();
    // Non-blocking, so that opening a FIFO with no writer returns at once to be refused below.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return fail("cannot open " + path + ": " + std::strerror(errno));
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) return fail("cannot read " + path + ": " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(path + " is not a regular file");
    const std::string tooLarge = path + " is larger than " + std::to_string(maxBytes) + " bytes";
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) return fail(tooLarge);
    // Read to the end, one byte past the cap at most, in case the file grew meanwhile.
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return fail("cannot read " + path + ": " + std::strerror(errno));
        if (n == 0) break;
        if (text->size() + static_cast<size_t>(n) > maxBytes) {
            text->clear();
            return fail(tooLarge);
        }
        text->append(buffer, static_cast<size_t>(n));
    }
    return true;
}

}  // namespace fc
