/*
 * Records Undo and Redo steps as byte differences against a reference copy of the image. Start
 * sets the reference. Record compares the image with it through Difference, stores the runs and
 * then moves the reference forward. Undo and Redo write a step's old or new bytes into both the
 * image and the reference. Absorb, AbsorbAt and FoldIntoLast move the reference without adding a
 * step. Every call that compares or copies first checks that the image size matches the reference
 * and restarts the history if it does not.
 */
#include "app/EditHistory.h"

#include <algorithm>
#include <cstring>

namespace {

// Two differing stretches closer than this become one run: the equal bytes between them
// cost less than a run of their own.
constexpr std::int32_t kJoinGap = 8;
// The block length used to skip equal stretches with one memcmp each.
constexpr std::int32_t kBlock = 256;

// UndoName and RedoName return a reference, so the empty name must outlive every call.
const std::string kNoName;

}  // namespace

void EditHistory::Start(const cmcEeprom& image) {
    reference_.assign(image.Data(), image.Data() + image.Size());
    steps_.clear();
    done_ = 0;
    bytes_ = 0;
}

EditHistory::Step EditHistory::Difference(const std::uint8_t* from, const std::uint8_t* to, std::int32_t size) {
    Step step;
    std::int32_t i = 0;
    while (i < size) {
        // The next differing byte: the long equal stretches are passed a block at a time,
        // so a one-cell edit costs little more than one compare of the image.
        while (i + kBlock <= size && std::memcmp(from + i, to + i, kBlock) == 0) i += kBlock;
        while (i < size && from[i] == to[i]) ++i;
        if (i >= size) break;
        const std::int32_t start = i;
        // One past the last differing byte of the run; each difference found extends the
        // stretch looked at.
        std::int32_t end = i + 1;
        // With differences at 10 and 15 the scan runs to 23 and gives one run {10, 6}. A further
        // difference at 30 lies beyond 23 and starts its own run.
        for (std::int32_t j = end; j < size && j < end + kJoinGap; ++j) {
            if (from[j] != to[j]) end = j + 1;
        }
        step.runs.push_back({start, end - start});
        i = end;
    }
    std::size_t total = 0;
    for (const Run& r : step.runs) total += static_cast<std::size_t>(r.length);
    // The buffer is twice the total run length: old bytes first, new bytes after.
    step.bytes.resize(2 * total);
    std::size_t at = 0;
    for (const Run& r : step.runs) {
        std::memcpy(step.bytes.data() + at, from + r.address, static_cast<std::size_t>(r.length));
        std::memcpy(step.bytes.data() + total + at, to + r.address, static_cast<std::size_t>(r.length));
        at += static_cast<std::size_t>(r.length);
    }
    step.runs.shrink_to_fit();
    return step;
}

bool EditHistory::Record(const cmcEeprom& image, std::string name, StepPlace place) {
    // An image of another size is another image: nothing of this history applies to it.
    if (static_cast<std::size_t>(image.Size()) != reference_.size()) {
        Start(image);
        // The history was restarted at this image, so nothing is recorded and every earlier step
        // is lost.
        return false;
    }
    Step step = Difference(reference_.data(), image.Data(), image.Size());
    if (step.runs.empty()) return false;
    // A new step discards every step that could still be redone, subtracting their bytes from the
    // running total.
    while (steps_.size() > done_) {
        bytes_ -= steps_.back().bytes.size();
        steps_.pop_back();
    }
    step.name = std::move(name);
    step.place = std::move(place);
    // The reference is moved forward only after Difference has read the old bytes from it.
    std::memcpy(reference_.data(), image.Data(), reference_.size());
    bytes_ += step.bytes.size();
    steps_.push_back(std::move(step));
    done_ = steps_.size();
    Trim();
    return true;
}

void EditHistory::Trim() {
    // Oldest steps go first. The newest step always stays, and no step is dropped once none
    // remains to undo, so the total can stay above the limit.
    while (bytes_ > kByteLimit && steps_.size() > 1 && done_ > 0) {
        bytes_ -= steps_.front().bytes.size();
        steps_.pop_front();
        --done_;
    }
}

