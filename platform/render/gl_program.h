// A linked shader program with its attribute slots bound by name before linking.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "platform/render/gl_api.h"

namespace fc {

class GlProgramCache;

class GlProgram {
public:
    GlProgram() = default;
    ~GlProgram();
    GlProgram(const GlProgram&) = delete;
    GlProgram& operator=(const GlProgram&) = delete;

    // Compiles and links; attribute i of `attributes` gets slot i. False with the compiler's
    // or linker's message in `error`. With a cache, the program kept there is loaded when
    // there is one, and a program compiled here is kept there.
    bool Build(const char* vertexSource, const char* fragmentSource,
               const std::vector<std::string>& attributes, std::string* error,
               const GlProgramCache* cache = nullptr);
    GLuint id() const { return id_; }
    // A uniform's location, asked of the driver once per name and program.
    GLint Uniform(const char* name) const;

private:
    void Adopt(GLuint program);

    GLuint id_ = 0;
    mutable std::vector<std::pair<std::string, GLint>> uniforms_;  // a handful: searched in turn
};

}  // namespace fc
