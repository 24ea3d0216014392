#pragma once
// The radio display's segments as the overlay describes them (GI_PCG_Seg_Data): each
// segment a list of triangles, with the bounding box of all their points, for drawing a
// preview of the display at any scale.
//
// One line a segment: a signed count N, then one field per triangle, the fields separated
// by '|'; a triangle is three points written "(x,y)". The segment has |N| triangles; its
// flag is 1 for N >= 0 and 0 for a negative N. Lines beginning with "//" and empty lines
// are skipped; a line beginning with '#' ends the list.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct SegPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool operator==(const SegPoint&) const = default;
};

using SegTriangle = std::array<SegPoint, 3>;

struct Segment {
    std::vector<SegTriangle> triangles;
    int flag = 1;
};

struct SegmentData {
    std::vector<Segment> segments;
    // Over all points of all segments; with no point the minimum stays above the maximum.
    std::int32_t minX = 999999999;
    std::int32_t minY = 999999999;
    std::int32_t maxX = -999999999;
    std::int32_t maxY = -999999999;
    // Lines that were neither a segment, a comment nor empty: left out, and counted so a
    // damaged overlay shows.
    int badLines = 0;

    bool HasPoints() const { return minX <= maxX && minY <= maxY; }
};

// One segment line; nothing when it is not one whole segment (a missing parenthesis or
// comma, a number that is no number or does not fit, fewer triangle fields than the count).
std::optional<Segment> ParseSegmentLine(std::string_view line);

// The list from lines as the overlay holds them, up to the first line beginning with '#'.
SegmentData ParseSegmentData(const std::vector<std::string>& lines);

// The overlay's list (GI_PCG_Seg_Data).
SegmentData LoadSegmentData();
