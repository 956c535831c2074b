// The driver's linked programs kept on disk, in the real window's GL context: a kept program
// is loaded and works as a compiled one; a damaged or foreign file is passed over, the program
// compiled, and the file written anew.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

#include "platform/render/gl_program.h"
#include "platform/render/gl_program_cache.h"
#include "platform/render/gl_shaders.h"
#include "tests/app/window/window_fixture.h"

namespace fc::app {
namespace {

namespace fs = std::filesystem;

// Every test here has the window open, and so a current GL context, which the program calls and
// the entry point lookup both need. The folder starts out absent, and the tests hand it to the
// cache they build.
class ProgramCache : public OpenWindow {
protected:
    ProgramCache() : OpenWindow("program-cache", 1) {}
    void SetUp() override {
        OpenWindow::SetUp();
        // The process id keeps two runs at once apart. Whatever an earlier process with the same
        // id left is removed, or the first Load would find a program before any was kept.
        folder = "/tmp/fishcatch-program-cache-test-" + std::to_string(getpid());
        fs::remove_all(folder);
    }
    void TearDown() override {
        fs::remove_all(folder);
        OpenWindow::TearDown();
    }
    // Call it only after SetUp, as the entry points are asked of SDL by name while the context is
    // current. A driver may lack them, so a test asks On() before relying on the cache.
    GlProgramCache Cache() const {
        ProgramBinaryApi api;
        api.get =
            reinterpret_cast<ProgramBinaryApi::Get>(SDL_GL_GetProcAddress("glGetProgramBinaryOES"));
        api.load =
            reinterpret_cast<ProgramBinaryApi::Load>(SDL_GL_GetProcAddress("glProgramBinaryOES"));
        return GlProgramCache(folder, api);
    }
    static const std::vector<std::string>& Attributes() {
        static const std::vector<std::string> a = {"aPosition", "aUv", "aColor"};
        return a;
    }
    // Made from the same shaders and attribute list as Build passes on, so Load(Key()) asks for
    // the program that Build has just kept.
    static std::string Key() {
        return GlProgramCache::Key(shaders::kUiVertex, shaders::kUiFragment, Attributes());
    }
    bool Build(GlProgram& p, const GlProgramCache* cache) {
        std::string why;
        const bool ok =
            p.Build(shaders::kUiVertex, shaders::kUiFragment, Attributes(), &why, cache);
        EXPECT_TRUE(ok) << why;
        return ok;
    }
    // The one file the cache holds.
    fs::path File() const {
        // Directory order is unspecified, so the answer means something only while the folder
        // holds a single file. The folder must exist, or the iterator throws; an empty one gives
        // an empty path.
        for (const auto& e : fs::directory_iterator(folder)) return e.path();
        return {};
    }
    // A program that links and has its attributes in their slots and its uniforms.
    static void ExpectWorking(const GlProgram& p) {
        ASSERT_NE(p.id(), 0u);
        GLint linked = 0;
        glGetProgramiv(p.id(), GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE);
        // The place in the list is the slot: aPosition 0, aUv 1, aColor 2. A loaded program must
        // have them there just as a linked one does.
        for (size_t i = 0; i < Attributes().size(); ++i)
            EXPECT_EQ(glGetAttribLocation(p.id(), Attributes()[i].c_str()), static_cast<GLint>(i))
                << Attributes()[i];
        EXPECT_NE(p.Uniform("uTexture"), -1);
    }

