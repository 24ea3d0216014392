/*
 * Runs each clone flow as a chain of asynchronous driver callbacks. A public call configures the
 * manager, marks `flowRunning_` and `running_`, and starts an identification; its callback either
 * ends the flow or starts the read or write. Every path ends in `Finish`, which clears the flow
 * state, turns a cancelled failure into status Cancelled, fills in the message and calls `done`
 * once. A write keeps its request, plan and `done` in members, because it spans two
 * identifications and the caller's question. Single live items and item lists share `StartLive`.
 */
#include "app/CloneSession.h"

#include "overlay/cmcGTex.h"

#include <algorithm>

namespace {

// Any character that is not a hex digit counts as 0, so `EndAddress` always yields a number.
int HexDigit(std::uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 0;
}

}  // namespace

std::int32_t CloneIdentity::EndAddress() const {
    std::int32_t end = 0;
    // Reads the four characters most significant first, four bits each: "1FFF" gives 0x1FFF =
    // 8191.
    for (std::size_t i = 0; i < 4; ++i) end = end << 4 | HexDigit(block[kEndAddressChars + i]);
    return end;
}

CloneSession::CloneSession(DocumentRules& rules, std::int32_t imageSize) : rules_(rules), imageSize_(imageSize) {}

bool CloneSession::UsePort(int comNumber) {
    if (Busy() || !manager_.setPort(comNumber)) return false;
    // Clears any device path, so the COM number is what the next open uses; the result of the
    // clearing is ignored.
    static_cast<void>(manager_.setPortPath({}));
    port_ = ClonePortLabel{comNumber, {}, {}};
    return true;
}

bool CloneSession::UsePortPath(const std::string& path) {
    if (Busy() || !manager_.setPortPath(path)) return false;
    port_ = ClonePortLabel{0, path, {}};
    return true;
}

// Runs before every flow, so the manager always has the rules' current model and extra codes and
// the session's image size; it refuses while busy.
bool CloneSession::Configure() {
    if (Busy()) return false;
    return manager_.setCodes(static_cast<std::uint16_t>(rules_.ModelCode()),
                             static_cast<std::uint16_t>(rules_.ExtraCode())) &&
           manager_.setImageSize(imageSize_);
}

// Sums the ranges, both ends counted. {0..0x7F} and {0x100..0x17F} give 256. The first range that
// ends before it starts stops the count, so neither it nor any later range is counted.
std::int32_t CloneSession::Length(const AddressRangeList& ranges) {
    std::int32_t n = 0;
    for (const AddressRange& r : ranges) {
        if (r.end < r.start) break;
        n += r.end - r.start + 1;
    }
    return n;
}

CloneOutcome CloneSession::NotStarted() const {
    CloneOutcome outcome;
    outcome.status = CloneStatus::PortOpen;
    outcome.message = GTex().GetLine("GI_AppMess_CloneNotStarted", 0);
    return outcome;
}

// `done` comes live from the driver, while `total` is set only when a transfer starts. The window
// therefore stays hidden during identification.
CloneProgress CloneSession::Progress() {
    CloneProgress p;
    p.visible = transferring_;
    p.cancellable = transferring_ && running_ == CloneOperation::Read;
    p.done = manager_.driver().dataBytesDone();
    p.total = progressTotal_;
    return p;
}

void CloneSession::CancelRead() {
    if (running_ != CloneOperation::Read) return;
    // Set before the driver is cancelled, so that `Finish` reports Cancelled for the failure the
    // cancel causes.
    cancelled_ = true;
    manager_.driver().cancel();
}

void CloneSession::CancelAny() {
    if (running_ == CloneOperation::None) return;
    cancelled_ = true;
    manager_.driver().cancel();
}

// ---------------------------------------------------------------- identification

CloneStatus CloneSession::CheckIdentity(const dst_CDrv_Result& result) {
    // The radio must be of our model, and its block must be as long as it says it is.
    const std::int32_t length = result.modelInfo.length();
    // The first byte of the block must equal the block's length; a 60-byte block must start with
    // 60.
    if (result.modelCode != static_cast<std::uint16_t>(rules_.ModelCode()) || length < 1 ||
        *result.modelInfo.at(0) != length) {
        return CloneStatus::Identity;
    }
    CloneIdentity id;
    id.modelCode = result.modelCode;
    id.extraCode = result.extraCode;
    id.blockLength = length;
    // Copies at most 125 bytes; the rest of `block` stays zero.
    std::copy_n(result.modelInfo.data(), std::min<std::int32_t>(length, CloneIdentity::kBlockBytes), id.block.begin());
    identity_ = id;
    // The identity is stored even when the level (6 or more) rejects the radio.
    return id.Level() >= 6 ? CloneStatus::Level : CloneStatus::Success;
}

void CloneSession::StartIdentify(std::function<void(CloneStatus)> next) {
    // Hides progress during identification; a read or write sets it again once its transfer
    // starts.
    transferring_ = false;
    manager_.identify([this, next = std::move(next)](dst_CDrv_Result& r) {
        NotePort(r);
        // Only a successful identification is checked; any driver failure passes through
        // unchanged.
        next(r.status == CloneStatus::Success ? CheckIdentity(r) : r.status);
    });
}

