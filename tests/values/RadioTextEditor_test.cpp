// The radio-text editor: what a cell shows of a stored text (bytes written out by hand),
// what a commit stores, with which fill, what it refuses, and what a key asks of the sheet.

#include "image/RadioText.h"
#include "values/Editors.h"
#include "values/KeyCodes.h"

#include "EditorRequests.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using testsupport::KeyRequest;
using testsupport::TypedRequest;

using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The placeholder shown for a byte the radio cannot show.
const std::string kUnshown = "\xEF\xBF\xBD";

cmcCellCapsule DrawRequest() {
    cmcCellCapsule r;
    r.mode = CellMode::Draw;
    return r;
}

// The text selection dialog's OK: a Pick without an item.
cmcCellCapsule DialogCommit(std::string text) {
    cmcCellCapsule r;
    r.mode = CellMode::Pick;
    r.editText = std::move(text);
    return r;
}

TEST(EditRadioText, ADrawShowsTheFieldAsStoredAndOnlyACommitWritesIt) {
    struct Case {
        Bytes field;
        bool zeroFill;
        std::optional<std::string> typed;  // none: only drawn
        Bytes expected;
        std::string shown;
        bool changed;
    };
    const Case cases[] = {
        {Of("OLD NAME    "), false, "Depot", Of("Depot       "), "Depot", true},
        {Of("OLD NAME    "), false, "A name far too long", Of("A name far t"), "A name far t", true},
        {Of("Depot       "), false, "Depot", Of("Depot       "), "Depot", false},
        // Leading spaces are part of the name and stay.
        {Of("  Depot     "), false, std::nullopt, Of("  Depot     "), "  Depot", false},
        {Of("OLD         "), false, "  Gate", Of("  Gate      "), "  Gate", true},
        // Drawn: a zero fill ends the text; a control code, a byte of another code page and
        // an erased 0xFF show as placeholders, and the field keeps every byte.
        {Bytes{0x00, 0x00, 0x00, 0x00}, true, std::nullopt, Bytes{0x00, 0x00, 0x00, 0x00}, "", false},
        {Bytes{'A', 'B', 0x00, 0x00}, true, std::nullopt, Bytes{'A', 'B', 0x00, 0x00}, "AB", false},
        {Bytes{0xFF, 0xFF, 0xFF}, false, std::nullopt, Bytes{0xFF, 0xFF, 0xFF}, kUnshown + kUnshown + kUnshown, false},
        {Bytes{'A', 0x07, 'B', 0xC4, ' ', ' '}, false, std::nullopt, Bytes{'A', 0x07, 'B', 0xC4, ' ', ' '},
         "A" + kUnshown + "B" + kUnshown, false},
        // A zero-filled text keeps the spaces before its end: they are part of it.
        {Bytes{'A', ' ', ' ', 0x00, 0x00}, true, std::nullopt, Bytes{'A', ' ', ' ', 0x00, 0x00}, "A  ", false},
        // Committed: the text in the radio's codes, filled with spaces or with code 0; a
        // placeholder keeps the byte it stood for.
        {Bytes{0x00, 0x00, 0x00, 0x00}, false, "AB", Of("AB  "), "AB", true},
        {Bytes{0x00, 0x00, 0x00, 0x00}, true, "AB", Bytes{'A', 'B', 0x00, 0x00}, "AB", true},
        {Bytes{'A', 'B', 'C', 0x00}, true, "", Bytes{0x00, 0x00, 0x00, 0x00}, "", true},
        {Bytes{'A', 0x07, 'B', 0xC4, ' ', ' '}, false, "A" + kUnshown + "B" + kUnshown,
         Bytes{'A', 0x07, 'B', 0xC4, ' ', ' '}, "A" + kUnshown + "B" + kUnshown, false},
        {Bytes{'A', 0x07, 'B', 0xC4, ' ', ' '}, false, "A" + kUnshown + "C", Bytes{'A', 0x07, 'C', ' ', ' ', ' '},
         "A" + kUnshown + "C", true},
        {Of("XY"), false, kUnshown + "Z", Of(" Z"), " Z", true},
    };
    for (const Case& c : cases) {
        for (const bool dialog : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.shown << (dialog ? " from the dialog" : " typed"));
            if (dialog && !c.typed) continue;
            Bytes field = c.field;
            cmcCellCapsule r = !c.typed ? DrawRequest() : dialog ? DialogCommit(*c.typed) : TypedRequest(*c.typed);
            CellResult result = CellResult::None;
            EXPECT_EQ(editors::EditRadioText(r, result, field, c.zeroFill), c.changed);
            EXPECT_EQ(field, c.expected);
            EXPECT_EQ(r.displayText, c.shown);
            EXPECT_EQ(result, CellResult::None);
        }
    }
}

