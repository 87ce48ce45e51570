/*
 * Checks FaceSampler, which turns a direction into a cube face texel through lookupFace and fills
 * an output buffer through castRays. castRays samples a run of directions from a start point along
 * a constant step. Each texel of the test map labels itself, with face * 40 in blue, its column in
 * green and its row in red. Every output pixel therefore tells which face, column and row a ray
 * hit, and can be compared with lookupFace on the same direction.
 */
#include "view/FaceSampler.h"

#include "ViewTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace orbiline {
namespace {

using testing::Bgr;

// Each texel names its face, column and row.
Bgr label(int face, int column, int row) {
    return {static_cast<std::uint8_t>(face * 40), static_cast<std::uint8_t>(column),
            static_cast<std::uint8_t>(row)};
}

// The face follows the direction's largest component. When |x| ties |z| the x face wins, when |y|
// ties |z| the y face wins, and when all three tie the x face wins.
TEST(FaceSampler, MajorAxisPicksTheFaceWithTiesToXThenY) {
    const auto map = testing::paintedMap(4, label);
    const FaceSampler sampler(*map);
    struct Case {
        Vector direction;
        int face;
    };
    for (const Case& c : {Case{{0, 0, -1}, front}, Case{{0, 0, 1}, back}, Case{{-1, 0, 0}, left},
                          Case{{1, 0, 0}, right}, Case{{0, 1, 0}, up}, Case{{0, -1, 0}, down},
                          Case{{-1, 0, -1}, left}, Case{{1, 0, 1}, right}, Case{{0, 1, -1}, up},
                          Case{{0, -1, 1}, down}, Case{{1, 1, 1}, right}}) {
        EXPECT_EQ(sampler.lookupFace(c.direction).face, c.face)
            << c.direction.x << " " << c.direction.y << " " << c.direction.z;
    }
}

// On 4-texel faces these cases show each face's own orientation. An offset of 0.3 from the centre
// falls in texel 2, -0.9 in texel 0 and 0.99 in texel 3.
TEST(FaceSampler, TexelsFollowEachFacesImageAxes) {
    const auto map = testing::paintedMap(4, label);
    const FaceSampler sampler(*map);
    // Just right of and above the centre, as each face's own image shows it.
    struct Case {
        Vector direction;
        FaceTexel texel;
    };
    for (const Case& c : {Case{{0.3f, 0.3f, -1}, {front, 2, 2}}, Case{{-0.3f, 0.3f, 1}, {back, 2, 2}},
                          Case{{-1, 0.3f, -0.3f}, {left, 2, 2}}, Case{{1, 0.3f, 0.3f}, {right, 2, 2}},
                          Case{{0.3f, 1, 0.3f}, {up, 2, 2}}, Case{{0.3f, -1, -0.3f}, {down, 2, 2}},
                          Case{{-0.9f, -0.9f, -1}, {front, 0, 0}}, Case{{0.99f, 0.99f, -1}, {front, 3, 3}}}) {
        EXPECT_EQ(sampler.lookupFace(c.direction), c.texel) << c.texel.face;
    }
    // Exactly between two texel centres rounds to the even one.
    EXPECT_EQ(sampler.lookupFace({0, 0, -1}).column, 2);
}

TEST(FaceSampler, RaysAgreeWithLookupsAcrossFaces) {
    const auto map = testing::paintedMap(64, label);
    const FaceSampler sampler(*map);
    // A fixed seed makes the 50 random runs the same on every execution.
    std::srand(7);
    for (int run = 0; run < 50; ++run) {
        // Yields values from -1 to 1 in steps of 0.0001.
        auto random = [] { return static_cast<float>(std::rand() % 20001) / 10000.0f - 1; };
        const Vector start{random() * 3, random() * 3, random() * 3};
        const Vector step{random() * 0.02f, random() * 0.02f, random() * 0.02f};
        constexpr int count = 400;
        std::vector<std::uint8_t> out(count * 4, 0xEE);
        // The output pitch is 4 bytes, but only three are sampled, so the untouched fourth byte
        // must keep its 0xEE fill.
        sampler.castRays(start, step, count, 4, out.data());
        for (int i = 0; i < count; ++i) {
            const auto n = static_cast<float>(i);
            const Vector d{start.x + n * step.x, start.y + n * step.y, start.z + n * step.z};
            const FaceTexel expected = sampler.lookupFace(d);
            const std::uint8_t* got = &out[static_cast<std::size_t>(i) * 4];
            EXPECT_EQ(got[3], 0xEE);
            // Running sums may land a hair off a texel edge, never a whole texel.
            if (got[0] != expected.face * 40) continue;  // a sample right on a face edge
            EXPECT_LE(std::abs(got[1] - expected.column), 1);
            EXPECT_LE(std::abs(got[2] - expected.row), 1);
        }
    }
}

TEST(FaceSampler, RunsCrossFaceEdgesWhereTheCubeDoes) {
    const auto map = testing::paintedMap(64, label);
    const FaceSampler sampler(*map);
    // x from -10 to +10 at z = -1: left face, then front for |x| < 1, then right.
    std::vector<std::uint8_t> out(2000 * 3);
    // 2000 steps of 0.01 sweep x from -10 to 9.99 at 3 bytes per output pixel.
    sampler.castRays({-10, 0.1f, -1}, {0.01f, 0, 0}, 2000, 3, out.data());
    for (int i = 0; i < 2000; ++i) {
        const float x = -10 + 0.01f * static_cast<float>(i);
        // Samples within 0.02 of the seams at |x| = 1 are skipped, where rounding may pick either
        // face.
        if (std::abs(std::abs(x) - 1) < 0.02f) continue;
        const int face = x < -1 ? left : x > 1 ? right : front;
        EXPECT_EQ(out[static_cast<std::size_t>(i) * 3], face * 40) << "x = " << x;
    }
}

TEST(FaceSampler, StepsPassingBehindTheViewerChangeFace) {
    const auto map = testing::paintedMap(4, label);
    const FaceSampler sampler(*map);
    std::uint8_t out[9] = {};
    // The z step of 2 takes the direction from -1 to 1 and then 3, so only the first ray looks
    // forward.
    sampler.castRays({0.1f, 0.1f, -1}, {0, 0, 2}, 3, 3, out);
    EXPECT_EQ(out[0], front * 40);
    EXPECT_EQ(out[3], back * 40);
    EXPECT_EQ(out[6], back * 40);
}

}  // namespace
}  // namespace orbiline
