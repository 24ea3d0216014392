/*
 * Turns the overlay's segment list into triangles plus a bounding box of all their points.
 * LoadSegmentData reads overlay lines by number until one begins with '#' and passes them to
 * ParseSegmentData. That function skips "//" and blank lines, parses each remaining line with
 * ParseSegmentLine and widens the box over every point. A line that fails to parse is counted in
 * badLines and left out, and parsing goes on with the next line.
 */
#include "values/SegmentData.h"

#include "overlay/cmcGTex.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <limits>

namespace {

// More triangles than any display has; a count above it is damage, not a segment.
constexpr std::int64_t kMaxTriangles = 100000;

// Only spaces, tabs and carriage returns are trimmed; a string of nothing else gives an empty
// view.
std::string_view Trim(std::string_view s) {
    const auto first = s.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const auto last = s.find_last_not_of(" \t\r");
    return s.substr(first, last - first + 1);
}

std::optional<std::int64_t> Number(std::string_view text) {
    text = Trim(text);
    // One leading '+' is dropped because from_chars does not accept it; "-7" parses, while "+-7"
    // and "7a" fail because the whole text must be consumed.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc{} || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// Narrows to 32 bits: "3000000000" yields nothing rather than a wrapped value.
std::optional<std::int32_t> Coordinate(std::string_view text) {
    const auto value = Number(text);
    if (!value || *value < std::numeric_limits<std::int32_t>::min() ||
        *value > std::numeric_limits<std::int32_t>::max()) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(*value);
}

// Points may be written apart with spaces or commas; any other text between them is damage.
bool OnlySeparators(std::string_view s) { return s.find_first_not_of(" \t\r,") == std::string_view::npos; }

// Three points "(x,y)" in one field.
std::optional<SegTriangle> Triangle(std::string_view field) {
    // Each point starts at the first '(' after the previous ')'; for "(1,2) (3,4),(5,6)" the gaps
    // " " and "," pass OnlySeparators.
    SegTriangle t{};
    std::size_t at = 0;
    for (SegPoint& p : t) {
        const std::size_t open = field.find('(', at);
        if (open == std::string_view::npos || !OnlySeparators(field.substr(at, open - at))) return std::nullopt;
        const std::size_t comma = field.find(',', open + 1);
        const std::size_t close = field.find(')', open + 1);
        // A comma after the ')' rejects a field like "(1)(2,3)" instead of reading across two
        // parentheses.
        if (comma == std::string_view::npos || close == std::string_view::npos || comma > close) return std::nullopt;
        const auto x = Coordinate(field.substr(open + 1, comma - open - 1));
        const auto y = Coordinate(field.substr(comma + 1, close - comma - 1));
        if (!x || !y) return std::nullopt;
        p = {*x, *y};
        at = close + 1;
    }
    // Text after the third point other than separators, as in "(1,2)(3,4)(5,6)x", fails the field.
    if (!OnlySeparators(field.substr(at))) return std::nullopt;
    return t;
}

}  // namespace

std::optional<Segment> ParseSegmentLine(std::string_view line) {
    std::vector<std::string_view> fields;
    // "2|a|b" gives the fields "2", "a" and "b", and a trailing '|' adds an empty field, so
    // fields[0] always exists.
    for (std::size_t from = 0;;) {
        const std::size_t bar = line.find('|', from);
        fields.push_back(line.substr(from, bar == std::string_view::npos ? std::string_view::npos : bar - from));
        if (bar == std::string_view::npos) break;
        from = bar + 1;
    }
    const auto count = Number(fields[0]);
    // The range is checked before negating, so -*count cannot overflow.
    if (!count || *count < -kMaxTriangles || *count > kMaxTriangles) return std::nullopt;
    // "-2|t1|t2" gives n = 2 with flag 0; a count of 0 gives a segment with flag 1 and no
    // triangles.
    const auto n = static_cast<std::size_t>(*count < 0 ? -*count : *count);
    // Fields beyond the count are left unread; fewer than it leave the segment incomplete.
    if (fields.size() < n + 1) return std::nullopt;
    Segment segment;
    segment.flag = *count >= 0 ? 1 : 0;
    segment.triangles.reserve(n);
    for (std::size_t k = 0; k < n; ++k) {
        const auto t = Triangle(fields[k + 1]);
        if (!t) return std::nullopt;
        segment.triangles.push_back(*t);
    }
    return segment;
}

SegmentData ParseSegmentData(const std::vector<std::string>& lines) {
    SegmentData data;
    bool anyPoint = false;
    for (const std::string& line : lines) {
        // The '#' test comes before the "//" skip, so a '#' line ends the list even inside a block
        // of comments.
        if (!line.empty() && line[0] == '#') break;
        if (line.starts_with("//") || Trim(line).empty()) continue;
        std::optional<Segment> segment = ParseSegmentLine(line);
        if (!segment) {
            ++data.badLines;
            continue;
        }
        for (const SegTriangle& t : segment->triangles) {
            for (const SegPoint& p : t) {
                if (!anyPoint) {
                    // The first point starts the box: a coordinate beyond the initial bounds
                    // would otherwise leave one side of it at its initial value.
                    data.minX = data.maxX = p.x;
                    data.minY = data.maxY = p.y;
                    anyPoint = true;
                }
                // Points (5,1) then (2,9) leave the box at x 2..5 and y 1..9.
                data.minX = std::min(data.minX, p.x);
                data.minY = std::min(data.minY, p.y);
                data.maxX = std::max(data.maxX, p.x);
                data.maxY = std::max(data.maxY, p.y);
            }
        }
        data.segments.push_back(std::move(*segment));
    }
    return data;
}

SegmentData LoadSegmentData() {
    std::vector<std::string> lines;
    for (int n = 0;; ++n) {
        std::string line = GTex().GetLine("GI_PCG_Seg_Data", n);
        if (!line.empty() && line[0] == '#') break;
        lines.push_back(std::move(line));
    }
    return ParseSegmentData(lines);
}
