/*
 * Pins down the conventions of the math helpers: +z is forward, +y is up, angles are in degrees,
 * and turns apply roll first, then pitch, then yaw. Most tests run a table of inputs against
 * hand-worked results, and two rebuild random rotations from fixed seeds. Vectors are compared by
 * distance and rotations by the size of their dot product, through two helpers near the top. Edge
 * cases include zero-length vectors, pitch of 90 degrees, NaN and values too large for an int.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

#include "engine/math/Math.h"

namespace td::engine {
namespace {

constexpr glm::vec3 kRight(1, 0, 0);
constexpr glm::vec3 kUp(0, 1, 0);
constexpr glm::vec3 kForward(0, 0, 1);

::testing::AssertionResult Near(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-5f) {
    // A NaN in either vector makes this comparison false, so it is reported as a failure and not
    // passed over.
    if (glm::length(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
           << expected.y << ", " << expected.z << ")";
}

// Same rotation, either sign of the quaternion.
::testing::AssertionResult SameRotation(const glm::quat& a, const glm::quat& b, float tolerance = 1e-4f) {
    // The quaternions q and -q describe one rotation, hence the absolute value. The dot product is
    // the cosine of half the angle between them, so the default tolerance of 1e-4 lets through
    // about 1.6 degrees. Tests that need more precision use Angle.
    const float difference = 1.0f - std::abs(glm::dot(a, b));
    if (difference <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ (1 - |dot| = " << difference << ")";
}

struct TurnCase {
    glm::vec3 euler;
    glm::vec3 input;
    glm::vec3 expected;
};

// Each axis alone, then pairs whose result depends on the order the turns are applied in:
// roll first, then pitch, then yaw.
TEST(MathTest, EulerTurnsAxesByTheWorldConventions) {
    // In the last case roll leaves +z alone, pitch 30 gives (0, -0.5, 0.866), and yaw 45 splits
    // the 0.866 evenly into x and z, giving about (0.612, -0.5, 0.612).
    const TurnCase cases[] = {
        {{0, 90, 0}, kForward, kRight},  // positive yaw turns +z towards +x
        {{0, 180, 0}, kForward, -kForward},
        {{0, -90, 0}, kForward, -kRight},
        {{0, 270, 0}, kForward, -kRight},
        {{90, 0, 0}, kForward, -kUp},      // positive pitch tips the nose down
        {{0, 0, 90}, kRight, kUp},         // positive roll lifts +x towards +y
        {{90, 90, 0}, kRight, -kForward},  // pitch before yaw: yaw first would give +y
        {{90, 90, 0}, kForward, -kUp},
        {{90, 0, 90}, kRight, kForward},  // roll before pitch: pitch first would give +y
        {{0, 90, 90}, kRight, kUp},       // roll before yaw: yaw first would give -z
        {{30, 45, 60},
         kForward,
         {std::sin(glm::radians(45.0f)) * std::cos(glm::radians(30.0f)), -std::sin(glm::radians(30.0f)),
          std::cos(glm::radians(45.0f)) * std::cos(glm::radians(30.0f))}},
    };
    for (const TurnCase& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Euler(c.euler) * c.input, c.expected));
        // The three-float overload must agree with the vector one.
        EXPECT_TRUE(Near(Euler(c.euler.x, c.euler.y, c.euler.z) * c.input, c.expected));
    }
}

TEST(MathTest, EulerAnglesReadsBackTheAnglesInZeroTo360) {
    struct Case {
        glm::vec3 given;
        glm::vec3 expected;
    };
    // Pitch stays within 90 degrees of level in these cases. Beyond that the same rotation has
    // another reading: a pitch of 100 equals a pitch of 80 with yaw and roll each turned by 180.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}},
        {{10, 20, 30}, {10, 20, 30}},
        {{-10, -20, -30}, {350, 340, 330}},
        {{0, 370, 0}, {0, 10, 0}},
        {{0, 359.5f, 0}, {0, 359.5f, 0}},
        {{80, 200, 100}, {80, 200, 100}},
        {{-85, 10, 300}, {275, 10, 300}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << "Euler(" << c.given.x << ", " << c.given.y << ", " << c.given.z << ")");
        const glm::vec3 angles = EulerAngles(Euler(c.given));
        EXPECT_TRUE(Near(angles, c.expected, 1e-3f));
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_GE(angles[axis], 0.0f);
            // The upper bound is strict because adding 360 to a tiny negative angle such as -1e-6
            // rounds to exactly 360 in a float, which should read as 0.
            EXPECT_LT(angles[axis], 360.0f);
        }
    }
}

TEST(MathTest, EulerAnglesRebuildsAnyRotation) {
    // A fixed seed repeats the same sequence on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> angle(-720.0f, 720.0f);
    for (int i = 0; i < 500; ++i) {
        const glm::quat q = Euler(angle(rng), angle(rng), angle(rng));
        // Compares rotations and not angles, since inputs up to 720 degrees rarely read back as
        // the same three numbers.
        EXPECT_LT(Angle(Euler(EulerAngles(q)), q), 0.01f);
    }
    // At ±90 degrees of pitch yaw and roll share an axis; the rotation must still come back.
    for (const glm::vec3 locked : {glm::vec3(90, 30, 20), glm::vec3(-90, 30, 20), glm::vec3(90, 0, 45)}) {
        const glm::quat q = Euler(locked);
        const glm::vec3 angles = EulerAngles(q);
        EXPECT_LT(Angle(Euler(angles), q), 0.01f);
        // Roll is folded into yaw here. At pitch 90, yaw 30 with roll 20 is the same rotation as
        // yaw 10 with no roll; at pitch -90 it is yaw 50.
        EXPECT_NEAR(angles.z, 0.0f, 1e-3f);
    }
}

TEST(MathTest, YawOfALookRotationIsTheCompassHeading) {
    struct Case {
        glm::vec3 direction;
        float heading;
    };
    // The heading depends on x and z alone. For (3, 2, 0) the height is ignored and the heading is
    // 90, and (0.5, -4, -0.5) gives 135 although it points steeply down.
    const Case cases[] = {
        {{0, 0, 1}, 0},    {{1, 0, 1}, 45},   {{1, 0, 0}, 90}, {{0, 0, -1}, 180},
        {{-1, 0, 0}, 270}, {{-1, 0, 1}, 315}, {{3, 2, 0}, 90}, {{0.5f, -4, -0.5f}, 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "heading " << c.heading);
        EXPECT_NEAR(EulerAngles(LookRotation(c.direction)).y, c.heading, 1e-3f);
    }
}

TEST(MathTest, LookRotationPointsForwardAndKeepsUpUpright) {
    const glm::vec3 directions[] = {{0, 0, 1},  {1, 0, 0},         {0, 0, -1},
                                    {3, 1, -2}, {-0.2f, -5, 0.3f}, {0, 0, 7}};
    for (const glm::vec3& direction : directions) {
        SCOPED_TRACE(::testing::Message() << direction.x << ", " << direction.y << ", " << direction.z);
        const glm::quat q = LookRotation(direction);
        EXPECT_NEAR(glm::length(q), 1.0f, 1e-5f);
        EXPECT_TRUE(Near(q * kForward, glm::normalize(direction)));
        // Forward alone leaves the roll open. An up axis at right angles to forward, with a
        // positive y, and a level right axis settle it.
        const glm::vec3 up = q * kUp;
        EXPECT_NEAR(glm::dot(up, glm::normalize(direction)), 0.0f, 1e-5f);
        EXPECT_GT(up.y, 0.0f);
        // No roll: the local right axis stays horizontal.
        EXPECT_NEAR((q * kRight).y, 0.0f, 1e-5f);
    }
}

TEST(MathTest, LookRotationRoundTripsAnyRotation) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> angle(0.0f, 360.0f);
    for (int i = 0; i < 500; ++i) {
        const glm::quat q = Euler(angle(rng), angle(rng), angle(rng));
        // With the rotated up axis passed in as well, roll is recovered too, because two
        // perpendicular axes fix the third.
        EXPECT_TRUE(SameRotation(LookRotation(q * kForward, q * kUp), q));
    }
}

TEST(MathTest, LookRotationHandlesDegenerateDirections) {
    // A direction too short to normalize gives the identity rotation and not NaN.
    EXPECT_TRUE(SameRotation(LookRotation(glm::vec3(0)), glm::quat(1, 0, 0, 0)));
    EXPECT_TRUE(SameRotation(LookRotation(glm::vec3(1e-9f, 0, 0)), glm::quat(1, 0, 0, 0)));
    // Forward along up: no "up" to keep, but forward must still be honoured.
    for (const glm::vec3 vertical : {kUp, -kUp, glm::vec3(0, 4, 0)}) {
        EXPECT_TRUE(Near(LookRotation(vertical) * kForward, glm::normalize(vertical)));
    }
    // The given up vector equals the direction here, so the fallback has to work for other axes
    // than the vertical.
    EXPECT_TRUE(Near(LookRotation(kRight, kRight) * kForward, kRight));
}

TEST(MathTest, AngleBetweenRotations) {
    struct Case {
        glm::quat a;
        glm::quat b;
        float degrees;
    };
    const glm::quat identity(1, 0, 0, 0);
    // Angles take the short way round, so yaw 10 and yaw 350 are 20 apart. In the 0.01 degree case
    // the cosine of the half angle rounds to 1 in a float, so a plain acos would return 0 and miss
    // the 2e-3 tolerance.
    const Case cases[] = {
        {identity, identity, 0},
        {identity, Euler(0, 90, 0), 90},
        {Euler(0, 10, 0), Euler(0, 350, 0), 20},
        {Euler(0, 90, 0), -Euler(0, 90, 0), 0},  // the same rotation, other sign
        {identity, Euler(180, 0, 0), 180},
        {Euler(30, 0, 0), Euler(30, 0, 0) * Euler(0, 0, 45), 45},
        {identity, Euler(0.01f, 0, 0), 0.01f},  // small angles stay accurate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "expected " << c.degrees);
        EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 2e-3f);
        EXPECT_NEAR(Angle(c.b, c.a), c.degrees, 2e-3f);
    }
}

TEST(MathTest, AngleBetweenVectors) {
    struct Case {
        glm::vec3 a;
        glm::vec3 b;
        float degrees;
    };
    // Length plays no part, and a zero vector has no direction, so its angle is defined as 0.
    const Case cases[] = {
        {kRight, kForward, 90},
        {kRight, -kRight, 180},
        {kRight, kRight * 5.0f, 0},
        {{1, 1, 0}, kRight, 45},
        {{1, 0, 0}, {1, 0, 1e-3f}, glm::degrees(1e-3f)},
        {glm::vec3(0), kRight, 0},
        {kUp, glm::vec3(0), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "expected " << c.degrees);
        EXPECT_NEAR(Angle(c.a, c.b), c.degrees, 1e-3f);
    }
}

TEST(MathTest, RotationBlendsTakeTheShortWayAndClampT) {
    const glm::quat from(1, 0, 0, 0);
    const glm::quat to = Euler(0, 90, 0);
    using Blend = glm::quat (*)(const glm::quat&, const glm::quat&, float);
    // The casts pick the quaternion overloads, as Lerp also exists for floats. At t = 0.5 both
    // blends agree by symmetry, so one table of checks serves the two.
    for (Blend blend : {static_cast<Blend>(&Lerp), static_cast<Blend>(&Slerp)}) {
        EXPECT_TRUE(SameRotation(blend(from, to, 0.0f), from));
        EXPECT_TRUE(SameRotation(blend(from, to, 1.0f), to));
        EXPECT_TRUE(SameRotation(blend(from, to, -3.0f), from));
        EXPECT_TRUE(SameRotation(blend(from, to, 7.0f), to));
        EXPECT_TRUE(SameRotation(blend(from, to, 0.5f), Euler(0, 45, 0)));
        // -to is the same rotation; blending towards it must not go the long way round.
        EXPECT_TRUE(SameRotation(blend(from, -to, 0.5f), Euler(0, 45, 0)));
        EXPECT_NEAR(glm::length(blend(from, to, 0.3f)), 1.0f, 1e-5f);
    }
    // Only Slerp turns at an even speed.
    EXPECT_NEAR(Angle(from, Slerp(from, to, 0.25f)), 22.5f, 1e-3f);
    // A straight blend at 0.25 gives w = 0.927 and y = 0.177 after adding the parts. The half
    // angle is then 10.8 degrees, so the turn is 21.6, short of the even 22.5.
    EXPECT_NEAR(Angle(from, Lerp(from, to, 0.25f)), 21.6f, 0.1f);
}

TEST(MathTest, RotateTowardsStepsByAtMostTheGivenAngle) {
    const glm::quat from = Euler(0, 10, 0);
    const glm::quat to = Euler(0, 100, 0);
    // The two rotations are 90 degrees apart, so a step of 30 from yaw 10 reaches yaw 40, and
    // steps of 90 or more stop at the target.
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 30.0f), Euler(0, 40, 0)));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 90.0f), to));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 500.0f), to));
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, 0.0f), from));
    // A negative step turns away from the target: 10 - 20 = -10.
    EXPECT_TRUE(SameRotation(RotateTowards(from, to, -20.0f), Euler(0, -10, 0)));
    EXPECT_TRUE(SameRotation(RotateTowards(to, to, 5.0f), to));
}

TEST(MathTest, MoveTowardsNeverOvershoots) {
    struct Case {
        glm::vec3 from;
        glm::vec3 to;
        float step;
        glm::vec3 expected;
    };
    // The diagonal case covers a distance of 5, so a step of 2.5 goes halfway. With equal points
    // there is no direction to normalize, and the result must be the point itself.
    const Case cases[] = {
        {{0, 0, 0}, {10, 0, 0}, 3, {3, 0, 0}},      {{0, 0, 0}, {10, 0, 0}, 10, {10, 0, 0}},
        {{0, 0, 0}, {10, 0, 0}, 25, {10, 0, 0}},    {{1, 1, 1}, {1, 1, 1}, 2, {1, 1, 1}},
        {{0, 0, 0}, {3, 0, 4}, 2.5f, {1.5f, 0, 2}}, {{0, 0, 0}, {10, 0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(Near(MoveTowards(c.from, c.to, c.step), c.expected));
    }
}

TEST(MathTest, RoundHalfEvenSendsHalvesToTheEvenNeighbour) {
    struct Case {
        double value;
        int expected;
    };
    // Out-of-range values stop at the limits of int and NaN becomes 0. Converting such values with
    // a plain cast is undefined in C++.
    const Case cases[] = {
        {2.5, 2},
        {3.5, 4},
        {-2.5, -2},
        {-3.5, -4},
        {0.5, 0},
        {1.5, 2},
        {-0.5, 0},
        {0.4, 0},
        {0.6, 1},
        {-0.6, -1},
        {2.4999, 2},
        {2.5001, 3},
        {7.0, 7},
        {-7.0, -7},
        {1e12, std::numeric_limits<int>::max()},
        {-1e12, std::numeric_limits<int>::min()},
        {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RoundHalfEven(c.value), c.expected) << "value " << c.value;
    }
}

TEST(MathTest, ScalarHelpers) {
    EXPECT_EQ(Clamp01(-0.5f), 0.0f);
    EXPECT_EQ(Clamp01(0.25f), 0.25f);
    EXPECT_EQ(Clamp01(3.0f), 1.0f);

    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 0.25f), 3.0f);
    // The blend factor is clamped to 1, so the result stops at the end value and does not continue
    // to 10.
    EXPECT_FLOAT_EQ(Lerp(2.0f, 6.0f, 2.0f), 6.0f);

    EXPECT_FLOAT_EQ(InverseLerp(2.0f, 6.0f, 3.0f), 0.25f);
    // The ends may be given in falling order: (3 - 6) / (2 - 6) = 0.75.
    EXPECT_FLOAT_EQ(InverseLerp(6.0f, 2.0f, 3.0f), 0.75f);
    EXPECT_EQ(InverseLerp(2.0f, 6.0f, 10.0f), 1.0f);
    EXPECT_EQ(InverseLerp(2.0f, 6.0f, -10.0f), 0.0f);
    // Equal ends would divide 0 by 0, so the result is fixed at 0.
    EXPECT_EQ(InverseLerp(4.0f, 4.0f, 4.0f), 0.0f);

    EXPECT_TRUE(Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_TRUE(Approximately(0.0f, 1e-7f));
    // The tolerance grows with the values: 0.5 is accepted at a million, while 0.001 is refused at
    // 1. Near zero a small fixed margin still accepts 1e-7 but not 1e-4.
    EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_FALSE(Approximately(1.0f, 1.001f));
    EXPECT_FALSE(Approximately(0.0f, 1e-4f));
}

}  // namespace
}  // namespace td::engine
