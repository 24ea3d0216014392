// The row commands on a full bank, through the value routine as a popup item runs them:
// pasting 500 copied channels into a bank, and moving a block of 100 channels by one row.
// Each should stay well inside 20 ms, so that a technician never waits on the sheet.

#include "SheetBenchSite.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "values/ProcessCell.h"
#include "values/RecordClipboard.h"

#include <benchmark/benchmark.h>

namespace {

struct BankRows : CellSheetServices {
    RecordRange rows{0, 500, 0};
    void RedrawCells(RedrawFilter, std::int32_t) override {}
    void OpenEditor(const std::string&, std::int32_t, std::int32_t) override {}
    std::optional<RecordRange> RecordRows() const override { return rows; }
};

// The rows the command reports it changed (0: none).
std::int32_t Run(BenchContext& context, BankRows& sheet, CellId command, std::int32_t row, std::int32_t from,
                 std::int32_t to) {
    cmcCellObj cell;
    ParseCell(cell, "{(%CT_Mch.CL_Mch_Text[" + std::to_string(row) + "])}", nullptr, nullptr);
    cmcCellCapsule r;
    r.cell = &cell;
    r.mode = CellMode::Action;
    r.popupCommand = command;
    r.sheet = &sheet;
    r.rangeLow = from;
    r.rangeHigh = to;
    ProcessCell(context, r);
    return r.rowStep ? r.rowStep->last - r.rowStep->first + 1 : 0;
}

// 500 channels copied from the bank and pasted over it (every row in use: the overwrite
// question is answered OK).
void BM_PasteFiveHundredChannels(benchmark::State& state) {
    ProductOverlay();
    BenchContext context;
    context.kind = 4;
    BankRows sheet;
    platform::ScopedScriptedDialogs boxes;
    Run(context, sheet, CellIdOf("CL_PMenu_Copy"), 0, 0, 499);
    std::int32_t pasted = 0;
    for (auto _ : state) {
        boxes.dialogs.answer(platform::DlgAnswer::Ok);
        pasted = Run(context, sheet, CellIdOf("CL_PMenu_Paste"), 0, 0, 0);
    }
    state.counters["rows"] = pasted;
    RowClipboard().Clear();
}
BENCHMARK(BM_PasteFiveHundredChannels)->Unit(benchmark::kMillisecond);

// Channels 200..299 move one row down and back up, each move one command.
void BM_MoveHundredRowBlock(benchmark::State& state) {
    ProductOverlay();
    BenchContext context;
    context.kind = 4;
    BankRows sheet;
    bool down = true;
    std::int32_t moved = 0;
    for (auto _ : state) {
        if (down) {
            moved = Run(context, sheet, CellIdOf("CL_PMenu_CarryDown"), 299, 200, 299);
        } else {
            moved = Run(context, sheet, CellIdOf("CL_PMenu_CarryUp"), 300, 201, 300);
        }
        down = !down;
    }
    state.counters["rows"] = moved;  // the block and the row it swapped with
}
BENCHMARK(BM_MoveHundredRowBlock)->Unit(benchmark::kMillisecond);

}  // namespace
