/*
 * Turns a vertex and a fragment source into a linked program, or takes it ready-made from a
 * program cache. Build() asks the cache first, then compiles both shaders, links them and offers
 * the result to the cache. Either way the program ends in Adopt(), which replaces the one held, so
 * a failed build leaves the earlier program in place.
 */
#include "platform/render/gl_program.h"

#include "platform/render/gl_program_cache.h"

namespace fc {
namespace {

std::string InfoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::string log(static_cast<size_t>(length > 0 ? length : 1), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, log.data());
    else
        glGetShaderInfoLog(object, length, nullptr, log.data());
    // The buffer includes the driver's closing NUL; going through c_str() drops it, and gives an
    // empty string for an empty log.
    return log.c_str();
}

GLuint Compile(GLenum kind, const char* source, std::string* error) {
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &source, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        if (error)
            *error = std::string(kind == GL_VERTEX_SHADER ? "vertex" : "fragment") +
                     " shader: " + InfoLog(s, false);
        glDeleteShader(s);
        return 0;
    }
    return s;
}

}  // namespace

GlProgram::~GlProgram() {
    if (id_) glDeleteProgram(id_);
}

bool GlProgram::Build(const char* vertexSource, const char* fragmentSource,
                      const std::vector<std::string>& attributes, std::string* error,
                      const GlProgramCache* cache) {
    const std::string key =
        cache && cache->On() ? GlProgramCache::Key(vertexSource, fragmentSource, attributes) : "";
    if (!key.empty())
        if (const GLuint kept = cache->Load(key)) {
            Adopt(kept);
            return true;
        }
    GLuint vs = Compile(GL_VERTEX_SHADER, vertexSource, error);
    if (!vs) return false;
    GLuint fs = Compile(GL_FRAGMENT_SHADER, fragmentSource, error);
    if (!fs) {
        glDeleteShader(vs);
        return false;
    }
    GLuint p = glCreateProgram();
    glAttachShader(p, vs);
    glAttachShader(p, fs);
    // Slots take effect at linking, so they are bound before it, whatever order the shader
    // declares them in.
    for (size_t i = 0; i < attributes.size(); ++i)
        glBindAttribLocation(p, static_cast<GLuint>(i), attributes[i].c_str());
    glLinkProgram(p);
    // Attached shaders are only marked for deletion here; they go with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        if (error) *error = "link: " + InfoLog(p, true);
        glDeleteProgram(p);
        return false;
    }
    if (!key.empty()) cache->Save(key, p);
    Adopt(p);
    return true;
}

void GlProgram::Adopt(GLuint program) {
    if (id_) glDeleteProgram(id_);
    id_ = program;
    // Locations belong to one program, so those found in the last one are dropped.
    uniforms_.clear();
}

GLint GlProgram::Uniform(const char* name) const {
    for (const auto& [known, location] : uniforms_)
        if (known == name) return location;
    // A name the program lacks gives -1, which is kept too; glUniform calls ignore that location.
    const GLint location = glGetUniformLocation(id_, name);
    uniforms_.emplace_back(name, location);
    return location;
}

}  // namespace fc
