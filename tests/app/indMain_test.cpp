// The model controller on a small tree fixture: which nodes each model kind keeps, where the
// selection goes when its node is pruned, and the newer-data lock on received data.
#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "platform/doubles/VirtualScheduler.h"
#include "support/OverlayFragment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

// One node per pruning flag (Flag n is node flag 0x04 << n), flags on nested nodes, the
// memory-channel node with a child, and a node whose link only contains that node's key.
const std::vector<std::string> kTreeOverlay = {
    "#GI_Tree_Main_ADJ_BasicCell",
    "{}",
    "#GI_Tree_Main_ADJ_Body",
    "+Radio\t{(%CallSheet:Radio)}",
    "++Common\t{(%CallSheet:Common)}",
    "++Maker\t{(Flag0=1)(%CallSheet:Maker)}",
    "+++Maker Page\t{(%CallSheet:MakerPage)}",
    "++Lmr\t{(Flag1=1)(%CallSheet:Lmr)}",
    "+++Lmr Digital\t{(Flag4=1)(%CallSheet:LmrDigital)}",
    "++Not Lmr\t{(Flag2=1)(%CallSheet:NotLmr)}",
    "+++Never\t{(Flag1=1)(%CallSheet:Never)}",
    "+++Not Lmr Page\t{(%CallSheet:NotLmrPage)}",
    "++Biis\t{(Flag3=1)(%CallSheet:Biis)}",
    "++Digital\t{(Flag4=1)(%CallSheet:Digital)}",
    "++Memory\t{(%CallSheet:GI_Sheet_Memory_CH_Top)}",
    "+++Channel 1\t{(%CallSheet:Channel1)}",
    "++Memory List\t{(%CallSheet:[St_List]GI_Sheet_Memory_CH_Top,All)}",
    "+++Channel List\t{(%CallSheet:ChannelList)}",
    "++Last\t{(%CallSheet:Last)}",
    "++Tail Digital\t{(Flag4=1)(%CallSheet:TailDigital)}",
    "#GI_AppInd_ModelTree",
    " k0", " k1", " k2", " k3", " k4", " k5", " k6", " k7",
    "#GI_WarningCheckList",
    "#GI_Sys_LockoutNewerData",
    "1",
};

// The maker-mode flag has no command of its own; a test sets it from here.
class MakerSwitch : public indMain {
public:
    using indMain::indMain;
    void SetMakerMode(bool on) { makerMode_ = on; }
};

class ModelControllerTest : public ::testing::Test {
protected:
    explicit ModelControllerTest(std::vector<std::string> overlay = kTreeOverlay) : overlay_(std::move(overlay)) {}

    std::vector<std::string> Links() {
        std::vector<std::string> links;
        controller.Tree()->ForEach([&](cuiTreeNode& node, const ItemPath&) { links.push_back(node.Link()); });
        return links;
    }
    std::string SelectedLink() {
        const cuiTreeNode* node = controller.Tree()->NodeAt(controller.Tree()->Selected());
        return node ? node->Link() : "(none)";
    }

    platform::ScopedVirtualTime time;
    platform::ScopedScriptedDialogs dialogs;
    platform::SettingsTree store;
    platform::MemoryInstanceLock lock;
    indEnviron settings{indEnviron::kMutexName, store, lock, {1024, 768}};
    testsupport::ScopedOverlay overlay_;
    cmcEvMan events;
    MakerSwitch controller{settings, events};
};

TEST_F(ModelControllerTest, EachModelKindKeepsExactlyItsNodes) {
    const std::vector<std::string> common = {"Radio", "Common"};
    const std::vector<std::string> tail = {"GI_Sheet_Memory_CH_Top", "[St_List]GI_Sheet_Memory_CH_Top,All",
                                           "ChannelList", "Last"};
    struct Case {
        int kind;
        std::vector<std::string> own;  // between Common (and the maker's nodes) and Memory
        std::vector<std::string> digitalTail;
    };
    const std::vector<std::string> lmr = {"Lmr"}, lmrP25 = {"Lmr", "LmrDigital", "Digital"};
    const std::vector<std::string> pmr = {"NotLmr", "NotLmrPage"}, biis = {"NotLmr", "NotLmrPage", "Biis"};
    const Case cases[] = {
        {0, lmr, {}}, {1, lmrP25, {"TailDigital"}}, {2, pmr, {}}, {3, biis, {}},
        {4, lmr, {}}, {5, lmrP25, {"TailDigital"}}, {6, pmr, {}}, {7, biis, {}},
    };
    for (const bool maker : {false, true}) {
        for (const Case& c : cases) {
            settings.modelType = c.kind;
            controller.SetMakerMode(maker);
            controller.BuildTree();  // prunes on the tree message
            std::vector<std::string> expected = common;
            if (maker) expected.insert(expected.end(), {"Maker", "MakerPage"});
            expected.insert(expected.end(), c.own.begin(), c.own.end());
            expected.insert(expected.end(), tail.begin(), tail.end());
            expected.insert(expected.end(), c.digitalTail.begin(), c.digitalTail.end());
            EXPECT_EQ(Links(), expected) << "kind " << c.kind << (maker ? " in maker mode" : "");
        }
    }
}

