#pragma once
// A linked GL program with cached uniform locations.

#include <string>
#include <unordered_map>

#include <epoxy/gl.h>
#include <glm/glm.hpp>

namespace vt::media {

class Shader {
public:
    Shader() = default;
    ~Shader();
    Shader(const Shader&) = delete;
    Shader& operator=(const Shader&) = delete;

    // Compiles and links; throws std::runtime_error with the GL log on failure.
    // `defines` (lines of #define) go after each source's #version line.
    void Build(const char* name, const char* vertex, const char* fragment, const std::string& defines = {});
    void Use() const { glUseProgram(program_); }
    GLuint id() const { return program_; }

    GLint Location(const char* uniform);
    void Set(const char* u, int v) { glUniform1i(Location(u), v); }
    void Set(const char* u, float v) { glUniform1f(Location(u), v); }
    void Set(const char* u, glm::vec2 v) { glUniform2f(Location(u), v.x, v.y); }
    void Set(const char* u, glm::vec3 v) { glUniform3f(Location(u), v.x, v.y, v.z); }
    void Set(const char* u, glm::vec4 v) { glUniform4f(Location(u), v.x, v.y, v.z, v.w); }
    void Set(const char* u, const glm::mat4& m) { glUniformMatrix4fv(Location(u), 1, GL_FALSE, &m[0][0]); }
    void Set(const char* u, const glm::mat3& m) { glUniformMatrix3fv(Location(u), 1, GL_FALSE, &m[0][0]); }

private:
    GLuint program_ = 0;
    std::unordered_map<std::string, GLint> locations_;
};

}  // namespace vt::media
