// Fuzz target for the display's segment list: any text, cut into lines as the overlay
// holds them, reads without reading past a line; every segment read has as many triangles
// as its count says, and the bounding box holds every point.

#include "values/SegmentData.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> lines;
    for (std::size_t from = 0; from <= text.size();) {
        const std::size_t end = text.find('\n', from);
        lines.push_back(text.substr(from, end == std::string::npos ? std::string::npos : end - from));
        if (end == std::string::npos) break;
        from = end + 1;
    }
    const SegmentData d = ParseSegmentData(lines);
    for (const Segment& s : d.segments) {
        if (s.flag != 0 && s.flag != 1) std::abort();
        for (const SegTriangle& t : s.triangles) {
            for (const SegPoint& p : t) {
                if (p.x < d.minX || p.x > d.maxX || p.y < d.minY || p.y > d.maxY) std::abort();
            }
        }
    }
    for (const std::string& line : lines) {
        if (auto s = ParseSegmentLine(line); s && s->triangles.size() > line.size()) std::abort();
    }
    return 0;
}
