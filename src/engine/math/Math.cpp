#include "engine/math/Math.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <limits>

namespace td::engine {
namespace {

constexpr glm::vec3 kRight(1.0f, 0.0f, 0.0f);
constexpr glm::vec3 kUp(0.0f, 1.0f, 0.0f);
constexpr glm::vec3 kForward(0.0f, 0.0f, 1.0f);

// Below this length a direction carries no usable heading.
constexpr float kTinyLength = 1e-6f;

// Wraps into [0, 360); a value a hair below 0 must not come back as 360.
double WrapDegrees(double degrees) {
    double wrapped = std::fmod(degrees, 360.0);
    if (wrapped < 0.0) wrapped += 360.0;
    return wrapped >= 360.0 ? 0.0 : wrapped;
}

}  // namespace

glm::quat Euler(float x, float y, float z) {
    return glm::angleAxis(glm::radians(y), kUp) * glm::angleAxis(glm::radians(x), kRight) *
           glm::angleAxis(glm::radians(z), kForward);
}

glm::quat Euler(const glm::vec3& degrees) {
    return Euler(degrees.x, degrees.y, degrees.z);
}

glm::vec3 EulerAngles(const glm::quat& q) {
    // R = Ry(y) Rx(x) Rz(z) gives R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = sin z cos x, R[1][1] = cos z cos x (row, column). Double precision keeps the
    // angles steady close to the poles.
    const glm::dmat3 m = glm::mat3_cast(glm::normalize(glm::dquat(q)));
    auto at = [&m](int row, int column) { return m[column][row]; };  // glm is column-major
    const double cosX = std::hypot(at(1, 0), at(1, 1));
    const double x = std::atan2(-at(1, 2), cosX);
    double y;
    double z;
    if (cosX > 1e-9) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Pitch of ±90: yaw and roll turn about the same axis, so all of it goes to yaw.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0;
    }
    return glm::vec3(static_cast<float>(WrapDegrees(glm::degrees(x))),
                     static_cast<float>(WrapDegrees(glm::degrees(y))),
                     static_cast<float>(WrapDegrees(glm::degrees(z))));
}

glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up) {
    const float forwardLength = glm::length(forward);
    if (!(forwardLength > kTinyLength)) return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    const glm::vec3 f = forward / forwardLength;
    const glm::vec3 side = glm::cross(up, f);
    const float sideLength = glm::length(side);
    if (!(sideLength > kTinyLength)) return glm::rotation(kForward, f);
    const glm::vec3 right = side / sideLength;
    return glm::normalize(glm::quat_cast(glm::mat3(right, glm::cross(f, right), f)));
}

float Angle(const glm::quat& a, const glm::quat& b) {
    // atan2 of the relative rotation stays exact for small angles, where acos of a dot product
    // rounds everything under about 0.05 degrees to zero.
    const glm::quat relative = glm::conjugate(a) * b;
    const float sinHalf = glm::length(glm::vec3(relative.x, relative.y, relative.z));
    return glm::degrees(2.0f * std::atan2(sinHalf, std::abs(relative.w)));
}

float Angle(const glm::vec3& a, const glm::vec3& b) {
    if (!(glm::length(a) > kTinyLength) || !(glm::length(b) > kTinyLength)) return 0.0f;
    return glm::degrees(std::atan2(glm::length(glm::cross(a, b)), glm::dot(a, b)));
}

glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t) {
    t = Clamp01(t);
    const glm::quat target = glm::dot(a, b) < 0.0f ? -b : b;
    return glm::normalize(a * (1.0f - t) + target * t);
}

glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t) {
    return glm::normalize(glm::slerp(a, b, Clamp01(t)));
}

glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees) {
    const float angle = Angle(from, to);
    if (angle == 0.0f || maxDegrees >= angle) return to;
    return glm::normalize(glm::slerp(from, to, maxDegrees / angle));
}

glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance) {
    const glm::vec3 offset = target - current;
    const float distance = glm::length(offset);
    if (distance <= maxDistance || distance == 0.0f) return target;
    return current + offset * (maxDistance / distance);
}

int RoundHalfEven(double value) {
    if (std::isnan(value)) return 0;
    constexpr double kMin = std::numeric_limits<int>::min();
    constexpr double kMax = std::numeric_limits<int>::max();
    if (value <= kMin) return std::numeric_limits<int>::min();
    if (value >= kMax) return std::numeric_limits<int>::max();
    // Spelled out rather than std::nearbyint, whose result depends on the current rounding mode.
    const double below = std::floor(value);
    const double fraction = value - below;
    double rounded = below;
    if (fraction > 0.5 || (fraction == 0.5 && std::fmod(below, 2.0) != 0.0)) rounded = below + 1.0;
    return static_cast<int>(rounded);
}

bool Approximately(float a, float b) {
    const float tolerance = std::max(1e-6f * std::max(std::abs(a), std::abs(b)), 1e-6f);
    return std::abs(a - b) <= tolerance;
}

}  // namespace td::engine
