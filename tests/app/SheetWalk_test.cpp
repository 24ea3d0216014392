// Every sheet the tree of every model kind reaches, opened in the program and worked on
// as a technician would: every bound cell drawn (each with a behaviour of its own, none
// saying "*Yet*"), then Space, Backspace and Enter on it.
// Nothing may crash or stop the program, and a key on one cell may change the image only
// in the bytes the cell's table row names: its record's bytes (the record layouts), its
// setting's field (the settings table), or the address its dispatch row carries.

#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "ControllerWorld.h"
#include "FakeView.h"
#include "sheets/TextMetrics.h"
#include "sheets/cuiSheet.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"
#include "values/CellDispatch.h"
#include "values/KeyCodes.h"
#include "values/SettingsCells.h"
#include "values/ProcessCell.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <random>
#include <optional>
#include <set>
#include <tuple>
#include <sstream>

namespace {

class SheetWalkTest : public ::testing::Test, protected ControllerWorld {
protected:
    testsupport::TempDir dir;
    // No radio: a live send meets a port that is not there.
    testsupport::ScopedEnv noRadio{"TRELVIX_COM1", dir.file("no-radio")};
};

constexpr CellCategory kChannelCategory = CategoryOf("CT_Mch");
constexpr CellCategory kBankCategory = CategoryOf("CT_BankOp");
constexpr CellCategory kAdjustCategory = CategoryOf("CT_ADJ");
constexpr std::array<std::uint8_t, 4> kInUse = {0x08, 0xBB, 0xB7, 0xC0};  // a receive frequency

// The cells that grow or shrink a bank: the bank table changes and every channel after
// the bank's end moves.
bool ResizesBank(CellId id) {
    return id == CellIdOf("CL_Mch_FreqR") || id == CellIdOf("CL_Mch_Bank") || id == CellIdOf("CL_Bank_UsedQty");
}

// The bytes a key on `cell` may change.
std::vector<bool> AllowedBytes(indMain& controller, const cmcCellObj& cell) {
    const CellKey& key = cell.key;
    RecordAccessor& records = controller.Cells().Records();
    std::vector<bool> allowed(static_cast<std::size_t>(controller.CurrentImage().Size()), false);
    auto allow = [&](std::int32_t address) { allowed.at(static_cast<std::size_t>(address)) = true; };
    auto allowRange = [&](std::int32_t address, std::int32_t count) {
        for (std::int32_t i = 0; i < count; ++i) allow(address + i);
    };

    // The dispatch row's address, the settings table's field.
    const CellDispatchEntry entry = DispatchOf(key.id);
    allowRange(entry.data, entry.addressBytes);
    for (std::int32_t a : settings::BytesOf(key.id)) allow(a);
    // The record of the cell's row.
    const std::int32_t kind = RecordKind(key.category, controller.Cells().ModelKind());
    if (kind != 0) {
        for (std::int32_t a : records.storedBytes(kind, key.index)) allow(a);
    }
    // A bank's row: its name record, its bits in the two bank bit arrays; resizing a bank
    // moves the channels after it and rewrites the bank table.
    if (key.category == kBankCategory && key.index >= 0 && key.index < RecordAccessor::kBanks) {
        for (std::int32_t a : records.storedBytes(RecordAccessor::kBankOperationKind, key.index)) allow(a);
        allow(0x168E4 + key.index / 8);
        allow(0x16A6C + key.index / 8);
    }
    if (ResizesBank(key.id) && (key.category == kBankCategory || key.category == kChannelCategory)) {
        allowRange(0x1696C, 2 * RecordAccessor::kBanks);
        const std::int32_t channelKind = RecordKind(kChannelCategory, controller.Cells().ModelKind());
        for (int n = 0; n < RecordAccessor::kChannels; ++n)
            for (std::int32_t a : records.storedBytes(channelKind, n)) allow(a);
    }
    // An adjustment cell sets the value it adjusts; its procedure tunes the values it
    // steps through (all in the EEPROM's adjustment block).
    if (key.category == kAdjustCategory) allowRange(0x50, 0x70);
    return allowed;
}

// The addresses at which two images differ.
std::vector<std::int32_t> Changed(const cmcEeprom& before, const cmcEeprom& after) {
    std::vector<std::int32_t> changed;
    const std::uint8_t* a = before.Data();
    const std::uint8_t* b = after.Data();
    const std::int32_t size = before.Size();
    if (std::memcmp(a, b, static_cast<std::size_t>(size)) == 0) return changed;
    for (std::int32_t i = 0; i < size; ++i)
        if (a[i] != b[i]) changed.push_back(i);
    return changed;
}

std::string Hex(std::int32_t address) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%05X", static_cast<unsigned>(address));
    return text;
}

