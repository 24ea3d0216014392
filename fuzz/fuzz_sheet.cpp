// Arbitrary bytes as a sheet definition: the first line is the style, the second the basic
// cell, the rest the "_Cells" lines (directives, loops, skips, cells). A '#' line ends the
// cells and lets the input define keys of its own (cell models, selection lists); the
// product overlay follows, so the real value routine draws every bound cell. The first
// byte picks the sheet's kind, its parameter, the image and the model conditions.
//
// A fatal stop of the design (no cells, an unknown name, a missing model) is an expected
// outcome; a crash, a hang or a sanitizer report is a bug. Checked on the way: the grid
// is consistent with its sizes, and drawing every cell and moving around the sheet
// changes no byte of the image or the radio image. Last, the input's last line is typed
// into the current cell, through the editors of the real value routine.

#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "platform/doubles/VirtualScheduler.h"
#include "sheets/cuiSheet.h"
#include "sheets/iuiSh_ChBank.h"
#include "sheets/iuiSh_Common.h"
#include "sheets/iuiSh_Mch.h"
#include "sheets/iuiSheet.h"
#include "support/SheetSupport.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FatalStopped {};

// The product overlay beside the executable, split into lines once.
const std::vector<std::string>& ProductLines() {
    static const std::vector<std::string> lines = [] {
        std::vector<std::string> out;
        std::ifstream in(FUZZ_OVERLAY_PATH, std::ios::binary);
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            out.push_back(line);
        }
        if (out.empty()) {
            std::fprintf(stderr, "fuzz_sheet: cannot read %s\n", FUZZ_OVERLAY_PATH);
            std::abort();
        }
        return out;
    }();
    return lines;
}

std::vector<std::string> SplitLines(std::string_view text) {
    std::vector<std::string> lines;
    while (!text.empty()) {
        const std::size_t lf = text.find('\n');
        lines.emplace_back(text.substr(0, lf));
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
    }
    return lines;
}

std::unique_ptr<cuiSheet> MakeSheet(int kind, testsupport::RecordingSite& site, cmcGTex& store) {
    const std::string name = "GI_Sheet_Fuzz";
    switch (kind) {
        case 0: return std::make_unique<iuiSh_Common>(site, store, name);
        case 1: return std::make_unique<iuiSh_ChBank>(site, store, name);
        case 2: return std::make_unique<iuiSh_Mch>(site, store, name);
        case 3: return std::make_unique<iuiSheet>(site, store, name);
        default: return std::make_unique<cuiSheet>(site, store, name);
    }
}

void CheckGrid(const cuiSheet& sheet) {
    const std::int32_t cols = sheet.ColCount(), rows = sheet.RowCount();
    if (cols <= 0 || rows <= 0 || rows > sheet.ArrayRows()) __builtin_trap();
    if (sheet.FixedCols() < 0 || sheet.FixedCols() >= cols || sheet.FixedRows() < 0 || sheet.FixedRows() >= rows)
        __builtin_trap();
    const SheetPos at = sheet.Current();
    if (at.col < 0 || at.col >= cols || at.row < 0 || at.row >= rows) __builtin_trap();
    for (std::int32_t c = 0; c < cols; ++c)
        if (sheet.ColWidth(c) < 0) __builtin_trap();
    for (std::int32_t r = 0; r < rows; ++r)
        if (sheet.RowHeight(r) < 0) __builtin_trap();
}

// Stops with the first byte that differs, so that a finding names what drawing changed.
void ExpectSame(const cmcEeprom& before, const cmcEeprom& after, const char* what) {
    for (std::int32_t i = 0; i < before.Size(); ++i) {
        if (before.GetByte(i) != after.GetByte(i)) {
            std::fprintf(stderr, "fuzz_sheet: drawing changed the %s at 0x%05X: 0x%02X -> 0x%02X\n", what,
                         static_cast<unsigned>(i), before.GetByte(i), after.GetByte(i));
            __builtin_trap();
        }
    }
}

