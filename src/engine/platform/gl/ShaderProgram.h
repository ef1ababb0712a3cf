#pragma once

#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <string>
#include <string_view>

namespace td::engine {

// Shader bodies are written once in the common subset of GLSL 3.30 and GLSL ES 3.00; only the
// first lines differ.
enum class ShaderDialect { Glsl330, GlslEs300 };

std::string ShaderPrefix(ShaderDialect dialect);

// A linked GL program. Needs the context it was built in to be current for every call.
class ShaderProgram {
  public:
    // Null with `error` holding the compiler's log, tagged with `name` and the stage.
    static std::unique_ptr<ShaderProgram> Build(ShaderDialect dialect, std::string_view name,
                                                std::string_view vertexBody, std::string_view fragmentBody,
                                                std::string& error);
    ~ShaderProgram();
    ShaderProgram(const ShaderProgram&) = delete;
    ShaderProgram& operator=(const ShaderProgram&) = delete;

    void Use() const;
    // Setters act on the program in use; unknown names are ignored as GL does.
    void Set(const char* name, int value) const;
    void Set(const char* name, float value) const;
    void Set(const char* name, glm::vec2 value) const;
    void Set(const char* name, glm::vec3 value) const;
    void Set(const char* name, glm::vec4 value) const;
    void Set(const char* name, const glm::mat4& value) const;

  private:
    explicit ShaderProgram(unsigned int program) : program_(program) {}
    int Location(const char* name) const;
    unsigned int program_ = 0;
};

}  // namespace td::engine
