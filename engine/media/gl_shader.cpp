#include "engine/media/gl_shader.h"

#include <stdexcept>
#include <vector>

namespace vt::media {

namespace {
GLuint Compile(const char* name, GLenum kind, const char* source, const std::string& defines) {
    // the #version line must come first, so the defines follow it
    std::string text(source);
    size_t firstLine = text.find('\n');
    text.insert(firstLine == std::string::npos ? text.size() : firstLine + 1, defines);
    const char* all = text.c_str();
    GLuint s = glCreateShader(kind);
    glShaderSource(s, 1, &all, nullptr);
    glCompileShader(s);
    GLint ok = 0;
    glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetShaderiv(s, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetShaderInfoLog(s, len, nullptr, log.data());
        glDeleteShader(s);
        throw std::runtime_error(std::string("shader '") + name + "' (" +
                                 (kind == GL_VERTEX_SHADER ? "vertex" : "fragment") + "): " + log.data());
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
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &ok);
    if (!ok) {
        GLint len = 0;
        glGetProgramiv(program_, GL_INFO_LOG_LENGTH, &len);
        std::vector<char> log(static_cast<size_t>(len) + 1);
        glGetProgramInfoLog(program_, len, nullptr, log.data());
        throw std::runtime_error(std::string("shader '") + name + "' (link): " + log.data());
    }
}

GLint Shader::Location(const char* uniform) {
    auto it = locations_.find(uniform);
    if (it != locations_.end()) return it->second;
    GLint loc = glGetUniformLocation(program_, uniform);
    locations_.emplace(uniform, loc);
    return loc;
}

}  // namespace vt::media
