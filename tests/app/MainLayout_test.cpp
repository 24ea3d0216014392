/*
 * Checks the window layout helpers as pure functions. KeepReachable pulls a saved window back into
 * the work area, two width helpers keep panels above a floor, ParseSheetRef splits a sheet link
 * into style, key and options, and BuildOutline nests '+'-prefixed lines into a tree.
 */
#include "app/MainLayout.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(KeepReachable, FourCorrections) {
    // In these cases a window 800 wide and 600 high keeps 16 pixels inside each edge of the area.
    // Left 2000 becomes 1008, which is 1024 - 16, and left -2000 becomes -784, putting its right
    // edge at 16. Top 900 becomes 722, which is 738 - 16, and a top of -50 is raised to 30.
    const WorkArea area{0, 30, 1024, 738};
    struct Case {
        const char* what;
        WinRect saved, placed;
    };
    // Extreme left and top values land where the ordinary far-off cases land, while extreme or
    // negative widths leave the rectangle as stored.
    const Case cases[] = {
        {"inside stays", {100, 100, 800, 600}, {100, 100, 800, 600}},
        {"right of the area", {2000, 100, 800, 600}, {1008, 100, 800, 600}},
        {"below the area", {100, 900, 800, 600}, {100, 722, 800, 600}},
        {"far left", {-2000, 100, 800, 600}, {-784, 100, 800, 600}},
        {"above the area", {100, -50, 800, 600}, {100, 30, 800, 600}},
        // Stored numbers near the ends of 32 bits: the sums must not wrap around.
        {"width near 2^31", {100, 100, 2147483600, 600}, {100, 100, 2147483600, 600}},
        {"width and left near 2^31", {1000, 100, INT32_MAX, 600}, {1000, 100, INT32_MAX, 600}},
        {"left near -2^31", {INT32_MIN, 100, 800, 600}, {-784, 100, 800, 600}},
        {"top near 2^31", {100, INT32_MAX, 800, 600}, {100, 722, 800, 600}},
        {"a negative width", {100, 100, INT32_MIN, 600}, {100, 100, INT32_MIN, 600}},
    };
    // A failing case is named by its `what` text.
    for (const Case& c : cases) EXPECT_EQ(KeepReachable(c.saved, area), c.placed) << c.what;
}

TEST(TreePanelWidth, NeverBelowEight) {
    // A width of 3 is raised to 8; a width of 200 is kept.
    EXPECT_EQ(TreePanelWidth(3), 8);
    EXPECT_EQ(TreePanelWidth(200), 200);
}

TEST(MessagePanelWidth, WhatTheOtherPanelsLeaveButNeverBelow100) {
    // 800 - 20 gives 780; 120 - 20 reaches the floor of 100 exactly; 119 - 20 = 99 and 60 - 20 =
    // 40 are both raised to 100.
    EXPECT_EQ(MessagePanelWidth(800, 20), 780);
    EXPECT_EQ(MessagePanelWidth(120, 20), 100);
    EXPECT_EQ(MessagePanelWidth(119, 20), 100);
    EXPECT_EQ(MessagePanelWidth(60, 20), 100) << "a bar narrower than the other panels";
}

TEST(SheetRef, StyleKeyOptions) {
    struct Case {
        const char* link;
        SheetRef ref;
    };
    // The bracketed text is the style, the text up to the first comma is the key, and everything
    // after that comma is the options, later commas included ("R,x"). With no brackets the style
    // is empty; with no comma the options are empty.
    const Case cases[] = {
        {"[St_ChBank]GI_Sheet_Mch_LMR,Bank 3", {"St_ChBank", "GI_Sheet_Mch_LMR", "Bank 3"}},
        {"GI_Sheet_Common,R,x", {"", "GI_Sheet_Common", "R,x"}},
        {"GI_Sheet_Plain", {"", "GI_Sheet_Plain", ""}},
    };
    for (const Case& c : cases) {
        const SheetRef r = ParseSheetRef(c.link);
        EXPECT_EQ(r.style, c.ref.style) << c.link;
        EXPECT_EQ(r.key, c.ref.key) << c.link;
        EXPECT_EQ(r.options, c.ref.options) << c.link;
    }
    // Letter case is ignored in all three parts, the options "Bank 1" and "bank 1" included.
    EXPECT_TRUE(SameSheetRef("[st_chbank]gi_sheet,Bank 1", "[St_ChBank]GI_Sheet,bank 1"));
}

// Same layout as FakeView's Shape but over OutlineNode text, with no check or disable marks.
std::string Shape(const std::vector<OutlineNode>& nodes) {
    std::string s;
    for (const auto& n : nodes) {
        s += n.text;
        if (!n.children.empty()) s += "(" + Shape(n.children) + ")";
        s += " ";
    }
    if (!s.empty()) s.pop_back();
    return s;
}

TEST(BuildOutline, NestsDeeperLinesUnderThePreviousItem) {
    // Each '+' is one level of depth; a line one level deeper becomes a child of the latest
    // shallower item.
    EXPECT_EQ(Shape(BuildOutline({"+File", "++New", "++Open", "+++Recent1", "++Exit", "+Help", "++About"})),
              "File(New Open(Recent1) Exit) Help(About)");
    // A third line deeper than the second nests under the second.
    EXPECT_EQ(Shape(BuildOutline({"+A", "+B", "++C"})), "A B(C)");
    // A line shallower than the group's first line ends the group.
    EXPECT_EQ(Shape(BuildOutline({"++A", "+++B", "+C"})), "A(B) C");
    // No lines give an empty outline.
    EXPECT_TRUE(BuildOutline({}).empty());
}

}  // namespace