// Every code of the radio's set: the text a cell shows for it, committed, stores that code.
TEST(EditRadioText, EveryCodeOfTheSetRoundTripsThroughItsShownText) {
    for (int code = 0; code < 256; ++code) {
        if (!isRadioCharacter(static_cast<char>(code))) continue;
        SCOPED_TRACE(code);
        Bytes field{static_cast<std::uint8_t>(code), 'x', ' '};
        cmcCellCapsule draw = DrawRequest();
        CellResult result = CellResult::None;
        editors::EditRadioText(draw, result, field, false);
        const std::string shown = draw.displayText;

        Bytes fresh(3, 0xFF);
        cmcCellCapsule commit = TypedRequest(shown);
        EXPECT_TRUE(editors::EditRadioText(commit, result, fresh, false));
        EXPECT_FALSE(commit.refusal);
        EXPECT_EQ(fresh, (Bytes{static_cast<std::uint8_t>(code), 'x', ' '}));
    }
}

TEST(EditRadioText, TheCellLaysTheTextOutAsTheDisplayDoes) {
    const Bytes field = Of("Depot North Gate Road   ");
    const struct {
        editors::RadioTextLayout layout;
        std::string shown;
    } cases[] = {
        {{}, "Depot North \nGate Road"},
        {{.shown = 12, .lineLength = 12}, "Depot North "},
        {{.shown = 0, .lineLength = 0}, "Depot North Gate Road"},
    };
    for (const auto& c : cases) {
        Bytes stored = field;
        cmcCellCapsule r = DrawRequest();
        CellResult result = CellResult::None;
        EXPECT_FALSE(editors::EditRadioText(r, result, stored, false, c.layout));
        EXPECT_EQ(r.displayText, c.shown);
        EXPECT_EQ(stored, field);
    }
    // Placeholders count as one character each when the lines are broken.
    Bytes odd(14, 0xFF);
    cmcCellCapsule r = DrawRequest();
    CellResult result = CellResult::None;
    editors::EditRadioText(r, result, odd, false);
    std::string expected;
    for (int i = 0; i < 14; ++i) expected += (i == 12 ? "\n" : "") + kUnshown;
    EXPECT_EQ(r.displayText, expected);
}

// The refusal names the first character the radio cannot show, whole (all its bytes).
TEST(EditRadioText, ATextWithACharacterTheRadioCannotShowIsRefusedNamingIt) {
    const struct {
        std::string typed, character;
    } cases[] = {{"Caf\xC3\xA9", "\xC3\xA9"}, {"A\tB", "\t"}, {"\xE2\x82\xAC 5", "\xE2\x82\xAC"}};
    for (const auto& c : cases) {
        for (cmcCellCapsule r : {TypedRequest(c.typed), DialogCommit(c.typed)}) {
            Bytes field{'D', 'e', 'p', 'o', 't', 0x00, 0x00, 0x00};
            CellResult result = CellResult::None;
            EXPECT_FALSE(editors::EditRadioText(r, result, field, true)) << c.typed;
            EXPECT_EQ(field, (Bytes{'D', 'e', 'p', 'o', 't', 0x00, 0x00, 0x00})) << c.typed;
            ASSERT_TRUE(r.refusal) << c.typed;
            EXPECT_EQ(r.refusal->reason, RefusalReason::Unshowable);
            EXPECT_EQ(r.refusal->character, c.character);
            EXPECT_EQ(r.displayText, "Depot");
        }
    }
    // A placeholder stands for a stored code, not for a typed character.
    Bytes field = Bytes{'A', 0x07, 'B'};
    cmcCellCapsule r = TypedRequest("A" + kUnshown + "C");
    CellResult result = CellResult::None;
    EXPECT_TRUE(editors::EditRadioText(r, result, field, false));
    EXPECT_FALSE(r.refusal);
}