TEST_F(SheetWalkTest, EveryBoundCellOfEverySheetTakesItsKeysForEveryModelKind) {
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(testing::Message() << "model kind " << kind);
        settings.modelType = kind;
        indMain controller(settings, events);
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        FakeView view;
        controller.BuildMainWindow(view);
        // The first channel in use (146.52 MHz), so that the channel cells' own cases run on
        // its row rather than the guard of a row not in use.
        for (int i = 0; i < 4; ++i) controller.CurrentImage().SetByte(0xFF80 + i, kInUse[static_cast<std::size_t>(i)]);
        for (const std::string& link : TreeSheets(controller)) {
            controller.OpenSheetRef(link);
            ASSERT_TRUE(controller.Sheet() && controller.Sheet()->grid) << link;
            cuiSheet& sheet = *controller.Sheet()->grid;
            std::int32_t rows = std::min<std::int32_t>(sheet.RowCount(), 40);
            for (std::int32_t row = 0; row < rows; ++row) {
                for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
                    if (sheet.CellAt(col, row).key.id == kNoCellId) continue;
                    const cmcEeprom undrawn = controller.CurrentImage();
                    static_cast<void>(sheet.Describe(col, row, {}));
                    // Every cell a sheet binds has its behaviour.
                    cmcCellCapsule shown;
                    shown.cell = const_cast<cmcCellObj*>(&sheet.CellAt(col, row));
                    shown.mode = CellMode::Draw;
                    shown.sheet = &sheet;
                    ProcessCell(controller.Cells(), shown);
                    EXPECT_EQ(shown.displayText.find("*Yet*"), std::string::npos)
                        << link << ": " << CellIdName(shown.cell->key.id);
                    // Drawing a cell changes nothing.
                    ASSERT_TRUE(Changed(undrawn, controller.CurrentImage()).empty())
                        << link << ": drawing " << CellIdName(shown.cell->key.id) << " changed the image";
                    if (!sheet.SelectAt(col, row)) continue;
                    const cmcCellObj cell = sheet.CellAt(col, row);
                    for (std::int32_t key : {cellkey::kSpace, cellkey::kBackspace, cellkey::kEnter}) {
                        const cmcEeprom pre = controller.CurrentImage();
                        sheet.Action(key);
                        sheet.CancelEditor();
                        const std::vector<std::int32_t> changed = Changed(pre, controller.CurrentImage());
                        if (changed.empty()) continue;
                        const std::vector<bool> allowed = AllowedBytes(controller, cell);
                        for (std::int32_t a : changed) {
                            ASSERT_TRUE(allowed[static_cast<std::size_t>(a)])
                                << link << ": " << CellIdName(cell.key.id) << "[" << cell.key.index << "] key " << key
                                << " changed " << Hex(a) << ", outside the bytes its table row names";
                        }
                    }
                }
            }
            controller.CloseSheet();
            time.clock.advance(100);
        }
        // The only message is the missing radio's, and only after a user's edit asked for it.
        std::string portMessage = GTex().GetLine("GI_Mess_CloneErr_Head", 2);
        portMessage.replace(portMessage.find("%d"), 2, "1");
        for (const auto& m : dialogs.dialogs.messages) EXPECT_EQ(m.text.substr(0, m.text.find('\n')), portMessage);
        EXPECT_LE(dialogs.dialogs.messages.size(), 3u);
        dialogs.dialogs.messages.clear();
    }
}

