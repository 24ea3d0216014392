/*
 * Builds the identifier-indexed dispatch table once, on the first DispatchOf call, from every
 * topic's rows. Ordinary rows fill it first, and an identifier claimed twice stops the program.
 * Fallback rows then fill only the entries still empty.
 */
#include "values/CellDispatch.h"

#include "platform/FatalStop.h"

#include <array>
#include <initializer_list>
#include <string>

namespace {

using Table = std::array<CellDispatchEntry, kCellIdCount>;

void Fill(Table& table, std::span<const CellRow> rows, bool fallbackPass) {
    for (const CellRow& row : rows) {
        if (row.fallback != fallbackPass) continue;
        // Identifiers past kCellIdCount are skipped rather than written out of bounds.
        for (CellId id = row.first; id <= row.last && id < kCellIdCount; ++id) {
            CellDispatchEntry& entry = table[static_cast<std::size_t>(id)];
            if (entry.handler) {
                if (fallbackPass) continue;
                // Two tables claiming one identifier is a programming error that must not
                // reach a user as a silently ignored cell.
                platform::fatalStop("Cell identifier handled twice.\n" + std::string(CellIdName(id)));
            }
            entry = {row.handler, row.data, row.addressBytes};
        }
    }
}

Table Build() {
    Table table{};
    const std::initializer_list<std::span<const CellRow>> topics = {
        CommandCellRows(),    CaptionCellRows(),   CloneInfoCellRows(),     ChannelCellRows(),
        AdjustmentCellRows(), AdReadoutCellRows(), ParameterDumpCellRows(), SettingsCellRows(),
        SignallingCellRows(), BankCellRows(),       TrunkingCellRows(),      DigitalCellRows(),
        MskListCellRows(),    ToneCodeCellRows(),  RowCommandCellRows(),
        PatternCellRows(),
        EeDebugCellRows()};
    // Ordinary rows must all be in before any fallback row, so a fallback never takes an
    // identifier that a later table names.
    for (bool fallbackPass : {false, true}) {
        for (std::span<const CellRow> rows : topics) Fill(table, rows, fallbackPass);
    }
    return table;
}

}  // namespace

CellDispatchEntry DispatchOf(CellId id) {
    // A function-local static, so the table is built on first use.
    static const Table table = Build();
    // Out-of-range identifiers get an empty entry with no handler.
    if (id < 0 || id >= kCellIdCount) return {};
    return table[static_cast<std::size_t>(id)];
}
