// Linked programs kept on disk between runs, as the driver hands them back
// (GL_OES_get_program_binary): a program found there is loaded instead of compiled, which on a
// software driver spares the shader compiler's start, milliseconds and megabytes before the
// first frame. A file that is missing, made by another driver or damaged is passed over (a log
// line says why) and the program is compiled from its source and written anew.
#pragma once

#include <string>
#include <vector>

#include "platform/render/gl_api.h"

namespace fc {

// The extension's two entry points, as the front end finds them for its context.
struct ProgramBinaryApi {
    using Get = void(GL_APIENTRY*)(GLuint program, GLsizei bufSize, GLsizei* length, GLenum* format,
                                   void* binary);
    using Load = void(GL_APIENTRY*)(GLuint program, GLenum format, const void* binary,
                                    GLint length);
    Get get = nullptr;
    Load load = nullptr;
};

class GlProgramCache {
public:
    // None: every program is compiled.
    GlProgramCache() = default;
    // Programs under `folder` (made when first written). Off when the folder is empty, an entry
    // point is missing or the current context's driver keeps no program binaries.
    GlProgramCache(std::string folder, ProgramBinaryApi api);

    bool On() const { return !folder_.empty(); }
    // What a program is known by: its sources, its attributes' slots and the driver.
    static std::string Key(const char* vertexSource, const char* fragmentSource,
                           const std::vector<std::string>& attributes);
    // The linked program kept for `key`, or 0 when there is no good one.
    GLuint Load(const std::string& key) const;
    // Keeps linked program `program` for `key`; false (with a log line) when it can't.
    bool Save(const std::string& key, GLuint program) const;

private:
    std::string FileFor(const std::string& key) const;

    std::string folder_;
    ProgramBinaryApi api_;
};

}  // namespace fc