// A commit on one cell of a record changes that cell's field and nothing else of the
// record: no other field is written back, even one whose stored bytes are out of range
// (a frequency above the radio's limit, a number whose digits are not decimal) and so
// decode to something else. Run on images whose bytes are untidy, where a store that
// writes the decoded record back whole rewrites its neighbours: all 0x00, all 0xFF, and
// random bytes. The only bytes beyond the field a commit may set are the record's flag
// bytes (RecordAccessor::flagBytes); cells whose table row names an address or a setting
// keep those too. Every cell gets Space and Backspace (a step to the next or previous
// valid value) and Enter with the editor committed as shown and with "1" typed.
// One model kind on one image a test, so that each stays short under the sanitizers.
class SheetWalkFieldTest : public SheetWalkTest, public ::testing::WithParamInterface<std::tuple<int, int>> {};

struct FilledImage {
    std::string name;
    std::function<void(cmcEeprom&)> fill;
};

std::vector<FilledImage> UntidyImages() {
    std::vector<FilledImage> images = {
        {"all 0x00", [](cmcEeprom& image) { image.Fill(0x00); }},
        {"all 0xFF", [](cmcEeprom& image) { image.Fill(0xFF); }},
    };
    for (unsigned seed : {7u, 8u}) {
        images.push_back({"random seed " + std::to_string(seed), [seed](cmcEeprom& image) {
                              std::mt19937 random(seed);
                              for (std::int32_t i = 0; i < image.Size(); ++i)
                                  image.Data()[i] = static_cast<std::uint8_t>(random());
                          }});
    }
    return images;
}

// The bytes a commit on `cell` may change besides one field of its record: its dispatch
// row's address, its setting's bytes, and its record's flag bytes.
std::set<std::int32_t> BeyondTheField(indMain& controller, const cmcCellObj& cell, int kind) {
    std::set<std::int32_t> allowed;
    const CellDispatchEntry entry = DispatchOf(cell.key.id);
    for (std::int32_t i = 0; i < entry.addressBytes; ++i) allowed.insert(entry.data + i);
    for (std::int32_t a : settings::BytesOf(cell.key.id)) allowed.insert(a);
    for (std::int32_t a : controller.Cells().Records().flagBytes(kind, cell.key.index)) allowed.insert(a);
    // A bank's row also owns its bits in the two bank bit arrays.
    if (cell.key.category == kBankCategory) {
        allowed.insert(0x168E4 + cell.key.index / 8);
        allowed.insert(0x16A6C + cell.key.index / 8);
    }
    return allowed;
}

// The cells whose value is more than one field: a simplex row's transmit frequency and
// tone follow its receive ones, a tone's decode window follows the tone, a code's digit
// count follows its digits.
struct Companions {
    std::string_view cell;
    std::vector<Fld> fields;
};
const std::vector<Companions>& MultiFieldCells() {
    static const std::vector<Companions> cells = {
        {"CL_Rpt_FreqR", {Fld::Rpt_FreqR, Fld::Rpt_FreqT}},
        {"CL_Mch_CTone_R", {Fld::Mch_CTone_R, Fld::Mch_CTone_T}},
        {"CL_CTone_RX", {Fld::CTone_RX, Fld::CTone_TX}},
        {"CL_UTone_Encode", {Fld::UTone_Encode, Fld::UTone_Dec_Low, Fld::UTone_Dec_High}},
        {"CL_2T_RxFreq_1st", {Fld::TwoT_RxFreq_1st, Fld::TwoT_Lower1, Fld::TwoT_Upper1}},
        {"CL_2T_RxFreq_2nd", {Fld::TwoT_RxFreq_2nd, Fld::TwoT_Lower2, Fld::TwoT_Upper2}},
        {"CL_Dtmf_Code", {Fld::Text2, Fld::Dtmf_Count}},
        {"CL_Dtmf_CodeEmer", {Fld::Text2, Fld::Dtmf_Count}},
        {"CL_Dtmf_CodeID", {Fld::Text2, Fld::Dtmf_Count}},
        {"CL_5TRx_RxCode", {Fld::Text2, Fld::FiveTRx_Digits}},
        {"CL_5TTx_TxCode", {Fld::Text2, Fld::FiveTTx_InputDigit}},
    };
    return cells;
}

