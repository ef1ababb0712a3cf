#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <vector>

#include "engine/random/Random.h"

namespace td::engine {
namespace {

// One draw of every kind, so a change in any of them shows up.
std::vector<float> MixedDraws(int rounds) {
    std::vector<float> draws;
    for (int i = 0; i < rounds; ++i) {
        draws.push_back(Random::Value());
        draws.push_back(Random::Range(-5.0f, 5.0f));
        draws.push_back(static_cast<float>(Random::RangeInt(0, 1000)));
        const glm::vec2 disc = Random::InsideUnitCircle();
        const glm::vec3 ball = Random::InsideUnitSphere();
        const glm::vec3 sphere = Random::OnUnitSphere();
        draws.insert(draws.end(), {disc.x, disc.y, ball.x, ball.y, ball.z, sphere.x, sphere.y, sphere.z});
    }
    return draws;
}

TEST(RandomTest, SameSeedRepeatsTheSequence) {
    Random::Seed(1234);
    const std::vector<float> first = MixedDraws(200);
    Random::Seed(1234);
    EXPECT_EQ(MixedDraws(200), first);
    Random::Seed(1235);
    EXPECT_NE(MixedDraws(200), first);
}

// The sequence must be the same with every standard library: it is std::mt19937_64's fixed
// output, of which Value keeps the top 24 bits.
TEST(RandomTest, ValueComesFromTheStandardMersenneTwister) {
    Random::Seed(99);
    std::mt19937_64 reference(99);
    for (int i = 0; i < 1000; ++i) {
        const auto bits = reference() >> 40;
        ASSERT_EQ(Random::Value(), static_cast<float>(bits) / 16777216.0f) << "draw " << i;
    }
}

TEST(RandomTest, ValueIsUniformInZeroToOne) {
    Random::Seed(5);
    constexpr int kDraws = 100000;
    int buckets[10] = {};
    double sum = 0.0;
    for (int i = 0; i < kDraws; ++i) {
        const float value = Random::Value();
        ASSERT_GE(value, 0.0f);
        ASSERT_LT(value, 1.0f);
        sum += value;
        ++buckets[static_cast<int>(value * 10.0f)];
    }
    EXPECT_NEAR(sum / kDraws, 0.5, 0.01);
    for (int count : buckets) EXPECT_NEAR(count, kDraws / 10, kDraws / 100);
}

TEST(RandomTest, RangeStaysBetweenItsEnds) {
    struct Case {
        float a;
        float b;
        bool fine;  // enough floats between a and b for the mean to land in the middle
    };
    // The last cases have so few floats between a and b that rounding would land on b.
    const Case cases[] = {{0, 1, true},
                          {-3, 7, true},
                          {2.5f, 2.75f, true},
                          {10, -10, true},
                          {1, std::nextafter(1.0f, 2.0f), false},
                          {16777216.0f, 16777218.0f, false}};
    Random::Seed(17);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.a << ", " << c.b << ")");
        const float low = std::min(c.a, c.b);
        const float high = std::max(c.a, c.b);
        double sum = 0.0;
        for (int i = 0; i < 20000; ++i) {
            const float value = Random::Range(c.a, c.b);
            ASSERT_GE(value, low);
            ASSERT_LE(value, high);
            ASSERT_NE(value, c.b);
            sum += value;
        }
        if (c.fine) {
            EXPECT_NEAR(sum / 20000, (c.a + c.b) / 2.0, (high - low) * 0.02);
        }
    }
    EXPECT_EQ(Random::Range(4.0f, 4.0f), 4.0f);
}

TEST(RandomTest, RangeIntCoversEveryValueBelowTheUpperEnd) {
    struct Case {
        int a;
        int b;
    };
    const Case cases[] = {{0, 1}, {0, 2}, {-3, 3}, {10, 17}, {-100, -95}};
    Random::Seed(23);
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "RangeInt(" << c.a << ", " << c.b << ")");
        std::map<int, int> seen;
        const int draws = 2000 * (c.b - c.a);
        for (int i = 0; i < draws; ++i) ++seen[Random::RangeInt(c.a, c.b)];
        ASSERT_EQ(static_cast<int>(seen.size()), c.b - c.a);
        EXPECT_EQ(seen.begin()->first, c.a);
        EXPECT_EQ(seen.rbegin()->first, c.b - 1);
        for (const auto& [value, count] : seen) EXPECT_NEAR(count, 2000, 300) << "value " << value;
    }
}

TEST(RandomTest, RangeIntHandlesEmptyAndHugeRanges) {
    Random::Seed(29);
    const float next = Random::Value();
    Random::Seed(29);
    // An empty range gives its lower end and leaves the sequence where it was.
    EXPECT_EQ(Random::RangeInt(5, 5), 5);
    EXPECT_EQ(Random::RangeInt(5, 2), 5);
    EXPECT_EQ(Random::Value(), next);

    constexpr int kMin = std::numeric_limits<int>::min();
    constexpr int kMax = std::numeric_limits<int>::max();
    bool negative = false;
    bool positive = false;
    for (int i = 0; i < 1000; ++i) {
        const int value = Random::RangeInt(kMin, kMax);
        ASSERT_LT(value, kMax);
        negative |= value < 0;
        positive |= value > 0;
    }
    EXPECT_TRUE(negative && positive);
}

TEST(RandomTest, CircleAndSpherePointsAreSpreadEvenly) {
    constexpr int kDraws = 40000;
    Random::Seed(31);
    int discInner = 0;
    int ballInner = 0;
    int sphereBand = 0;
    glm::dvec3 sphereSum(0.0);
    for (int i = 0; i < kDraws; ++i) {
        const float discRadius = glm::length(Random::InsideUnitCircle());
        const float ballRadius = glm::length(Random::InsideUnitSphere());
        const glm::vec3 onSphere = Random::OnUnitSphere();
        ASSERT_LE(discRadius, 1.0f);
        ASSERT_LE(ballRadius, 1.0f);
        ASSERT_NEAR(glm::length(onSphere), 1.0f, 1e-5f);
        discInner += discRadius < 0.5f;
        ballInner += ballRadius < 0.5f;
        sphereBand += std::abs(onSphere.y) < 0.5f;
        sphereSum += glm::dvec3(onSphere);
    }
    // Even by area and volume: a quarter of the disc and an eighth of the ball lie within half
    // the radius; half of a sphere's area lies within half the radius of its equator.
    EXPECT_NEAR(discInner / double(kDraws), 0.25, 0.01);
    EXPECT_NEAR(ballInner / double(kDraws), 0.125, 0.01);
    EXPECT_NEAR(sphereBand / double(kDraws), 0.5, 0.01);
    EXPECT_LT(glm::length(sphereSum / double(kDraws)), 0.02);
}

}  // namespace
}  // namespace td::engine
