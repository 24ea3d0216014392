#include "app/MainLayout.h"

#include "platform/SettingsStore.h"

#include <algorithm>
#include <cstdint>

WinRect KeepReachable(WinRect w, const WorkArea& a) {
    // Stored numbers can be anything: sums of two of them take 64 bits, and a result that
    // 32 bits cannot hold is pinned to the nearest edge it would otherwise pass.
    const std::int64_t right = a.right, bottom = a.bottom, areaLeft = a.left;
    std::int64_t left = w.left, top = w.top;
    if (right - 16 < left) left = right - 16;
    if (bottom - 16 < top) top = bottom - 16;
    // A negative width is no window: the form's minimum size replaces it.
    const std::int64_t width = std::max(w.width, 0);
    if (width + left < areaLeft + 16) left = areaLeft - width + 16;
    if (top < a.top) top = a.top;
    const auto fit = [](std::int64_t v) {
        return static_cast<std::int32_t>(std::clamp<std::int64_t>(v, INT32_MIN, INT32_MAX));
    };
    w.left = fit(left);
    w.top = fit(top);
    return w;
}

std::int32_t TreePanelWidth(std::int32_t splitterV) { return std::max(kMinTreeWidth, splitterV); }

std::int32_t MessagePanelWidth(std::int32_t barWidth, std::int32_t otherPanelsWidth) {
    return std::max(kMinMessagePanelWidth, barWidth - otherPanelsWidth);
}

SheetRef ParseSheetRef(std::string_view link) {
    SheetRef ref;
    std::string_view rest = link;
    if (auto open = link.find('['); open != std::string_view::npos) {
        auto close = link.find(']', open);
        if (close != std::string_view::npos) {
            ref.style = std::string(link.substr(open + 1, close - open - 1));
            rest = link.substr(close + 1);
        }
    }
    const auto comma = rest.find(',');
    ref.key = std::string(rest.substr(0, comma));
    if (comma != std::string_view::npos) ref.options = std::string(rest.substr(comma + 1));
    return ref;
}

bool SameSheetRef(std::string_view a, std::string_view b) { return platform::EqualsNoCase(a, b); }

namespace {

OutlineNode ToNode(const std::string& line) {
    OutlineNode n;
    n.level = static_cast<int>(std::find_if(line.begin(), line.end(), [](char c) { return c != '+'; }) - line.begin());
    n.text = line.substr(static_cast<std::size_t>(n.level));
    return n;
}

std::vector<OutlineNode> Group(const std::vector<OutlineNode>& flat, std::size_t& i) {
    std::vector<OutlineNode> group;
    const int level = flat[i].level;
    while (i < flat.size()) {
        const OutlineNode& n = flat[i];
        if (n.level < level) break;
        if (n.level > level && !group.empty()) {
            group.back().children = Group(flat, i);
            continue;
        }
        group.push_back(n);
        ++i;
    }
    return group;
}

}  // namespace

std::vector<OutlineNode> BuildOutline(const std::vector<std::string>& lines) {
    std::vector<OutlineNode> flat;
    flat.reserve(lines.size());
    for (const auto& l : lines) flat.push_back(ToNode(l));
    std::vector<OutlineNode> top;
    std::size_t i = 0;
    // A line shallower than the first ends the first group; the rest forms further groups
    // at the top so that no line is lost.
    while (i < flat.size()) {
        auto g = Group(flat, i);
        top.insert(top.end(), std::make_move_iterator(g.begin()), std::make_move_iterator(g.end()));
    }
    return top;
}
