// The costs of the undo history: undoing one step that rewrote 500 channels' records,
// recording one cell's edit (a compare of the whole image), and the memory a history of
// 1,000 single-cell edits holds.

#include "app/EditHistory.h"
#include "image/RecordAccessor.h"

#include <benchmark/benchmark.h>

#include <random>

namespace {

cmcEeprom RandomImage(std::uint32_t seed) {
    cmcEeprom image(cmcEeprom::kImageSize);
    std::mt19937 random(seed);
    for (std::int32_t i = 0; i < image.Size(); ++i) image.Data()[i] = static_cast<std::uint8_t>(random());
    return image;
}

// A paste of 500 channels: every record written from another image.
void BM_UndoStepOf500ChannelRecords(benchmark::State& state) {
    cmcEeprom image = RandomImage(1);
    const cmcEeprom source = RandomImage(2);
    EditHistory history;
    history.Start(image);
    RecordAccessor records(image);
    for (int channel = 0; channel < 500; ++channel) records.copyChannel(source, channel, channel);
    history.Record(image, "Paste 500 rows", {});
    const std::size_t stepBytes = history.MemoryBytes() - static_cast<std::size_t>(image.Size());
    for (auto _ : state) {
        benchmark::DoNotOptimize(history.Undo(image));
        state.PauseTiming();
        history.Redo(image);
        state.ResumeTiming();
    }
    state.counters["step_bytes"] = static_cast<double>(stepBytes);
}
BENCHMARK(BM_UndoStepOf500ChannelRecords)->Unit(benchmark::kMillisecond);

// What every commit costs on top of the edit: the image compared with the reference.
void BM_RecordOneCellEdit(benchmark::State& state) {
    cmcEeprom image = RandomImage(3);
    EditHistory history;
    history.Start(image);
    std::uint8_t value = 0;
    for (auto _ : state) {
        image.SetByte(0x17000, ++value);
        benchmark::DoNotOptimize(history.Record(image, "Edit", {}));
    }
}
BENCHMARK(BM_RecordOneCellEdit)->Unit(benchmark::kMicrosecond);

// 1,000 edits of one cell each, on the rows of a bank sheet: what the history holds.
void BM_HistoryOf1000SingleCellEdits(benchmark::State& state) {
    std::size_t bytes = 0;
    for (auto _ : state) {
        cmcEeprom image = RandomImage(4);
        EditHistory history;
        history.Start(image);
        for (int edit = 0; edit < 1000; ++edit) {
            const std::int32_t at = 0xFF80 + 50 * (edit % 512) + edit % 7;
            image.SetByte(at, static_cast<std::uint8_t>(image.GetByte(at) + 1));
            StepPlace place{"[St_ChBank]GI_Sheet_Mch_LMR_Mob,Bank 12", CellKey{}, 0, -1};
            history.Record(image, "Edit", std::move(place));
        }
        bytes = history.MemoryBytes();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["history_bytes"] = static_cast<double>(bytes);
    state.counters["within_1MiB"] = bytes <= (1u << 20) ? 1 : 0;
}
BENCHMARK(BM_HistoryOf1000SingleCellEdits)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