// A sheet that shows the text selection dialog; a sheet that cannot gets the in-place editor.
class DialogSheet : public CellSheetServices {
public:
    bool shows = true;
    std::vector<std::pair<std::string, std::int32_t>> opened;
    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    bool OpenTextSelection(const std::string& text, std::int32_t maxLength) override {
        opened.emplace_back(text, maxLength);
        return shows;
    }
};

TEST(EditRadioText, KeysOpenTheDialogOrElseTheEditor) {
    struct Case {
        std::int32_t key;
        std::optional<std::string> text;  // none: nothing opens
        std::int32_t start, length;       // the in-place editor's selection
    };
    const Case cases[] = {
        {cellkey::kEnter, "Depot", 0, 5},
        {cellkey::kDoubleClick, "Depot", 0, 5},
        {cellkey::kBackspace, "Depot", 0, 5},
        {cellkey::kSpace, " ", 1, 0},
        {'x', "x", 1, 0},
        {'~', "~", 1, 0},
        {cellkey::VirtualKey(cellkey::vk::kLeft), std::nullopt, 0, 0},
        {cellkey::VirtualKey(cellkey::vk::kF1 + 1), std::nullopt, 0, 0},
    };
    for (const Case& c : cases) {
        for (const bool shows : {true, false}) {
            SCOPED_TRACE(testing::Message() << "key " << c.key << (shows ? " with" : " without") << " a dialog");
            DialogSheet sheet;
            sheet.shows = shows;
            Bytes field = Of("Depot   ");
            cmcCellCapsule r = KeyRequest(c.key);
            r.sheet = &sheet;
            CellResult result = CellResult::None;
            EXPECT_FALSE(editors::EditRadioText(r, result, field, false));
            EXPECT_EQ(field, Of("Depot   "));
            if (!c.text) {
                EXPECT_EQ(result, CellResult::None);
                EXPECT_TRUE(sheet.opened.empty());
                continue;
            }
            ASSERT_EQ(sheet.opened.size(), 1u);
            EXPECT_EQ(sheet.opened[0], (std::pair<std::string, std::int32_t>{*c.text, 8}));
            if (shows) {
                EXPECT_EQ(result, CellResult::PopupOpened);
                continue;
            }
            EXPECT_EQ(result, CellResult::StartEdit);
            EXPECT_EQ(r.editText, *c.text);
            EXPECT_EQ(r.editStart, c.start);
            EXPECT_EQ(r.editLength, c.length);
        }
    }
    // Keys count only in an action: a draw with a stale key code opens nothing.
    DialogSheet sheet;
    Bytes field = Of("Depot   ");
    cmcCellCapsule r = KeyRequest('x');
    r.mode = CellMode::Draw;
    r.sheet = &sheet;
    CellResult result = CellResult::None;
    editors::EditRadioText(r, result, field, false);
    EXPECT_EQ(result, CellResult::None);
    EXPECT_TRUE(sheet.opened.empty());
}

// The dialog opens on the whole text as stored (a zero-filled one with its spaces before
// the end), whatever the cell draws of it.
TEST(EditRadioText, TheDialogOpensOnTheWholeTextAsStored) {
    DialogSheet sheet;
    Bytes field{'A', 'B', ' ', 0x00, 'Z', 'Z'};
    cmcCellCapsule r = KeyRequest(cellkey::kEnter);
    r.sheet = &sheet;
    CellResult result = CellResult::None;
    editors::EditRadioText(r, result, field, true, {.shown = 1, .lineLength = 12});
    ASSERT_EQ(sheet.opened.size(), 1u);
    EXPECT_EQ(sheet.opened[0].first, "AB ") << "the whole text, not only what the cell draws";
    cmcCellCapsule ok = DialogCommit("AB ");
    EXPECT_TRUE(editors::EditRadioText(ok, result, field, true));
    EXPECT_EQ(field, (Bytes{'A', 'B', ' ', 0x00, 0x00, 0x00})) << "only what followed the end is cleared";
}

}  // namespace