void CloneSession::Finish(CloneOutcome& outcome, const Done& done) {
    flowRunning_ = false;
    transferring_ = false;
    running_ = CloneOperation::None;
    // A flow that succeeded despite a cancel keeps Success; only a failure becomes Cancelled.
    if (cancelled_ && outcome.status != CloneStatus::Success) outcome.status = CloneStatus::Cancelled;
    cancelled_ = false;
    // The checks above the driver set statuses too; those that leave the radio's line
    // speed in doubt make the next operation run the speed script again.
    if (indCloneMan::leavesSpeedInDoubt(outcome.status)) manager_.forgetSpeed();
    if (outcome.message.empty()) outcome.message = CloneStatusMessage(outcome.status, port_);
    // Runs last, after all flow state is cleared, so `done` may start the next flow at once.
    if (done) done(outcome);
}

bool CloneSession::Identify(Done done) {
    if (!Configure()) return false;
    flowRunning_ = true;
    running_ = CloneOperation::Identify;
    StartIdentify([this, done = std::move(done)](CloneStatus status) {
        CloneOutcome outcome;
        outcome.operation = CloneOperation::Identify;
        outcome.status = status;
        Finish(outcome, done);
    });
    return true;
}

// ---------------------------------------------------------------- read

AddressRangeList CloneSession::ReadRanges(std::int32_t end) {
    AddressRangeList ranges = rules_.AddressRanges(static_cast<int>(RangeKind::CloneRead));
    if (!ranges.empty()) {
        // A radio that names an end beyond the EEPROM still gets no request for the
        // working area behind it.
        ranges.front().end = std::min(end - end % 16 + 15, ranges.front().end);
    }
    return ranges;
}

bool CloneSession::Read(Done done) {
    if (!Configure()) return false;
    flowRunning_ = true;
    cancelled_ = false;
    running_ = CloneOperation::Read;
    StartIdentify([this, done = std::move(done)](CloneStatus status) { ReadAfterIdentify(status, done); });
    return true;
}

void CloneSession::ReadAfterIdentify(CloneStatus status, const Done& done) {
    // A cancel during identification reports Cancelled whatever the identification returned.
    if (status != CloneStatus::Success || cancelled_) {
        CloneOutcome outcome;
        outcome.operation = CloneOperation::Read;
        outcome.status = cancelled_ ? CloneStatus::Cancelled : status;
        Finish(outcome, done);
        return;
    }
    const AddressRangeList ranges = ReadRanges(identity_->EndAddress());
    progressTotal_ = Length(ranges);
    transferring_ = true;
    // A write leaves the manager set to its plan's image size, so the read restores the session's
    // size.
    static_cast<void>(manager_.setImageSize(imageSize_));
    manager_.read(ranges, [this, done](dst_CDrv_Result& r) {
        NotePort(r);
        CloneOutcome outcome;
        outcome.operation = CloneOperation::Read;
        outcome.status = r.status;
        outcome.bytes = manager_.driver().dataBytesDone();
        // The check runs only on a successful transfer and may replace its status. The image is
        // moved into the outcome only if the status is still Success.
        if (outcome.status == CloneStatus::Success && imageCheck_) outcome.status = imageCheck_(r.image);
        if (outcome.status == CloneStatus::Success) outcome.image = std::move(r.image);
        Finish(outcome, done);
    });
}

// ---------------------------------------------------------------- write

AddressRangeList CloneSession::WriteRanges(const WriteRequest& request, const cmcEeprom& packed) {
    // Maker mode writes the read kind's range.
    const RangeKind kind = request.makerMode ? RangeKind::CloneRead : RangeKind::CloneWrite;
    AddressRangeList ranges = rules_.AddressRanges(static_cast<int>(kind));
    if (!ranges.empty()) {
        // The write ends with the 128-byte block that holds the end of the packed data,
        // and never beyond the range's own end (a packing that fills the EEPROM exactly
        // would otherwise name the working area behind it).
        const std::int32_t used = packed.GetByte(kUsedEndAddress) << 8 | packed.GetByte(kUsedEndAddress + 1);
        AddressRange& first = ranges.front();
        first.end = std::min((used & 0xFF80) | 0x7F, first.end);
    }
    return ranges;
}

std::optional<CloneSession::WritePlan> CloneSession::PrepareWrite(const WriteRequest& request) {
    WritePlan plan{*request.image, {}};
    // Normalisation runs only when the request names an initial image.
    if (request.initial) rules_.NormaliseImage(plan.image, *request.initial, request.modelKind, true);
    // A true result from the packing means the image does not fit, so no plan is returned.
    if (rules_.BuildParameterTable(plan.image, true)) return std::nullopt;
    plan.ranges = WriteRanges(request, plan.image);
    return plan;
}