// Whether the bytes of one field of the record (of the cell's fields, for a cell listed
// above) hold every one of `changed`.
bool OneField(const RecordAccessor& records, CellId cell, int kind, std::int32_t number,
              const std::vector<std::int32_t>& changed) {
    auto within = [&](const std::vector<Fld>& fields) {
        std::vector<std::int32_t> own;
        for (Fld f : fields) {
            const std::vector<std::int32_t> bytes = records.fieldBytes(kind, number, f);
            own.insert(own.end(), bytes.begin(), bytes.end());
        }
        return std::all_of(changed.begin(), changed.end(),
                           [&](std::int32_t a) { return std::find(own.begin(), own.end(), a) != own.end(); });
    };
    for (const Companions& c : MultiFieldCells())
        if (CellIdName(cell) == c.cell) return within(c.fields);
    for (const FieldSpec& f : recordLayout(kind).fields)
        if (within({f.id})) return true;
    return false;
}

TEST_P(SheetWalkFieldTest, ACommitOnARecordCellChangesOnlyThatCellsField) {
    const auto [modelKind, imageIndex] = GetParam();
    std::set<std::string> faults;  // each cell and key reported once
    {
        const FilledImage image = UntidyImages().at(static_cast<std::size_t>(imageIndex));
        SCOPED_TRACE(testing::Message() << "model kind " << modelKind << ", " << image.name);
        settings.modelType = modelKind;
        indMain controller(settings, events);
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        FakeView view;
        controller.BuildMainWindow(view);
        image.fill(controller.CurrentImage());
        controller.RadioImage() = controller.CurrentImage();
        for (const std::string& link : TreeSheets(controller)) {
            controller.OpenSheetRef(link);
            ASSERT_TRUE(controller.Sheet() && controller.Sheet()->grid) << link;
            cuiSheet& sheet = *controller.Sheet()->grid;
            const std::int32_t rows = std::min<std::int32_t>(sheet.RowCount(), 12);
            for (std::int32_t row = 0; row < rows; ++row) {
                for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
                    const cmcCellObj cell = sheet.CellAt(col, row);
                    if (cell.key.id == kNoCellId) continue;
                    const int kind = RecordKind(cell.key.category, controller.Cells().ModelKind());
                    // Cells that resize a bank move whole channels: the sheet walk above
                    // holds them to the bank's bytes.
                    if (kind == 0 || ResizesBank(cell.key.id)) continue;
                    if (!sheet.SelectAt(col, row)) continue;
                    const std::vector<std::function<void()>> commits = {
                        [&] { sheet.Action(cellkey::kSpace); },
                        [&] { sheet.Action(cellkey::kBackspace); },
                        [&] {
                            sheet.Action(cellkey::kEnter);
                            if (sheet.EditorOpen()) sheet.CommitEditor();
                        },
                        [&] {
                            sheet.Action(cellkey::kEnter);
                            if (!sheet.EditorOpen()) return;
                            sheet.SetEditorText("1");
                            sheet.CommitEditor();
                        },
                    };
                    for (std::size_t how = 0; how < commits.size(); ++how) {
                        const cmcEeprom pre = controller.CurrentImage();
                        ASSERT_TRUE(sheet.SelectAt(col, row));
                        commits[how]();
                        // A key on a row not in use goes to its receive frequency, which
                        // starts a channel: that cell's work, not this one's.
                        const bool redirected = sheet.Current().col != col || sheet.Current().row != row;
                        sheet.CancelEditor();
                        if (sheet.ChoiceList()) sheet.DismissChoiceList();
                        if (redirected) {
                            controller.CurrentImage() = pre;
                            continue;
                        }
                        const std::set<std::int32_t> beyond = BeyondTheField(controller, cell, kind);
                        std::vector<std::int32_t> changed;
                        for (std::int32_t a : Changed(pre, controller.CurrentImage()))
                            if (!beyond.count(a)) changed.push_back(a);
                        // Each commit meets the untidy bytes: one that tidied the record
                        // would hide what the next cell's store does to them.
                        RecordAccessor& records = controller.Cells().Records();
                        const bool oneField = OneField(records, cell.key.id, kind, cell.key.index, changed);
                        controller.CurrentImage() = pre;
                        if (changed.empty() || oneField) continue;
                        std::ostringstream fault;
                        fault << CellIdName(cell.key.id) << " commit " << how << ": changed";
                        for (std::size_t i = 0; i < changed.size() && i < 6; ++i) fault << ' ' << Hex(changed[i]);
                        if (faults.insert(image.name + " " + std::string(CellIdName(cell.key.id)) + std::to_string(how)).second)
                            ADD_FAILURE() << link << "[" << cell.key.index << "]: " << fault.str()
                                          << ", bytes of more than one field";
                    }
                }
            }
            controller.CloseSheet();
            time.clock.advance(100);
        }
        dialogs.dialogs.messages.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModelKindAndImage, SheetWalkFieldTest,
                         ::testing::Combine(::testing::Range(0, 8), ::testing::Range(0, 4)));