    std::string folder;
};

TEST_F(ProgramCache, AKeptProgramIsLoadedAndWorksAsACompiledOne) {
    const GlProgramCache cache = Cache();
    if (!cache.On()) GTEST_SKIP() << "this driver keeps no program binaries";
    EXPECT_EQ(cache.Load(Key()), 0u) << "found before it was kept";
    GlProgram compiled;
    ASSERT_TRUE(Build(compiled, &cache));
    ExpectWorking(compiled);
    // Load gives back a GL program that the caller owns, so it is deleted here after the check.
    const GLuint kept = cache.Load(Key());
    EXPECT_NE(kept, 0u) << "the compiled program was not kept";
    if (kept) glDeleteProgram(kept);
    GlProgram loaded;
    ASSERT_TRUE(Build(loaded, &cache));
    ExpectWorking(loaded);
    // Same shaders, but aUv now wants slot 0 and aPosition slot 1. A key blind to the order would
    // hand out a program that reads its vertex data from the wrong slots.
    EXPECT_EQ(cache.Load(GlProgramCache::Key(shaders::kUiVertex, shaders::kUiFragment,
                                             {"aUv", "aPosition", "aColor"})),
              0u)
        << "attributes in other slots are another program";
}

TEST_F(ProgramCache, ADamagedOrForeignFileIsCompiledOverAndWrittenAnew) {
    const GlProgramCache cache = Cache();
    if (!cache.On()) GTEST_SKIP() << "this driver keeps no program binaries";
    struct Case {
        const char* why;
        std::function<std::string(std::string)> damage;
    };
    const Case cases[] = {
        {.why = "an empty file", .damage = [](std::string) { return std::string(); }},
        {.why = "not a program file",
         .damage =
             [](std::string s) {
                 if (!s.empty()) s[0] = 'x';
                 return s;
             }},
        {.why = "cut short", .damage = [](std::string s) { return s.substr(0, s.size() - 9); }},
        {.why = "a size beyond the file",
         .damage = [](std::string s) { return s.substr(0, s.size() / 2); }},
        {.why = "the driver's bytes damaged",
         .damage =
             [](std::string s) {
                 // Flips every bit of the last 64 bytes and leaves the length alone, so a check of
                 // the size cannot notice it. The file must hold at least 64 bytes for this to
                 // change anything.
                 for (size_t i = s.size() - 64; i < s.size(); ++i) s[i] = static_cast<char>(~s[i]);
                 return s;
             }},
        {.why = "another program's file under this name",
         .damage =
             [](std::string s) {
                 // "--vertex" becomes "--Vertex": the length stays, the text differs, and the file
                 // now speaks of another program.
                 const size_t at = s.find("--vertex");
                 if (at != std::string::npos) s[at + 2] = 'V';
                 return s;
             }},
    };
    GlProgram first;
    ASSERT_TRUE(Build(first, &cache));
    const fs::path file = File();
    ASSERT_FALSE(file.empty());
    // Read once and kept, so each case damages the same good bytes and not what the case before it
    // left on disk.
    std::string good;
    {
        std::ifstream in(file, std::ios::binary);
        good.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        {
            // The inner block closes the stream, which puts the bytes on disk before Load reads
            // them.
            std::ofstream out(file, std::ios::binary | std::ios::trunc);
            const std::string bad = c.damage(good);
            out.write(bad.data(), static_cast<std::streamsize>(bad.size()));
        }
        EXPECT_EQ(cache.Load(Key()), 0u) << "a damaged file was taken";
        GlProgram p;
        ASSERT_TRUE(Build(p, &cache));
        ExpectWorking(p);
        const GLuint again = cache.Load(Key());
        EXPECT_NE(again, 0u) << "the file was not written anew";
        if (again) glDeleteProgram(again);
    }
}

TEST_F(ProgramCache, WithoutAFolderNothingIsKept) {
    ProgramBinaryApi api;
    api.get =
        reinterpret_cast<ProgramBinaryApi::Get>(SDL_GL_GetProcAddress("glGetProgramBinaryOES"));
    api.load =
        reinterpret_cast<ProgramBinaryApi::Load>(SDL_GL_GetProcAddress("glProgramBinaryOES"));
    // The entry points are looked up as in the other tests, with only the folder left empty. No
    // skip is needed, since the cache must be off whatever the driver offers.
    const GlProgramCache none("", api);
    EXPECT_FALSE(none.On());
    GlProgram p;
    ASSERT_TRUE(Build(p, &none));
    ExpectWorking(p);
    EXPECT_FALSE(fs::exists(folder));
}

}  // namespace
}  // namespace fc::app
