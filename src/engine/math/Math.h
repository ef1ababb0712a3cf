#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

// Space: world y is up, +z forward, +x right. Angles are in degrees. A positive yaw turns +z towards
// +x (clockwise seen from above), so heading 0 = +z = north and 90 = +x = east.
// Rotations are unit quaternions; the functions below expect unit inputs and return unit results.
namespace td::engine {

// The rotation that rolls by z about Z, then pitches by x about X, then yaws by y about Y:
// angleAxis(y, Y) * angleAxis(x, X) * angleAxis(z, Z).
glm::quat Euler(float x, float y, float z);
glm::quat Euler(const glm::vec3& degrees);

// The angles (x, y, z) that Euler() turns back into q, each in [0, 360). x comes out in
// [0, 90] or [270, 360). When x is ±90 (gimbal lock) z is 0 and y carries the whole turn.
glm::vec3 EulerAngles(const glm::quat& q);

// The rotation that turns +z onto forward and +y as close to up as it can go. A zero forward
// gives the identity; a forward parallel to up gives the shortest turn from +z onto forward.
glm::quat LookRotation(const glm::vec3& forward, const glm::vec3& up = glm::vec3(0.0f, 1.0f, 0.0f));

// Smallest angle between two rotations, in [0, 180]; q and -q count as the same rotation.
float Angle(const glm::quat& a, const glm::quat& b);
// Angle between two directions, in [0, 180]; 0 when either is zero.
float Angle(const glm::vec3& a, const glm::vec3& b);

// Rotation blends along the shorter way round; t is clamped to [0, 1]. Lerp blends the
// components and normalises (cheap, uneven speed); Slerp turns at an even angular speed.
glm::quat Lerp(const glm::quat& a, const glm::quat& b, float t);
glm::quat Slerp(const glm::quat& a, const glm::quat& b, float t);

// Turns from towards to by at most maxDegrees; a negative step turns away from it.
glm::quat RotateTowards(const glm::quat& from, const glm::quat& to, float maxDegrees);
// Moves current towards target by at most maxDistance without overshooting.
glm::vec3 MoveTowards(const glm::vec3& current, const glm::vec3& target, float maxDistance);

// Nearest integer, halves to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2). Values beyond
// the int range saturate; NaN gives 0.
int RoundHalfEven(double value);

inline float Clamp01(float value) {
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

// a + (b - a) * t with t clamped to [0, 1].
inline float Lerp(float a, float b, float t) {
    return a + (b - a) * Clamp01(t);
}

// Where value lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float InverseLerp(float a, float b, float value) {
    return a == b ? 0.0f : Clamp01((value - a) / (b - a));
}

// Equal within a millionth of the larger magnitude, or within a millionth near zero.
bool Approximately(float a, float b);

}  // namespace td::engine