bool CloneSession::FitToRadio(WritePlan& plan, const WriteRequest& request, const CloneIdentity& radio) {
    // What the family changes for this radio lives in the working area; only a packing
    // carries it into the bytes that are sent.
    if (rules_.PrepareForRadio(plan.image, request.modelKind, radio.block)) {
        if (rules_.BuildParameterTable(plan.image, true)) return false;
        plan.ranges = WriteRanges(request, plan.image);
    }
    // Written on every call, whether or not the packing was run again.
    plan.image.SetByte(kLevelAddress, radio.Level());
    return true;
}

void CloneSession::Decline(const std::string& message) {
    CloneOutcome outcome;
    outcome.operation = CloneOperation::Write;
    outcome.declined = true;
    outcome.message = message;
    write_.reset();
    plan_.reset();
    // Moved out of the member before `Finish`, so that a new write started from `done` gets a
    // fresh slot. The outcome keeps status Success with `declined` set.
    Done done = std::move(writeDone_);
    Finish(outcome, done);
}

bool CloneSession::Write(WriteRequest request, Done done) {
    if (!request.image || !Configure()) return false;
    flowRunning_ = true;
    cancelled_ = false;
    running_ = CloneOperation::Write;
    writeDone_ = std::move(done);
    write_ = std::move(request);
    // Packed before the radio is even asked: an image that does not fit is refused with
    // nothing on the line.
    plan_ = PrepareWrite(*write_);
    if (!plan_) {
        // `done` has already run by the time this returns true.
        Decline(GTex().GetBlock("GI_AppMess_CloneWriteOverflow"));
        return true;
    }
    StartIdentify([this](CloneStatus status) { WriteAfterIdentify(status, false); });
    return true;
}

void CloneSession::WriteAfterIdentify(CloneStatus status, bool confirmed) {
    // Called for both identifications of a write.
    if (write_->identified) write_->identified(status);
    if (status != CloneStatus::Success || cancelled_) {
        CloneOutcome outcome;
        outcome.operation = CloneOperation::Write;
        outcome.status = cancelled_ ? CloneStatus::Cancelled : status;
        write_.reset();
        plan_.reset();
        Done done = std::move(writeDone_);
        Finish(outcome, done);
        return;
    }
    // Checked after each identification, so a radio swapped while the question was open is caught
    // as well.
    if (identity_->Handheld() != write_->handheld) {
        Decline(GTex().GetBlock("GI_Mess_CloneErr2781_Head"));
        return;
    }
    if (!confirmed) {
        // The question comes after a successful identification, so a missing radio is
        // reported before it; the radio is identified again after it, because the user
        // may have changed radios while the question was open.
        if (!write_->confirm || !write_->confirm(*identity_)) {
            Decline({});
            return;
        }
        // Calls back with `confirmed` set, so the question is not asked again.
        StartIdentify([this](CloneStatus s) { WriteAfterIdentify(s, true); });
        return;
    }
    if (!FitToRadio(*plan_, *write_, *identity_)) {
        Decline(GTex().GetBlock("GI_AppMess_CloneWriteOverflow"));
        return;
    }
    progressTotal_ = Length(plan_->ranges);
    transferring_ = true;
    // The manager takes the size of the copy being sent, not the session's size.
    static_cast<void>(manager_.setImageSize(plan_->image.Size()));
    manager_.write(plan_->image, plan_->ranges, write_->highSpeed, [this](dst_CDrv_Result& r) {
        NotePort(r);
        CloneOutcome outcome;
        outcome.operation = CloneOperation::Write;
        outcome.status = r.status;
        outcome.bytes = manager_.driver().dataBytesDone();
        write_.reset();
        plan_.reset();
        Done done = std::move(writeDone_);
        Finish(outcome, done);
    });
}

// ---------------------------------------------------------------- live items

bool CloneSession::SendItem(std::uint8_t code, std::uint8_t value, std::uint8_t* target, bool procedureRunning,
                            Done done) {
    // The item is stored in the manager before the send starts; a refusal at either step leaves
    // nothing running.
    if (!Configure() || !manager_.setItem(code, value, target)) return false;
    return StartLive(CloneOperation::LiveItem, [&](indCloneMan::Completion c) {
        return manager_.sendItem(procedureRunning, std::move(c));
    }, std::move(done));
}

bool CloneSession::SendItemList(std::span<const LiveItem> items, Done done) {
    if (!Configure() || !manager_.setItemList(items)) return false;
    return StartLive(CloneOperation::LiveList, [&](indCloneMan::Completion c) {
        return manager_.sendItemList(std::move(c));
    }, std::move(done));
}

bool CloneSession::StartLive(CloneOperation operation, const std::function<bool(indCloneMan::Completion)>& start,
                             Done done) {
    // Set before `start` runs, so a callback that arrives during `start` sees the flow as running.
    // `start` is called at once, so the callers' by-reference captures are still alive.
    running_ = operation;
    flowRunning_ = true;
    const bool started = start([this, operation, done = std::move(done)](dst_CDrv_Result& r) {
        NotePort(r);
        CloneOutcome outcome;
        outcome.operation = operation;
        outcome.status = r.status;
        Finish(outcome, done);
    });
    // A refused start never calls `done`; the flow state is cleared here instead.
    if (!started) {
        flowRunning_ = false;
        running_ = CloneOperation::None;
    }
    return started;
}
