// The display's segment list: lines as the overlay writes them, the flag of a negative
// count, the bounding box, and damaged lines, which are left out without reading past
// their text.
#include "overlay/cmcGTex.h"
#include "values/SegmentData.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

TEST(SegmentData, ANegativeCountIsASegmentOfThatManyTrianglesWithFlagZero) {
    const auto s = ParseSegmentLine(" -2 | (0,0) (10, 0) ( 10 ,5 ) |(0,0),(10,5),(0,5)");
    ASSERT_TRUE(s);
    EXPECT_EQ(s->flag, 0);
    ASSERT_EQ(s->triangles.size(), 2u);
    EXPECT_EQ(s->triangles[0], (SegTriangle{{{0, 0}, {10, 0}, {10, 5}}}));
    EXPECT_EQ(s->triangles[1], (SegTriangle{{{0, 0}, {10, 5}, {0, 5}}}));

    const auto positive = ParseSegmentLine("1|(-3,4)(5,-6)(+7,8)|(9,9)(9,9)(9,9)");
    ASSERT_TRUE(positive);
    EXPECT_EQ(positive->flag, 1) << "a field beyond the count is not read";
    ASSERT_EQ(positive->triangles.size(), 1u);
    EXPECT_EQ(positive->triangles[0][1], (SegPoint{5, -6}));
    const auto none = ParseSegmentLine("0");
    ASSERT_TRUE(none);
    EXPECT_EQ(none->flag, 1);
    EXPECT_TRUE(none->triangles.empty());
}

TEST(SegmentData, DamagedLinesAreNoSegments) {
    const char* bad[] = {
        "",                                          // no count
        "x|(0,0)(1,1)(2,2)",                         // the count is no number
        "2|(0,0)(1,1)(2,2)",                         // fewer triangles than counted
        "1|(0,0)(1,1)",                              // two points
        "1|0,0)(1,1)(2,2)",                          // missing parenthesis
        "1|(0,0(1,1)(2,2)",                          // ... closing one
        "1|(0 0)(1,1)(2,2)",                         // no comma
        "1|(0,)(1,1)(2,2)",                          // an empty number
        "1|(0,0)(1,1)(2,2)x",                        // text after the last point
        "1|(a,0)(1,1)(2,2)",                         // garbage in a number
        "1|(99999999999,0)(1,1)(2,2)",               // beyond 32 bits
        "2147483648|(0,0)(1,1)(2,2)",                // a count no display has
        "-9223372036854775808|(0,0)(1,1)(2,2)",      // whose absolute value does not fit
        "99999999999999999999999|(0,0)(1,1)(2,2)",   // nor does this one
        "1|((((((((",
        "1|)))),,,,((((",
    };
    for (const char* line : bad) EXPECT_FALSE(ParseSegmentLine(line)) << line;
}

TEST(SegmentData, ListSkipsCommentsEndsAtHashAndBoundsAllPoints) {
    const SegmentData d = ParseSegmentData({
        "// a comment (9999,9999)",
        "",
        "1|(2,3)(12,3)(12,8)",
        "-1|(-4,1)(0,1)(0,20)",
        "1|(oops",  // damaged: left out, box untouched
        "# the end",
        "1|(500,500)(501,501)(502,502)",
    });
    ASSERT_EQ(d.segments.size(), 2u);
    EXPECT_EQ(d.segments[0].flag, 1);
    EXPECT_EQ(d.segments[1].flag, 0);
    EXPECT_EQ(d.badLines, 1);
    EXPECT_EQ(d.minX, -4);
    EXPECT_EQ(d.minY, 1);
    EXPECT_EQ(d.maxX, 12);
    EXPECT_EQ(d.maxY, 20);

    const SegmentData empty = ParseSegmentData({"// only a comment", "#"});
    EXPECT_FALSE(empty.HasPoints());
    EXPECT_EQ(empty.minX, 999999999);
    EXPECT_EQ(empty.maxX, -999999999);
    // A point beyond the initial bounds still bounds the box on both sides.
    const SegmentData far = ParseSegmentData({"1|(2000000000,0)(2000000000,1)(2000000000,2)"});
    EXPECT_EQ(far.minX, 2000000000);
    EXPECT_EQ(far.maxX, 2000000000);
}

TEST(SegmentData, RandomTextNeverBreaksTheParser) {
    // Run under the sanitizers: random and cut-down lines built from the format's own
    // characters must be refused or read, never read out of bounds.
    const std::string alphabet = "0123456789-+ (),|#/x\t";
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        std::string line;
        const int n = static_cast<int>(random() % 40);
        for (int k = 0; k < n; ++k) line.push_back(alphabet[random() % alphabet.size()]);
        const auto s = ParseSegmentLine(line);
        if (s) {
            EXPECT_LE(s->triangles.size(), line.size());
        }
        const std::string good = "3|(1,2)(3,4)(5,6)|(1,2)(3,4)(5,6)|(1,2)(3,4)(5,6)";
        EXPECT_FALSE(ParseSegmentLine(good.substr(0, random() % good.size())));
    }
}

TEST(SegmentData, TheProductOverlayHasAPreview) {
    cmcGTex product;
    ASSERT_TRUE(AttachProductOverlay(product));
    ScopedGTex use(product);
    const SegmentData d = LoadSegmentData();
    EXPECT_EQ(d.badLines, 0);
    ASSERT_GE(d.segments.size(), 3u);
    EXPECT_TRUE(d.HasPoints());
    for (const Segment& s : d.segments) {
        EXPECT_FALSE(s.triangles.empty());
    }
}

}  // namespace
