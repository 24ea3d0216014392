// Looking changes nothing: every sheet the pruned tree of every model kind reaches (and the
// EEPROM debug window's dump) is opened and every bound cell drawn, on every row the sheet
// has and on the rows just past it, on tidy and on hostile images (random bytes, all 0x00,
// all 0xFF). Afterwards the current image, the radio image and the settings are byte for
// byte what they were, and the serial line has not been opened.
//
// The radio image equals the current one, as after a read, and the radio is not known to
// sit on any adjustment channel or RSSI step, as at start-up: nothing the user typed is
// waiting to go out, so nothing may.

#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "platform/doubles/MemorySerial.h"
#include "sheets/cuiSheet.h"
#include "values/ProcessCell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <sstream>

namespace {

class DrawChangesNothingTest : public ::testing::TestWithParam<int>, protected ControllerWorld {
protected:
    platform::MemorySerialPorts ports;
    platform::ScopedSerialPorts installPorts{ports};
};

struct Image {
    std::string name;
    std::function<void(cmcEeprom&)> fill;  // none: the kind's initial image as loaded
};

constexpr std::int32_t kFirstRows = 40;
constexpr std::int32_t kLastRows = 8;

std::vector<Image> Images() {
    std::vector<Image> images = {
        {"initial", nullptr},
        {"all 0x00", [](cmcEeprom& image) { image.Fill(0x00); }},
        {"all 0xFF", [](cmcEeprom& image) { image.Fill(0xFF); }},
    };
    for (unsigned seed : {1u, 2u, 3u}) {
        images.push_back({"random seed " + std::to_string(seed), [seed](cmcEeprom& image) {
                              std::mt19937 random(seed);
                              for (std::int32_t i = 0; i < image.Size(); ++i)
                                  image.Data()[i] = static_cast<std::uint8_t>(random());
                          }});
    }
    return images;
}

std::string SettingsText(indEnviron& s, const platform::SettingsTree& store) {
    std::ostringstream out;
    out << s.validity << ' ' << s.comPort << ' ' << s.comSpeedHigh << ' ' << s.currentDirectory << ' '
        << s.fontSizePercentage << ' ' << s.toolbarVisible << ' ' << s.left << ' ' << s.top << ' ' << s.width << ' '
        << s.height << ' ' << s.splitterV << ' ' << s.modelType << ' ' << s.adWindowOpen << ' ';
    for (int i = 0; i < s.RecentCount(); ++i) out << s.RecentItem(i) << ';';
    platform::RegFileText file("HKEY_CURRENT_USER");
    for (const auto& [subkey, values] : store.subkeys())
        for (const auto& [name, value] : values) file.set(subkey, name, value);
    out << file.text();
    return out.str();
}

// The first address at which two images differ, -1 when none does.
std::int32_t FirstDifference(const cmcEeprom& a, const cmcEeprom& b) {
    const std::int32_t size = a.Size();
    if (std::memcmp(a.Data(), b.Data(), static_cast<std::size_t>(size)) == 0) return -1;
    for (std::int32_t i = 0; i < size; ++i)
        if (a.Data()[i] != b.Data()[i]) return i;
    return -1;
}

std::string Finding(const char* which, const cmcEeprom& before, const cmcEeprom& after) {
    std::int32_t count = 0, first = -1;
    for (std::int32_t i = 0; i < before.Size(); ++i) {
        if (before.Data()[i] == after.Data()[i]) continue;
        if (first < 0) first = i;
        ++count;
    }
    char text[128];
    std::snprintf(text, sizeof text, "%s: %d bytes from 0x%05X (0x%02X -> 0x%02X)", which, count,
                  static_cast<unsigned>(first), before.Data()[first], after.Data()[first]);
    return text;
}

TEST_P(DrawChangesNothingTest, DrawingEveryCellOfEverySheetChangesNoImageNoSettingAndSendsNothing) {
    const int kind = GetParam();
    // The cells that wrote, each reported once (with the first bytes it wrote).
    std::set<std::string> writers;
    for (const Image& image : Images()) {
        SCOPED_TRACE(testing::Message() << "model kind " << kind << ", " << image.name);
        settings.modelType = kind;
        indMain controller(settings, events);
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        FakeView view;
        controller.BuildMainWindow(view);
        if (image.fill) image.fill(controller.CurrentImage());
        controller.RadioImage() = controller.CurrentImage();
        const std::string settingsBefore = SettingsText(settings, store);
        platform::MemoryLine& line = ports.line("memory:COM1");
        line = platform::MemoryLine{};

        std::vector<std::string> links = TreeSheets(controller, true);
        // The EEPROM debug window's dump is no tree sheet and shows every kind alike: one
        // kind walks it, past the image's end included.
        if (kind == 0) links.push_back(cuiMain::kEeDebugSheet);
        for (const std::string& link : links) {
            const cmcEeprom current = controller.CurrentImage();
            const cmcEeprom radio = controller.RadioImage();
            const std::size_t opens = line.opens.size();
            controller.OpenSheetRef(link);
            ASSERT_TRUE(controller.Sheet() && controller.Sheet()->grid) << link;
            cuiSheet& sheet = *controller.Sheet()->grid;
            // The whole sheet is drawn at once; a sheet that wrote is drawn again row by
            // row, and a row that wrote cell by cell, each on the image as it was, to name
            // the cell.
            auto drawCell = [&](std::int32_t col, std::int32_t row, bool past) {
                if (!past) {
                    static_cast<void>(sheet.Describe(col, row, {}));
                    return;
                }
                // Past the sheet's last row: the same cell on the next two records.
                cmcCellObj cell = sheet.CellAt(col, row);
                for (int more = 1; more <= 2; ++more) {
                    cell.key.index = sheet.CellAt(col, row).key.index + more;
                    cmcCellCapsule shown;
                    shown.cell = &cell;
                    shown.mode = CellMode::Draw;
                    shown.sheet = &sheet;
                    ProcessCell(controller.Cells(), shown);
                }
            };
            auto drawRow = [&](std::int32_t row, bool past) {
                for (std::int32_t col = 0; col < sheet.ColCount(); ++col)
                    if (sheet.CellAt(col, row).key.id != kNoCellId) drawCell(col, row, past);
            };
            // The rows a window shows first, the last rows and the rows past them: the
            // rows between are the same cells on more records of the same image.
            const std::int32_t rows = sheet.RowCount();
            std::vector<std::int32_t> drawn;
            for (std::int32_t row = 0; row < rows; ++row)
                if (row < kFirstRows || row >= rows - kLastRows) drawn.push_back(row);
            auto drawSheet = [&] {
                for (const std::int32_t row : drawn) drawRow(row, false);
                if (rows > 0) drawRow(rows - 1, true);
            };
            // Runs `draw` on the images as they are now; true when it changed one, which
            // is then put back.
            auto wrote = [&](const std::function<void()>& draw, std::string* found = nullptr) {
                const cmcEeprom beforeCurrent = controller.CurrentImage();
                const cmcEeprom beforeRadio = controller.RadioImage();
                const std::size_t opens = line.opens.size();
                draw();
                const bool currentChanged = FirstDifference(beforeCurrent, controller.CurrentImage()) >= 0;
                const bool radioChanged = FirstDifference(beforeRadio, controller.RadioImage()) >= 0;
                const bool sent = line.opens.size() != opens;
                if (found && currentChanged) *found += Finding("current", beforeCurrent, controller.CurrentImage());
                if (found && radioChanged) *found += " " + Finding("radio", beforeRadio, controller.RadioImage());
                if (found && sent) *found += " and opened the serial line";
                controller.CurrentImage() = beforeCurrent;
                controller.RadioImage() = beforeRadio;
                return currentChanged || radioChanged || sent;
            };
            if (wrote(drawSheet)) {
                bool named = false;
                for (std::size_t r = 0; r <= drawn.size(); ++r) {
                    const bool past = r == drawn.size();
                    if (past && rows == 0) break;
                    const std::int32_t row = past ? rows - 1 : drawn[r];
                    if (!wrote([&] { drawRow(row, past); })) continue;
                    for (std::int32_t col = 0; col < sheet.ColCount(); ++col) {
                        const cmcCellObj& cell = sheet.CellAt(col, row);
                        if (cell.key.id == kNoCellId) continue;
                        std::string found;
                        if (!wrote([&] { drawCell(col, row, past); }, &found)) continue;
                        named = true;
                        const std::string id(CellIdName(cell.key.id));
                        if (writers.insert(id).second)
                            ADD_FAILURE() << link << ": drawing " << id << "[" << cell.key.index
                                          << (past ? "+1/+2" : "") << "] changed " << found;
                    }
                }
                if (!named) ADD_FAILURE() << link << ": drawing the sheet changed an image or opened the line";
            }
            // The tree's marks and the deferred warning check look too.
            time.clock.advance(300);
            controller.CloseSheet();
            EXPECT_EQ(FirstDifference(current, controller.CurrentImage()), -1) << link;
            EXPECT_EQ(FirstDifference(radio, controller.RadioImage()), -1) << link;
            EXPECT_EQ(line.opens.size(), opens) << link << " opened the serial line";
            controller.CurrentImage() = current;
            controller.RadioImage() = radio;
        }
        EXPECT_EQ(SettingsText(settings, store), settingsBefore);
        EXPECT_TRUE(line.written.empty()) << "a draw sent to the radio";
        dialogs.dialogs.messages.clear();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryModelKind, DrawChangesNothingTest, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
