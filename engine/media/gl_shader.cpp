/*
 * Compiles and links GL programs, turning a failure into an exception that carries the driver's
 * log. Build must run before the uniforms are used, with a GL context current; Location then asks
 * GL for each name once and answers from its map. The Set calls write to the program in use, so
 * Use comes before them.
 */
#include "engine/media/gl_shader.h"

#include <stdexcept>
#include <vector>

namespace vt::media {

namespace {
// The driver's log of a shader or program (`getiv`/`getLog`: the matching pair of GL calls).
template <class GetIv, class GetLog>
std::string InfoLog(GLuint id, GetIv getiv, GetLog getLog) {
    GLint len = 0;
    getiv(id, GL_INFO_LOG_LENGTH, &len);
    // The extra zeroed character keeps this a valid empty string when the driver reports a length
    // of 0.
    std::vector<char> log(static_cast<size_t>(len) + 1);
    getLog(id, len, nullptr, log.data());
    return log.data();
}

GLuint Compile(const char* name, GLenum kind, const char* source, const std::string& defines) {
    // the #version line must come first, so the defines follow it
    std::string text(source);
    // For "#version 330" and a newline, the newline is at 12 and the defines go in at 13. A source
    // with no newline gets them at its end.
    size_t firstLine = text.find('\n');
    text.insert(firstLine == std::string::npos ? text.size() : firstLine + 1, defines);
    const char* all = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &all, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // The log has to be read before the shader is deleted.
        std::string log = InfoLog(s, glGetShaderiv, glGetShaderInfoLog);
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader '") + name + "' (" +
                                 (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + "): " + log);
    }
    return s;
}
}  // namespace

Shader::~Shader() {
    if (program_) glDeleteProgram(program_);
}

void Shader::Build(const char* name, const char* vertex, const char* fragment, const std::string& defines) {
    GLuint vs = Compile(name, GL_VERTEX_SHADER, vertex, defines);
    GLuint fs = Compile(name, GL_FRAGMENT_SHADER, fragment, defines);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    // Attached shaders are only marked for deletion here; GL frees them along with the program.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    // program_ is already set, so after a failed link the destructor still deletes it.
    if (!ok)
        throw std::runtime_error(std::string("shader '") + name + "' (link): " +
                                 InfoLog(program_, glGetProgramiv, glGetProgramInfoLog));
}

GLint Shader::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, uniform);
    // A name GL does not know is cached as -1, which the glUniform calls ignore.
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace vt::media