// The tree of one kind pruned again for another (as when the kind follows a loaded image).
TEST_F(ModelControllerTest, ThePrunedSelectionMovesToTheNodeAfterIt) {
    struct Case {
        int builtFor, prunedFor;
        const char* selected;
        const char* then;
    };
    const Case cases[] = {
        {1, 0, "Last", "Last"},                   // a node before it goes; it stays selected
        {1, 0, "Digital", "GI_Sheet_Memory_CH_Top"},  // its next sibling
        {1, 2, "LmrDigital", "GI_Sheet_Memory_CH_Top"},  // past its parent and the next node, both pruned
        {1, 0, "TailDigital", "Last"},            // nothing after it: the last node left
        {0, 2, "Radio", "Radio"},
    };
    for (const Case& c : cases) {
        settings.modelType = c.builtFor;
        controller.BuildTree();
        const ItemPath at = controller.Tree()->FindLink(c.selected);
        ASSERT_FALSE(at.empty()) << c.selected;
        controller.Tree()->SetSelected(at);
        settings.modelType = c.prunedFor;
        controller.PruneTree();
        EXPECT_EQ(SelectedLink(), c.then) << c.selected << " from kind " << c.builtFor << " to " << c.prunedFor;
    }
}

// Data as a read receives it: the EEPROM part as the radio sent it, the working area behind
// it untouched (zero). Its PTBL, written out by hand: base 0x0200, entries of `entrySize`
// bytes at `table`, structure 7 first, then the version record (21) at `record`.
struct ReceivedData {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(0x205BA, 0x00);
    void word(std::size_t a, std::uint16_t v) {
        bytes[a] = static_cast<std::uint8_t>(v >> 8);
        bytes[a + 1] = static_cast<std::uint8_t>(v);
    }
    explicit ReceivedData(std::uint16_t record = 0x0210, std::uint16_t base = 0x0200, std::uint16_t table = 0x0300,
                          std::uint16_t entrySize = 10) {
        word(0x0114, base);
        word(0x0120, 0x0001);
        word(0x0122, entrySize);
        word(0x0124, 2);
        word(0x0126, table);
        const std::size_t first = table - base + 0x0200u;
        word(first, 7), word(first + 2, 16), word(first + 4, 1), word(first + 6, 0x0200);
        word(first + entrySize, 21), word(first + entrySize + 2, 8), word(first + entrySize + 4, 1);
        word(first + entrySize + 6, record);
    }
};

// The mark is the first byte of the version record where the radio's PTBL places it; the
// working area of received data is never filled by a read, so it cannot hold it.
TEST_F(ModelControllerTest, NewerDataIsLockedByTheMarkInTheRadiosVersionRecord) {
    struct Case {
        const char* what;
        ReceivedData data;
        std::size_t markAt;  // set to 1 (0: nothing set)
        bool locked;
        std::uint16_t baseAfter = 0;  // a base written over the PTBL's own (0: none)
    };
    const Case cases[] = {
        {"unmarked", ReceivedData(), 0, false},
        {"marked", ReceivedData(), 0x0210, true},
        {"the byte after the mark is the data version", ReceivedData(), 0x0211, false},
        {"only the working area's copy marked", ReceivedData(), 0x17A20, false},
        {"another base moves the record", ReceivedData(0x1010, 0x1000, 0x1100), 0x0210, true},
        {"entries 12 bytes apart", ReceivedData(0x0210, 0x0200, 0x0300, 12), 0x0210, true},
        {"a record placed past the EEPROM", ReceivedData(0xFF90), 0, false},
        {"a PTBL placed before the image", ReceivedData(), 0x0210, false, 0x0600},
    };
    for (Case c : cases) {
        if (c.markAt) c.data.bytes[c.markAt] = 0x01;
        if (c.baseAfter) c.data.word(0x0114, c.baseAfter);
        EXPECT_EQ(controller.CheckNewerData(c.data.bytes.data(), c.data.bytes.size()) != 0, c.locked) << c.what;
    }
    // Data that ends before the mark cannot carry it (and is not read past its end).
    ReceivedData marked(0x0400);  // behind the table
    marked.bytes[0x0400] = 0x01;
    EXPECT_EQ(controller.CheckNewerData(marked.bytes.data(), 0x0400), 0);
    EXPECT_NE(controller.CheckNewerData(marked.bytes.data(), 0x0401), 0);
    EXPECT_EQ(controller.CheckNewerData(nullptr, 0), 0);
}

TEST_F(ModelControllerTest, NewerDataCheckReadsOnlyInsideAdversarialData) {
    std::mt19937 rng(7);
    for (int fill : {0x00, 0xFF, -1}) {
        std::vector<std::uint8_t> data(0x205BA, static_cast<std::uint8_t>(fill));
        if (fill < 0) std::generate(data.begin(), data.end(), [&] { return static_cast<std::uint8_t>(rng()); });
        // A valid descriptor over whatever else the bytes hold.
        data[0x0120] = 0x00, data[0x0121] = 0x01;
        for (std::size_t size : {data.size(), std::size_t{0x0128}, std::size_t{0x0400}}) {
            static_cast<void>(controller.CheckNewerData(data.data(), size));
        }
    }
}

class LockoutOffTest : public ModelControllerTest {
protected:
    static std::vector<std::string> WithLockout(const char* line) {
        std::vector<std::string> lines = kTreeOverlay;
        lines.back() = line;
        return lines;
    }
    LockoutOffTest() : ModelControllerTest(WithLockout("0")) {}
};

TEST_F(LockoutOffTest, MarkedDataIsAcceptedWhenTheLockoutIsOff) {
    ReceivedData data;
    data.bytes[0x0210] = 0xFF;
    EXPECT_EQ(controller.CheckNewerData(data.bytes.data(), data.bytes.size()), 0);
}

}  // namespace