void EditHistory::Absorb(const cmcEeprom& image) {
    if (static_cast<std::size_t>(image.Size()) != reference_.size()) return Start(image);
    std::memcpy(reference_.data(), image.Data(), reference_.size());
}

void EditHistory::AbsorbAt(const cmcEeprom& image, std::span<const std::int32_t> addresses) {
    if (static_cast<std::size_t>(image.Size()) != reference_.size()) return Start(image);
    for (std::int32_t a : addresses) {
        // Addresses the image rejects are skipped, leaving the reference unchanged there.
        if (image.IsValidIndex(a)) reference_[static_cast<std::size_t>(a)] = image.Data()[a];
    }
}

void EditHistory::FoldIntoLast(const cmcEeprom& image) {
    // With nothing to undo there is no step to join, so the change is just absorbed.
    if (done_ == 0 || static_cast<std::size_t>(image.Size()) != reference_.size()) return Absorb(image);
    Step& last = steps_[done_ - 1];
    // The image before the last step, then one step from there to the image as it is now.
    std::vector<std::uint8_t> before = reference_;
    std::size_t at = 0;
    for (const Run& r : last.runs) {
        std::memcpy(before.data() + r.address, last.bytes.data() + at, static_cast<std::size_t>(r.length));
        at += static_cast<std::size_t>(r.length);
    }
    Step joined = Difference(before.data(), image.Data(), image.Size());
    joined.name = std::move(last.name);
    joined.place = std::move(last.place);
    // The running total swaps the old step's buffer size for the joined one.
    bytes_ = bytes_ - last.bytes.size() + joined.bytes.size();
    last = std::move(joined);
    std::memcpy(reference_.data(), image.Data(), reference_.size());
}

const std::string& EditHistory::UndoName() const { return CanUndo() ? steps_[done_ - 1].name : kNoName; }

const std::string& EditHistory::RedoName() const { return CanRedo() ? steps_[done_].name : kNoName; }

void EditHistory::Apply(const Step& step, bool forward, cmcEeprom& image) {
    // The first half of the buffer holds old bytes, so forward starts at Size(), the offset of the
    // new bytes.
    const std::size_t base = forward ? step.Size() : 0;
    std::size_t at = 0;
    for (const Run& r : step.runs) {
        const std::uint8_t* bytes = step.bytes.data() + base + at;
        image.WriteBlock(r.address, bytes, r.length);
        // The reference is copied only where the run lies inside it.
        if (static_cast<std::size_t>(r.address + r.length) <= reference_.size()) {
            std::memcpy(reference_.data() + r.address, bytes, static_cast<std::size_t>(r.length));
        }
        at += static_cast<std::size_t>(r.length);
    }
}

const StepPlace* EditHistory::Undo(cmcEeprom& image) {
    if (!CanUndo()) return nullptr;
    // The index is decremented first, so the last step done is undone; Redo instead takes
    // steps_[done_] and then increments.
    const Step& step = steps_[--done_];
    Apply(step, false, image);
    // The pointer refers to the step stored in the history and is lost when that step is removed.
    return &step.place;
}

const StepPlace* EditHistory::Redo(cmcEeprom& image) {
    if (!CanRedo()) return nullptr;
    const Step& step = steps_[done_++];
    Apply(step, true, image);
    return &step.place;
}

std::size_t EditHistory::MemoryBytes() const {
    std::size_t total = reference_.capacity() + sizeof *this;
    for (const Step& s : steps_) {
        total += sizeof s + s.bytes.capacity() + s.runs.capacity() * sizeof(Run);
        // A string whose capacity is above 15 is counted as a separate allocation of capacity plus
        // terminator. Smaller ones are taken to fit inside the object, which sizeof already
        // counts.
        if (s.name.capacity() > 15) total += s.name.capacity() + 1;
        if (s.place.sheet.capacity() > 15) total += s.place.sheet.capacity() + 1;
    }
    return total;
}
