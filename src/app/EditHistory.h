#pragma once
// One history of the user's changes to the current image, for Undo and Redo.
//
// The history keeps one reference copy of the image as it stood after the last step. A
// change is recorded by comparing the image with that copy: the differing bytes become
// the step's runs (address, old bytes, new bytes), so a step costs what it changed, not a
// copy of the image. Undo writes a step's old bytes back, Redo its new ones; both keep the
// reference in step, so the next comparison sees only what changed after them.
//
// Changes that are not the user's to undo are taken into the reference without a step:
// live adjustment values (they have gone to the radio already) and whatever a procedure
// stepped on a connected radio. A save's packing travels with the step before it, so that
// undoing past a save brings back exactly the bytes from before it.

#include "image/cmcEeprom.h"
#include "overlay/CellNames.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

// Where a step happened: the sheet to bring into view, the cell to make current there and
// the rows (indexes of that cell's identifier) to select; no rows when first > last.
struct StepPlace {
    std::string sheet;
    CellKey cell;
    std::int32_t first = 0;
    std::int32_t last = -1;
    bool HasRows() const { return first <= last; }
};

class EditHistory {
public:
    // Steps beyond this many bytes of runs lose their oldest first; the reference copy is
    // not counted. A technician's session stays far below it.
    static constexpr std::size_t kByteLimit = 32u << 20;

    // Forgets every step; the image as it is now is where the history starts.
    void Start(const cmcEeprom& image);

    // The bytes where `image` differs from the reference become one step named `name`,
    // and the steps that could have been redone are gone. False, and nothing changes,
    // when the image holds no change.
    bool Record(const cmcEeprom& image, std::string name, StepPlace place);

    // Takes the image's bytes into the reference without a step: changes that cannot be
    // undone (they have gone to the radio).
    void Absorb(const cmcEeprom& image);
    void AbsorbAt(const cmcEeprom& image, std::span<const std::int32_t> addresses);

    // Changes that follow from the last step done (a save packing the image) join that
    // step; with no step to undo they are taken into the reference.
    void FoldIntoLast(const cmcEeprom& image);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    // The name of the step Undo or Redo would take; empty when there is none.
    const std::string& UndoName() const;
    const std::string& RedoName() const;

    // Writes the last step's old bytes into `image` (and the reference); returns where it
    // happened, or null when there is nothing to undo.
    const StepPlace* Undo(cmcEeprom& image);
    const StepPlace* Redo(cmcEeprom& image);

    std::size_t StepCount() const { return steps_.size(); }
    std::size_t UndoCount() const { return done_; }
    // What the history holds in memory, the reference copy included.
    std::size_t MemoryBytes() const;

private:
    struct Run {
        std::int32_t address;
        std::int32_t length;
    };
    // A step's bytes lie in one buffer: the runs' old bytes in run order, then their new
    // bytes in the same order.
    struct Step {
        std::string name;
        StepPlace place;
        std::vector<Run> runs;
        std::vector<std::uint8_t> bytes;
        std::size_t Size() const { return bytes.size() / 2; }
    };

    // The runs where `from` and `to` differ (of equal size).
    static Step Difference(const std::uint8_t* from, const std::uint8_t* to, std::int32_t size);
    // Writes the old (`forward` false) or new bytes of `step` into `image` and the reference.
    void Apply(const Step& step, bool forward, cmcEeprom& image);
    void Trim();

    std::vector<std::uint8_t> reference_;
    std::deque<Step> steps_;
    std::size_t done_ = 0;  // steps_[0 .. done_) are done; the rest can be redone
    std::size_t bytes_ = 0; // bytes of all steps' buffers
};
