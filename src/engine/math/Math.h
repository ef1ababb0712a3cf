#pragma once
// Interim version; replaced by the full maths module.
#include <cmath>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
namespace td::engine {
inline glm::quat Euler(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) * glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0)) *
           glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1));
}
inline glm::quat Euler(const glm::vec3& e) { return Euler(e.x, e.y, e.z); }
glm::vec3 EulerAngles(const glm::quat& q);
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
int RoundHalfEven(double value);
}  // namespace td::engine
