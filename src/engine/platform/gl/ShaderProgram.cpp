/*
 * Turns a vertex and a fragment body into one linked GL program and writes its uniforms by name.
 * Build compiles both stages behind the dialect's prefix, then links; it stops at the first
 * failure with the GL log in `error` and its shader and program objects deleted. On success the
 * returned object owns the program until its destructor deletes it. Use has to come before Set:
 * the uniform calls write to whichever program is current, while Location looks the name up in
 * this one.
 */
#include "engine/platform/gl/ShaderProgram.h"

#include <epoxy/gl.h>

#include <glm/gtc/type_ptr.hpp>
#include <vector>

namespace td::engine {
namespace {

// GL's length counts the terminating zero and is 0 when there is no log. The buffer keeps at least
// one zeroed char, so the result is then an empty string.
std::string InfoLog(GLuint object, bool isProgram) {
    GLint length = 0;
    isProgram ? glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length)
              : glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 1 ? length : 1), '\0');
    isProgram ? glGetProgramInfoLog(object, length, nullptr, log.data())
              : glGetShaderInfoLog(object, length, nullptr, log.data());
    return log.data();
}

// Returns 0 on failure, which works as a sentinel because GL does not use 0 as a shader name. The
// log is read before the shader is deleted, since it goes with it.
GLuint Compile(GLenum stage, const std::string& source, std::string_view name, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "RENDER: " + std::string(name) + (stage == GL_VERTEX_SHADER ? " vertex" : " fragment") +
                " shader failed to compile: " + InfoLog(shader, false);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

// GLSL wants #version ahead of any other code, so this text goes in front of the body. GLSL ES
// gives floats in fragment shaders no default precision, hence the extra lines.
std::string ShaderPrefix(ShaderDialect dialect) {
    if (dialect == ShaderDialect::Glsl330) return "#version 330 core\n";
    return "#version 300 es\nprecision highp float;\nprecision highp int;\n";
}

std::unique_ptr<ShaderProgram> ShaderProgram::Build(ShaderDialect dialect, std::string_view name,
                                                    std::string_view vertexBody,
                                                    std::string_view fragmentBody, std::string& error) {
    const std::string prefix = ShaderPrefix(dialect);
    const GLuint vertex = Compile(GL_VERTEX_SHADER, prefix + std::string(vertexBody), name, error);
    if (!vertex) return nullptr;
    const GLuint fragment = Compile(GL_FRAGMENT_SHADER, prefix + std::string(fragmentBody), name, error);
    if (!fragment) {
        glDeleteShader(vertex);
        return nullptr;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vertex);
    glAttachShader(program, fragment);
    glLinkProgram(program);
    // GL only flags an attached shader for deletion and frees it along with the program, so
    // neither outcome of the link needs more cleanup for the stages.
    glDeleteShader(vertex);
    glDeleteShader(fragment);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "RENDER: " + std::string(name) + " program failed to link: " + InfoLog(program, true);
        glDeleteProgram(program);
        return nullptr;
    }
    return std::unique_ptr<ShaderProgram>(new ShaderProgram(program));
}

ShaderProgram::~ShaderProgram() {
    glDeleteProgram(program_);
}

void ShaderProgram::Use() const {
    glUseProgram(program_);
}
int ShaderProgram::Location(const char* name) const {
    // Gives -1 for a name that is not an active uniform, and glUniform calls silently ignore -1.
    return glGetUniformLocation(program_, name);
}
void ShaderProgram::Set(const char* name, int value) const {
    glUniform1i(Location(name), value);
}
void ShaderProgram::Set(const char* name, float value) const {
    glUniform1f(Location(name), value);
}
void ShaderProgram::Set(const char* name, glm::vec2 value) const {
    glUniform2fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, glm::vec3 value) const {
    glUniform3fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, glm::vec4 value) const {
    glUniform4fv(Location(name), 1, glm::value_ptr(value));
}
void ShaderProgram::Set(const char* name, const glm::mat4& value) const {
    // GL_FALSE means no transpose: glm stores matrices by column, as GL reads them.
    glUniformMatrix4fv(Location(name), 1, GL_FALSE, glm::value_ptr(value));
}

}  // namespace td::engine
