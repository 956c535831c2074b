/*
 * Keeps linked programs as files and turns them back into program objects. The constructor decides
 * whether the cache is on; folder_ staying empty is how Load() and Save() know it is off. Both
 * share one layout: magic, key length, key, the driver's format, binary length, binary. A file's
 * name is only a hash of its key, so the whole key is stored and compared as well. Whatever goes
 * wrong in Load() ends in 0, which sends the caller to the compiler.
 */
#include "platform/render/gl_program_cache.h"

#include <unistd.h>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include "platform/core/log.h"

namespace fc {
namespace {

// From GL_OES_get_program_binary.
constexpr GLenum kProgramBinaryLength = 0x8741;
constexpr GLenum kProgramBinaryFormatCount = 0x87FE;

constexpr char kMagic[8] = {'f', 'c', 'p', 'r', 'o', 'g', '1', '\n'};
constexpr uint32_t kMostBytes = 16u << 20;  // no program is near this: a bigger size is damage

std::string GlText(GLenum name) {
    const auto* text = reinterpret_cast<const char*>(glGetString(name));
    return text ? text : "";
}

uint64_t Fnv1a(const std::string& text) {
    uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
    return h;
}

// Lowest byte first whatever the machine: 0x8741 is written as 41 87 00 00, and GetU32 reads it
// back the same way.
void PutU32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

bool GetU32(const std::string& in, size_t& at, uint32_t& v) {
    // The first test keeps the subtraction from wrapping below zero; `at` moves on only when four
    // bytes were there.
    if (at > in.size() || in.size() - at < 4) return false;
    v = 0;
    for (int i = 0; i < 4; ++i)
        v |= static_cast<uint32_t>(static_cast<unsigned char>(in[at + i])) << (8 * i);
    at += 4;
    return true;
}

}  // namespace

// Asks the driver for its extensions and formats, so the context must be current when this runs.
GlProgramCache::GlProgramCache(std::string folder, ProgramBinaryApi api) : api_(api) {
#if !defined(__EMSCRIPTEN__)
    if (folder.empty() || !api.get || !api.load) return;
    if (GlText(GL_EXTENSIONS).find("GL_OES_get_program_binary") == std::string::npos) return;
    GLint formats = 0;
    glGetIntegerv(kProgramBinaryFormatCount, &formats);
    if (formats <= 0) return;
    folder_ = std::move(folder);
#else
    (void)folder;
#endif
}

// The driver's own strings are part of the key, so a program saved under another driver or version
// does not match and is compiled again.
std::string GlProgramCache::Key(const char* vertexSource, const char* fragmentSource,
                                const std::vector<std::string>& attributes) {
    std::string key = GlText(GL_VENDOR) + '\n' + GlText(GL_RENDERER) + '\n' + GlText(GL_VERSION);
    key += "\n--vertex\n";
    key += vertexSource;
    key += "\n--fragment\n";
    key += fragmentSource;
    key += "\n--attributes";
    for (const std::string& a : attributes) key += ' ' + a;
    return key;
}

std::string GlProgramCache::FileFor(const std::string& key) const {
    // Sixteen hex digits, ".bin" and the closing NUL take 21 of the 32 bytes.
    char name[32];
    std::snprintf(name, sizeof name, "%016llx.bin", static_cast<unsigned long long>(Fnv1a(key)));
    return (std::filesystem::path(folder_) / name).string();
}

GLuint GlProgramCache::Load(const std::string& key) const {
    if (!On()) return 0;
    const std::string path = FileFor(key);
    std::ifstream in(path, std::ios::binary);
    if (!in) return 0;  // not made yet: nothing to say
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t at = sizeof kMagic;
    uint32_t keyBytes = 0, format = 0, bytes = 0;
    // The tests run left to right, each guarding the next: `at` starts after the magic, and GetU32
    // moves it past the key's length before what remains is measured.
    const bool framed = data.size() >= sizeof kMagic &&
                        std::memcmp(data.data(), kMagic, sizeof kMagic) == 0 &&
                        GetU32(data, at, keyBytes) && keyBytes <= data.size() - at;
    if (!framed) {
        log::Info(Cat("program cache: ", path, " is not a program file; compiling instead"));
        return 0;
    }
    if (data.compare(at, keyBytes, key) != 0) return 0;  // another program by the same name
    at += keyBytes;
    // The stated size must be exactly what is left. With a key of 100 bytes and a binary of 5000,
    // the file has 8 + 4 + 100 + 4 + 4 + 5000 = 5120 bytes and `at` is 120 by the last tests.
    if (!GetU32(data, at, format) || !GetU32(data, at, bytes) || bytes > kMostBytes ||
        bytes != data.size() - at || bytes == 0) {
        log::Info(Cat("program cache: ", path, " is cut short or damaged; compiling instead"));
        return 0;
    }
    GLuint program = glCreateProgram();
    api_.load(program, format, data.data() + at, static_cast<GLint>(bytes));
    GLint ok = 0;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (!ok) {
        // A driver updated since, most often: the file is written anew after the compile.
        log::Info(Cat("program cache: the driver refused ", path, "; compiling instead"));
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

bool GlProgramCache::Save(const std::string& key, GLuint program) const {
    if (!On()) return false;
    GLint length = 0;
    glGetProgramiv(program, kProgramBinaryLength, &length);
    if (length <= 0 || static_cast<uint32_t>(length) > kMostBytes) return false;
    std::string binary(static_cast<size_t>(length), '\0');
    GLsizei written = 0;
    GLenum format = 0;
    api_.get(program, length, &written, &format, binary.data());
    if (written <= 0) return false;
    // The driver may write less than the length it named.
    binary.resize(static_cast<size_t>(written));
    std::string out(kMagic, sizeof kMagic);
    PutU32(out, static_cast<uint32_t>(key.size()));
    out += key;
    PutU32(out, format);
    PutU32(out, static_cast<uint32_t>(binary.size()));
    out += binary;
    // Written beside and renamed over: another run reading it meanwhile sees the old file or
    // the new one, never half of one.
    std::error_code ec;
    // A failure here is not looked at: the file below then can't be opened, and the flush test
    // reports it.
    std::filesystem::create_directories(folder_, ec);
    const std::string path = FileFor(key);
    // The process id keeps two runs that save the same program from writing into one file.
    const std::string part = path + "." + std::to_string(getpid()) + ".part";
    {
        std::ofstream file(part, std::ios::binary | std::ios::trunc);
        file.write(out.data(), static_cast<std::streamsize>(out.size()));
        if (!file.flush()) {
            log::Info(Cat("program cache: can't write ", part));
            file.close();
            std::filesystem::remove(part, ec);
            return false;
        }
    }
    std::filesystem::rename(part, path, ec);
    if (ec) {
        log::Info(Cat("program cache: can't write ", path, ": ", ec.message()));
        std::filesystem::remove(part, ec);
        return false;
    }
    return true;
}

}  // namespace fc
