#pragma once
// What live adjustment remembers between calls: the state the adjustment cells and the
// model controller's automatic procedures share, and the table the radio's measured values
// are read back into. Plain data: the controller owns it, the cells read and change it
// through the cell context, the procedures step it.

#include <array>
#include <cstdint>
#include <optional>
#include <set>

// The automatic procedures a cell can start; the model controller runs them. The chained
// ones sweep two filters in turn, in steps of 2.
enum class AdjustmentProcedure {
    BpfT1T2, BpfT1, BpfT2,            // band-pass filter T1/T2 by item code
    BpfT3T4, BpfT3, BpfT4,            // T3/T4 by byte write
    Auto02Auto03, Auto02, Auto03,     // by byte write
    Auto04, Auto05, Auto06,           // halving searches
};

// A setting the radio holds that is not an image byte (the adjustment channel, the RSSI
// step): the value last sent to it, or unknown until a send of it has completed. A send
// records its value through Target() once it has completed, so a failed one leaves the
// setting as it was. kUnknown is neither a channel (0..40) nor a step (1..14): channel 0,
// which the channel selection can pick, is a channel like any other.
class RadioSetting {
public:
    static constexpr std::uint8_t kUnknown = 0xFF;
    bool Known() const { return byte_ != kUnknown; }
    bool Holds(int value) const { return Known() && byte_ == value; }
    std::uint8_t* Target() { return &byte_; }
    // The radio is known to hold `value` (a completed send does the same through Target()).
    void Set(int value) { byte_ = static_cast<std::uint8_t>(value); }
    void Forget() { byte_ = kUnknown; }

private:
    std::uint8_t byte_ = kUnknown;
};

struct AdjustmentState {
    // Procedure numbers of the value routine: 0 idle, 1 the RSSI calibration, 2..13 the
    // two-point calibrations (three per group: point 1, point 2 of the first slope byte,
    // point 2 of the second).
    static constexpr int kIdle = 0;
    static constexpr int kRssi = 1;
    static constexpr int kFirstCalibration = 2;
    static constexpr int kLastCalibration = 13;
    // Steps of a two-point calibration: started, waiting for the user's value, confirmed.
    static constexpr int kStepStart = 0;
    static constexpr int kStepWaiting = 4;
    static constexpr int kStepConfirmed = 5;

    static constexpr std::uint8_t kChannelItem = 0x00;   // selects the adjustment channel
    static constexpr std::uint8_t kRssiStepItem = 0x20;  // sets the RSSI step

    int channel = 1;                 // the adjustment channel, 1..40 (0 when the selection picks it)
    RadioSetting channelSent;        // the channel the radio holds
    bool channelEdited = false;      // the user chose the channel; not yet known to the radio
    bool channelSelectionPending = false;
    int rssiStep = 1;                // 1..14
    RadioSetting rssiStepSent;
    bool rssiStepEdited = false;
    int procedure = kIdle;
    int step = 0;
    std::array<std::uint8_t, kLastCalibration + 1> catchValues{};  // by procedure number
    std::array<bool, 3> catchErrors{};  // the halving searches AUTO04, AUTO05, AUTO06
    // Image addresses of adjustment values the user edited that the radio has not yet
    // confirmed. A draw sends these and nothing else: an image that merely differs from
    // the radio (one just opened, say) is the user's to send, not the screen's.
    std::set<std::int32_t> pendingLive;
    // Image addresses of adjustment values the user edited to go to the radio since the
    // controller last looked: such a value is the radio's now, so it is no step of the
    // history of changes that Undo takes back.
    std::set<std::int32_t> liveEdits;

    static constexpr bool IsCalibration(int p) { return p >= kFirstCalibration && p <= kLastCalibration; }

    // What must reach the radio before a value the user edited or a procedure the user
    // started: the adjustment channel, then the RSSI step, each unless the radio is known
    // to hold it. A value adjusted while the radio sits on another channel adjusts the
    // wrong thing; nothing else sends these two without the user asking.
    struct SettingSend {
        std::uint8_t item;
        std::uint8_t value;
        std::uint8_t* target;  // where the value is recorded once the send has completed
    };
    std::optional<SettingSend> SettingDue() {
        if (!channelSent.Holds(channel)) {
            return SettingSend{kChannelItem, static_cast<std::uint8_t>(channel), channelSent.Target()};
        }
        if (!rssiStepSent.Holds(rssiStep)) {
            return SettingSend{kRssiStepItem, static_cast<std::uint8_t>(rssiStep), rssiStepSent.Target()};
        }
        return std::nullopt;
    }

    // The current image was replaced: what was running or waiting to be sent belonged to
    // the old one. The adjustment channel and RSSI step stay, as the radio still has them;
    // an edit of them not yet sent waits for the next value or procedure, like a setting
    // the radio never had.
    void ImageReplaced() {
        procedure = kIdle;
        step = 0;
        channelSelectionPending = false;
        channelEdited = false;
        rssiStepEdited = false;
        catchValues = {};
        catchErrors = {};
        pendingLive.clear();
        liveEdits.clear();
    }
};

// A byte that takes `value` once a live request has completed: the radio image says what
// the radio holds, so it must not change for a request that failed.
struct LiveConfirm {
    std::uint8_t* target = nullptr;
    std::uint8_t value = 0;
};

// The radio's measured values by parameter number: parameters 0..19 at their own number,
// 32..48 from entry 20 on. The measured-values list reads 1..4, 32..35 and 39..43.
struct AdReadings {
    static constexpr int kEntries = 37;
    static constexpr int Entry(int parameter) {
        if (parameter >= 0 && parameter < 20) return parameter;
        if (parameter >= 32 && parameter <= 48) return parameter - 12;
        return -1;
    }
    std::array<std::uint8_t, kEntries> bytes{};

    std::uint8_t* At(int parameter) {
        const int e = Entry(parameter);
        return e < 0 ? nullptr : &bytes[static_cast<std::size_t>(e)];
    }
    std::uint8_t Of(int parameter) const {
        const int e = Entry(parameter);
        return e < 0 ? 0 : bytes[static_cast<std::size_t>(e)];
    }
};