// A cell's text fits its cell on any image: the columns are sized for the widest value a
// cell can show, so nothing is cut or runs into a neighbour. The images are adversarial
// (all 0x00, all 0xFF, 0x80 and random bytes); the sheets are those of the adjustment
// parameters and the factory settings, whose values are numbers of the image as it stands.
TEST_F(SheetWalkTest, NumbersFitTheirCellsOnAnyImage) {
    settings.modelType = 4;
    indMain controller(settings, events);
    controller.SetDataDirectory(TRELVIX_BIN_DIR);
    FakeView view;
    controller.BuildMainWindow(view);
    const FixedTextMetrics metrics;
    std::uint32_t seed = 12345;
    for (int fill : {0x00, 0xFF, 0x80, -1}) {
        cmcEeprom& image = controller.CurrentImage();
        for (std::int32_t a = 0; a < image.Size(); ++a) {
            seed = seed * 1103515245u + 12345u;
            image.SetByte(a, static_cast<std::uint8_t>(fill >= 0 ? fill : (seed >> 16) & 0xFF));
        }
        for (const std::string link : {"GI_Sheet_Adjust_Param", "[St_Common]GI_Sheet_Maker"}) {
            controller.OpenSheetRef(link);
            ASSERT_TRUE(controller.Sheet() && controller.Sheet()->grid) << link;
            cuiSheet& sheet = *controller.Sheet()->grid;
            for (std::int32_t row = 0; row < sheet.RowCount(); ++row) {
                for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
                    if (sheet.CellAt(col, row).key.id == kNoCellId) continue;
                    const CellDrawing d = sheet.Describe(col, row, {0, 0, sheet.ColWidth(col), sheet.RowHeight(row)});
                    for (const CellDrawing::Line& line : d.lines) {
                        const std::int32_t width = metrics.MeasureLine(d.font, line.text).width;
                        EXPECT_TRUE(line.x >= d.left && line.x + width <= d.right)
                            << link << " fill " << fill << ": " << CellIdName(sheet.CellAt(col, row).key.id) << " \""
                            << line.text << "\" spans " << line.x << ".." << line.x + width << " of " << d.left << ".."
                            << d.right;
                    }
                }
            }
            controller.CloseSheet();
        }
    }
}

// The initial images are what a new file starts from: every cell of every sheet shows a
// value of its list or range on them, never the text of a value no list item names.
TEST_F(SheetWalkTest, NoCellShowsAnErrorTextOnTheInitialImages) {
    for (int kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(testing::Message() << "model kind " << kind);
        settings.modelType = kind;
        indMain controller(settings, events);
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        FakeView view;
        controller.BuildMainWindow(view);
        for (const std::string& link : TreeSheets(controller)) {
            controller.OpenSheetRef(link);
            ASSERT_TRUE(controller.Sheet() && controller.Sheet()->grid) << link;
            cuiSheet& sheet = *controller.Sheet()->grid;
            const std::int32_t rows = std::min<std::int32_t>(sheet.RowCount(), 40);
            for (std::int32_t row = 0; row < rows; ++row) {
                for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
                    if (sheet.CellAt(col, row).key.id == kNoCellId) continue;
                    cmcCellCapsule shown;
                    shown.cell = const_cast<cmcCellObj*>(&sheet.CellAt(col, row));
                    shown.mode = CellMode::Draw;
                    shown.sheet = &sheet;
                    ProcessCell(controller.Cells(), shown);
                    EXPECT_NE(shown.displayText, "error")
                        << link << ": " << CellIdName(shown.cell->key.id) << "[" << shown.cell->key.index << "]";
                }
            }
            controller.CloseSheet();
            time.clock.advance(100);
        }
    }
}

}  // namespace