void Exercise(cuiSheet& sheet, testsupport::RecordingSite& site, const std::uint8_t* data, std::size_t size,
              const std::string& typed) {
    CheckGrid(sheet);
    const cmcEeprom image = site.context.image;
    const cmcEeprom radio = site.context.radio;

    // Draw every cell, as a paint of the whole grid does (at most a few thousand).
    const std::int32_t cols = sheet.ColCount(), rows = sheet.RowCount();
    int drawn = 0;
    for (std::int32_t r = 0; r < rows && drawn < 4000; ++r) {
        for (std::int32_t c = 0; c < cols && drawn < 4000; ++c, ++drawn) {
            (void)sheet.Describe(c, r, {0, 0, sheet.ColWidth(c), sheet.RowHeight(r)});
        }
    }
    // Moves and clicks, steered by the input's last bytes.
    sheet.SetViewport(640, 480);
    for (std::size_t i = size > 16 ? size - 16 : 0; i < size; ++i) {
        const std::uint8_t b = data[i];
        switch (b % 5) {
            case 0: sheet.MoveBy((b >> 3) % 3 - 1, 0, b & 0x80); break;
            case 1: sheet.MoveBy(0, (b >> 3) % 3 - 1, b & 0x80); break;
            case 2: sheet.SelectAt((b >> 3) % cols, (b * 7) % rows, b & 0x80); break;
            case 3: sheet.ScrollTo((b >> 3) % cols, (b * 3) % rows); break;
            default: sheet.ClearSelection(); break;
        }
        CheckGrid(sheet);
    }
    (void)sheet.Describe(sheet.Current().col, sheet.Current().row, {0, 0, 64, 16});
    ExpectSame(image, site.context.image, "image");
    ExpectSame(radio, site.context.radio, "radio image");

    // Then the user types: a digit opens the editor on the current cell, and the input's
    // last line is committed as the typed text.
    sheet.Action('1');
    if (sheet.EditorOpen()) {
        sheet.SetEditorText(typed);
        sheet.CommitEditor();
    }
    CheckGrid(sheet);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    platform::setFatalPresenter([](const std::string&, const std::string&) { throw FatalStopped{}; });
    (void)ProductLines();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::uint8_t control = data[0];
    const std::vector<std::string> input = SplitLines({reinterpret_cast<const char*>(data + 1), size - 1});

    std::vector<std::string> lines = {"#GI_Sheet_Fuzz_Style", input.size() > 0 ? input[0] : "",
                                      "#GI_Sheet_Fuzz_BasicCell", input.size() > 1 ? input[1] : "",
                                      "#GI_Sheet_Fuzz_Cells"};
    for (std::size_t i = 2; i < input.size(); ++i) lines.push_back(input[i]);
    lines.emplace_back("#");
    std::vector<const char*> pointers;
    for (const auto& line : lines) pointers.push_back(line.c_str());
    for (const auto& line : ProductLines()) pointers.push_back(line.c_str());
    pointers.push_back(nullptr);

    platform::ScopedVirtualTime time;
    cmcGTex store;
    store.AttachLines(pointers.data());
    ScopedGTex useIt(store);

    testsupport::RecordingSite site;
    // The image: all 0x00, all 0xFF, or a pattern that is neither.
    switch ((control >> 3) % 3) {
        case 0: break;
        case 1: site.context.image.Fill(0xFF); break;
        default:
            for (std::int32_t i = 0; i < site.context.image.Size(); ++i)
                site.context.image.SetByte(i, static_cast<std::uint8_t>(i * 7 + (i >> 8)));
            break;
    }
    // The radio holds what the image holds, as after a read: a live value is sent only when
    // the user changed it, so a draw sends nothing and changes neither image.
    site.context.radio = site.context.image;
    site.context.kind = (control >> 5) % 8;
    site.conditions.handheld = control & 0x20;
    site.conditions.lmrFamily = control & 0x40;
    site.conditions.digital = control & 0x80;
    site.printJob = control & 0x08;

    static const char* const kParameters[] = {"", "Bank 0", "Bank 3", "R", "R1", "Bank 99999"};
    try {
        std::unique_ptr<cuiSheet> sheet = MakeSheet(control % 5, site, store);
        FixedTextMetrics metrics;
        sheet->SetMetrics(&metrics);
        sheet->SetParameter(kParameters[(control / 5) % 6]);
        sheet->Show();
        Exercise(*sheet, site, data, size, input.empty() ? std::string() : input.back());
    } catch (const FatalStopped&) {
        // The program would have ended here, by design.
    }
    return 0;
}
