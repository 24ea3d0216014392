// The automatic adjustment procedures against a radio that answers at once: every request
// is carried out when it is sent, and the test plays the messages that drive the next step.
#include "app/AdjustmentProcedures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

using Procedure = AdjustmentProcedures::Procedure;

// A code and its value as the link carries them; the defaulted comparison lets whole requests be
// checked with EXPECT_EQ.
struct Item {
    std::uint8_t code, value;
    bool operator==(const Item&) const = default;
};
using Request = std::vector<Item>;

// A radio with a detector: item 3 with parameter 3 reads the detector at the value that was
// set last (by any item but the channel, the readings and the address selection).
struct InstantRadio : LiveLink {
    // Maps the value set last to the detector's reading; by default every reading is 0.
    std::function<std::uint8_t(int)> detector = [](int) { return 0; };
    // One entry per send: SendValue adds a request of one item, SendList one request of all items
    // before the 0xFF end marker.
    std::vector<Request> requests;
    int swept = 0;
    std::uint8_t lastCode = 0;
    // While set, both sends return false and record nothing, as a link that refuses a request.
    bool busy = false;
    bool Busy() const override { return busy; }

    // Code 3 with value 3 answers the detector's reading at `swept`. Codes 0x00, 0x03 and 0x40
    // leave `swept` alone, so in a byte write {0x40, address}, {0x41, value} only the 0x41 item
    // moves it. Any other item answers with its own value.
    std::uint8_t Carry(std::uint8_t code, std::uint8_t value) {
        if (code == 0x03 && value == 0x03) return detector(swept);
        if (code != 0x00 && code != 0x03 && code != 0x40) {
            swept = value;
            lastCode = code;
        }
        return value;
    }
    // With `awaitReply` the target gets the radio's answer, otherwise the value sent; for any item
    // but the detector read both are the same number.
    bool SendValue(std::uint8_t item, std::uint8_t value, std::uint8_t* target, bool awaitReply) override {
        if (busy) return false;
        requests.push_back({{item, value}});
        const std::uint8_t reply = Carry(item, value);
        if (target) *target = awaitReply ? reply : value;
        return true;
    }
    bool SendList(std::span<const LiveItem> items, std::span<const LiveConfirm> confirm) override {
        if (busy) return false;
        // The confirmed targets are written before any item is carried, as a radio that took the
        // whole list at once.
        for (const LiveConfirm& c : confirm) *c.target = c.value;
        Request r;
        for (const LiveItem& i : items) {
            if (i.code == 0xFF) break;
            // An item without a value goes out as 0.
            const std::uint8_t value = i.value ? *i.value : 0;
            r.push_back({i.code, value});
            const std::uint8_t reply = Carry(i.code, value);
            if (i.replyTarget) *i.replyTarget = reply;
        }
        requests.push_back(r);
        // Counts the items carrying a reply target, so a test can check which answers the
        // procedure waits for.
        awaited.push_back(static_cast<int>(std::count_if(items.begin(), items.end(), [](const LiveItem& i) {
            return i.code != 0xFF && i.replyTarget != nullptr;
        })));
        return true;
    }
    std::vector<int> awaited;  // per list: the items that wait for the radio's answer
};

// Reads 200 inside low..high and 4 less for each step outside it, never below 0. For example,
// Plateau(100, 120) reads 160 at 90, 40 at 160 and 0 from 170 on.
std::function<std::uint8_t(int)> Plateau(int low, int high) {
    return [=](int v) {
        const int d = v < low ? low - v : v > high ? v - high : 0;
        return static_cast<std::uint8_t>(std::max(0, 200 - 4 * d));
    };
}
// Integer interpolation between the readings at 0 and 255. For example, Linear(40, 200) reads 40 +
// 160 * 128 / 255 = 120 at 128, and Linear(230, 10) falls to 10 at 255.
std::function<std::uint8_t(int)> Linear(int at0, int at255) {
    return [=](int v) { return static_cast<std::uint8_t>(at0 + (at255 - at0) * v / 255); };
}

// `procedures` is declared last so that the link, both images and the state it is built on exist
// before it.
class AdjustmentProceduresTest : public testing::Test {
protected:
    cmcEeprom current{cmcEeprom::kImageSize};
    cmcEeprom radio{cmcEeprom::kImageSize};
    AdjustmentState state;
    InstantRadio link;
    AdjustmentProcedures procedures{link, current, radio, state};

    // The radio sits on the adjustment channel and RSSI step, as after the user's first
    // live value; the test of those two forgets it.
    AdjustmentProceduresTest() {
        // Without these marks every procedure would first send the channel and RSSI step, and the
        // request counts below would be off by those requests.
        state.channelSent.Set(state.channel);
        state.rssiStepSent.Set(state.rssiStep);
    }

    // Plays the redraw messages until the procedure ends; returns the requests it sent.
    std::size_t RunToEnd(std::size_t limit = 200) {
        // The limit stops a procedure that never ends; the count returned includes requests sent
        // before the call.
        std::size_t steps = 0;
        while (procedures.Running() && steps++ < limit) procedures.Step();
        EXPECT_FALSE(procedures.Running()) << "still running after " << limit << " steps";
        return link.requests.size();
    }
    // The user chose adjustment channel n, and the radio took it.
    void OnChannel(int n) {
        state.channel = n;
        state.channelSent.Set(n);
    }
    // The adjustment channel n's transmit frequency.
    void SetTransmitMHz(int channel, int mhz) {
        // Writes the frequency in hertz, most significant byte first, at offset 4 of the channel's
        // 30-byte slot. For example, 470 MHz goes out as 470000000 = 0x1C03A180, bytes 1C 03 A1
        // 80.
        const std::uint32_t hz = static_cast<std::uint32_t>(mhz) * 1000000u;
        for (int i = 0; i < 4; ++i) {
            current.SetByte(0xFF62 + 30 * channel + 4 + i, static_cast<std::uint8_t>(hz >> (24 - 8 * i)));
        }
    }
};

// ---------------------------------------------------------------- peak sweeps

TEST_F(AdjustmentProceduresTest, SweepsSendTheMiddleOfThePeakToTheirValue) {
    struct Case {
        const char* name;
        Procedure procedure;
        std::function<std::uint8_t(int)> detector;
        Request start;   // the start request
        Request result;  // the last request
        std::int32_t address;
        int value;
    };
    // The result is the middle of the plateau, halved downwards: (100 + 120) / 2 = 110, (3 + 8) /
    // 2 = 5, (40 + 61) / 2 = 50 and (250 + 255) / 2 = 252. A flat reading counts as one plateau
    // over 0..255, giving 127.
    const Case cases[] = {
        {"T1 plateau", Procedure::BpfT1, Plateau(100, 120), {{19, 0}}, {{19, 110}}, 0x54, 110},
        {"T2 plateau", Procedure::BpfT2, Plateau(3, 8), {{20, 0}}, {{20, 5}}, 0x55, 5},
        {"T3 by byte write", Procedure::BpfT3, Plateau(40, 61), {{0x40, 0x58}}, {{0x40, 0x58}, {0x41, 50}}, 0x58, 50},
        {"AUTO03 at the top", Procedure::Auto03, Plateau(250, 255), {{0x40, 0x5B}}, {{0x40, 0x5B}, {0x41, 252}}, 0x5B, 252},
        {"flat: 0 to 255", Procedure::BpfT4, Linear(90, 90), {{0x40, 0x5A}}, {{0x40, 0x5A}, {0x41, 127}}, 0x5A, 127},
        {"flat zero", Procedure::Auto02, Linear(0, 0), {{0x40, 0x59}}, {{0x40, 0x59}, {0x41, 127}}, 0x59, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Assigned rather than replaced, because `procedures` keeps a reference to this same
        // object.
        link = InstantRadio{};
        link.detector = c.detector;
        procedures.Start(c.procedure);
        RunToEnd();
        // 256 values in runs of four make 64 runs, plus the start and the result request.
        ASSERT_GE(link.requests.size(), 66u) << "start, 64 runs of four, result";
        EXPECT_EQ(link.requests.front(), c.start);
        EXPECT_EQ(link.requests.back(), c.result);
        // The result lands in both the working image and the radio's image.
        EXPECT_EQ(current.GetByte(c.address), c.value);
        EXPECT_EQ(radio.GetByte(c.address), c.value);
        EXPECT_EQ(procedures.SweepState(), AdjustmentProcedures::kSweepIdle);
    }
}

TEST_F(AdjustmentProceduresTest, AMeasurementRunSetsFourValuesAndReadsTheDetectorAfterEach) {
    procedures.Start(Procedure::BpfT3T4);
    procedures.Step();
    // Each value is set by a byte write and followed by a detector read (3, 3), so the reading
    // belongs to the value just set.
    const Request run = {{0x40, 0x58}, {0x41, 0}, {0x03, 0x03}, {0x40, 0x58}, {0x41, 2}, {0x03, 0x03},
                         {0x40, 0x58}, {0x41, 4}, {0x03, 0x03}, {0x40, 0x58}, {0x41, 6}, {0x03, 0x03}};
    ASSERT_EQ(link.requests.size(), 2u);
    // The chain's own first request presets the second filter's byte 0x5A to 64 before the first
    // filter is swept.
    EXPECT_EQ(link.requests[0], (Request{{0x40, 0x5A}, {0x41, 64}})) << "the chain presets its second filter";
    EXPECT_EQ(link.requests[1], run) << "a chain sweeps in steps of 2";
    // The run has 12 items; counting the settings' answers too keeps the four readings in their
    // places among the answers.
    EXPECT_EQ(link.awaited[1], 12) << "the settings' answers too, so that no answer is taken for a reading";
    EXPECT_EQ(current.GetByte(0x58), 0) << "the image byte shows where the sweep is";
}

TEST_F(AdjustmentProceduresTest, AChainedSweepSendsBothResultsAndEnds) {
    // T1 peaks at 60..70, T2 at 180..190: the detector tells the filters apart by the item
    // that set the value last.
    link.detector = [this](int v) { return link.lastCode == 19 ? Plateau(60, 70)(v) : Plateau(180, 190)(v); };
    procedures.Start(Procedure::BpfT1T2);
    // Start itself sends T2 preset to 64, before any Step.
    EXPECT_EQ(link.requests.front(), (Request{{20, 64}}));
    RunToEnd();
    std::vector<Request> results;
    for (std::size_t i = 1; i < link.requests.size(); ++i) {
        // Runs are lists of many items, so only the single-item requests after the first one are
        // the two results.
        if (link.requests[i].size() == 1) results.push_back(link.requests[i]);
    }
    ASSERT_EQ(results.size(), 2u);
    // 65 and 185 are the middles of 60..70 and 180..190.
    EXPECT_EQ(results[0], (Request{{19, 65}}));
    EXPECT_EQ(results[1], (Request{{20, 185}}));
    // The chain steps by 2, so each sweep takes 128 values in 32 runs: the preset, 32 runs, the
    // first result, 32 runs, the second result.
    EXPECT_EQ(link.requests.size(), 1u + 32 + 1 + 32 + 1) << "two sweeps of 32 runs in steps of 2";
    EXPECT_EQ(current.GetByte(0x54), 65);
    EXPECT_EQ(current.GetByte(0x55), 185);
}

TEST_F(AdjustmentProceduresTest, ARefusedRequestIsSentOnALaterStepAndNothingAdvancesMeanwhile) {
    link.detector = Plateau(10, 20);
    link.busy = true;
    procedures.Start(Procedure::BpfT1);
    // With the link refusing, a Step neither sends nor ends the procedure; the start request goes
    // out once the link is free.
    procedures.Step();
    EXPECT_TRUE(link.requests.empty());
    EXPECT_TRUE(procedures.Running());
    link.busy = false;
    RunToEnd();
    EXPECT_EQ(link.requests.front(), (Request{{19, 0}}));
    // The result is 15, the middle of 10..20.
    EXPECT_EQ(link.requests.back(), (Request{{19, 15}}));
}

// ---------------------------------------------------------------- halving searches

TEST_F(AdjustmentProceduresTest, ACatchFindsTheValueWhoseReadingIsItsTarget) {
    current.SetByte(0x61, 33);    // the value before
    current.SetByte(0xAA, 150);   // AUTO04's target reading
    // With this detector each reading equals the value set, so the value whose reading is 150 is
    // 150 itself.
    link.detector = Linear(0, 255);
    procedures.Start(Procedure::Auto04);
    RunToEnd();
    // The search reads at both ends of the range, 0 and 255, and then halves from 127 on.
    EXPECT_EQ(link.requests.front(), (Request{{6, 0}}));
    EXPECT_EQ(link.requests[1], (Request{{3, 3}}));
    EXPECT_EQ(link.requests[2], (Request{{6, 255}}));
    EXPECT_EQ(link.requests[4], (Request{{6, 127}}));
    // The found value is written to both images.
    EXPECT_EQ(current.GetByte(0x61), 150);
    EXPECT_EQ(radio.GetByte(0x61), 150);
    EXPECT_EQ(link.swept, 150) << "the radio holds the value found";
    // Index 0 is AUTO04's error flag here; a catch that converged leaves it clear.
    EXPECT_FALSE(state.catchErrors[0]);
    EXPECT_EQ(procedures.CatchState(), AdjustmentProcedures::kCatchIdle);
}

TEST_F(AdjustmentProceduresTest, CatchesConvergeForEveryTargetOnRisingAndFallingReadings) {
    struct Shape {
        const char* name;
        Procedure procedure;
        std::int32_t value, target;
        std::function<std::uint8_t(int)> detector;
    };
    const Shape shapes[] = {
        {"AUTO04 rising", Procedure::Auto04, 0x61, 0xAA, Linear(40, 200)},
        {"AUTO05 falling", Procedure::Auto05, 0xBA, 0xBB, Linear(230, 10)},
        {"AUTO06 rising steeply", Procedure::Auto06, 0x62, 0xAB, [](int v) { return static_cast<std::uint8_t>(std::min(255, v * 3)); }},
    };
    for (const Shape& s : shapes) {
        // The range the readings cover is taken from the two ends; targets run up to, but not
        // including, the higher end.
        const int low = std::min(s.detector(0), s.detector(255));
        const int high = std::max(s.detector(0), s.detector(255));
        // Each target is a fresh run: the link is reset and the target byte rewritten before
        // Start.
        for (int target = low; target < high; ++target) {
            SCOPED_TRACE(testing::Message() << s.name << " target " << target);
            link = InstantRadio{};
            link.detector = s.detector;
            current.SetByte(s.target, static_cast<std::uint8_t>(target));
            procedures.Start(s.procedure);
            // A search over 256 values takes few requests; 40 is well above what halving needs,
            // and 60 stops a search that goes round in circles.
            EXPECT_LE(RunToEnd(60), 40u);
            // The value found reads as close to the target as the detector's steps allow.
            const int found = current.GetByte(s.value);
            auto distance = [&](int v) { return std::abs(s.detector(v) - target); };
            // The best distance any value reaches; the found value may read up to 3 further from
            // the target. The steep shape moves 3 per value, so no value reads every target
            // exactly.
            int best = 255;
            for (int v = 0; v < 256; ++v) best = std::min(best, distance(v));
            EXPECT_LE(distance(found), best + 3) << "found " << found;
            EXPECT_EQ(link.swept, found);
        }
    }
}

TEST_F(AdjustmentProceduresTest, ACatchOutOfReachRestoresTheStartingValueAndSetsItsErrorFlag) {
    struct Case {
        const char* name;
        std::function<std::uint8_t(int)> detector;
        int target;
    };
    // With equal readings nothing can be halved. A target of 100 equals the reading at 255 and
    // still counts as out of reach. 49 lies below the 50 the falling shape reaches.
    const Case cases[] = {
        {"equal readings at 0 and 255", Linear(90, 90), 90},
        {"target above the range", Linear(10, 100), 100},
        {"target below the range", Linear(200, 50), 49},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link = InstantRadio{};
        link.detector = c.detector;
        current.SetByte(0xBA, 77);
        current.SetByte(0xBB, static_cast<std::uint8_t>(c.target));
        // Cleared before each case so that each case must set it again; index 1 is AUTO05's flag.
        state.catchErrors[1] = false;
        procedures.Start(Procedure::Auto05);
        RunToEnd();
        EXPECT_TRUE(state.catchErrors[1]);
        // The last request gives the starting value 77 back to byte 0xBA through a byte write.
        EXPECT_EQ(link.requests.back(), (Request{{0x40, 0xBA}, {0x41, 77}}));
        EXPECT_EQ(current.GetByte(0xBA), 77);
        EXPECT_EQ(radio.GetByte(0xBA), 77);
    }
    // The next start clears the flag.
    link.detector = Linear(0, 255);
    // A reachable target, so the flag seen clear afterwards is cleared by this start.
    current.SetByte(0xBB, 10);
    procedures.Start(Procedure::Auto05);
    RunToEnd();
    EXPECT_FALSE(state.catchErrors[1]);
}

// ---------------------------------------------------------------- two-point calibrations

TEST_F(AdjustmentProceduresTest, TwoPointCalibrationWritesTheClampedSlope) {
    struct Case {
        int value1, mhz1, value2, mhz2;
        int procedure;  // point 2's
        std::int32_t slopeByte;
        int slope;
    };
    // Slope = (value1 - value2) * 256 / (mhz1 - mhz2), clamped to -128..127. For example, 20 * 256
    // / 30 = 170 becomes 127, while 10 * 256 / 30 = 85 stays. -20 * 256 / 4 = -1280 becomes -128.
    // A point 2 at or above point 1's frequency gives 0.
    const Case cases[] = {
        {120, 470, 100, 440, 3, 0xB4, (20 * 256) / 30},   // 170
        {120, 470, 110, 440, 3, 0xB4, (10 * 256) / 30},   // 85
        {100, 470, 120, 466, 4, 0xB5, -128},              // -1280, clamped
        {130, 470, 100, 469, 4, 0xB5, 127},               // 7680, clamped
        {100, 450, 120, 460, 3, 0xB4, 0},                 // point 2 above point 1
        {100, 450, 120, 450, 3, 0xB4, 0},                 // the same frequency
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.value1 << "@" << c.mhz1 << " " << c.value2 << "@" << c.mhz2);
        const int expected = std::clamp(c.slope, -128, 127);
        link = InstantRadio{};
        // Non-zero slopes and a known value, so the clearing and the starting value can be seen.
        current.SetByte(0x6C, 90);
        current.SetByte(0xB4, 9);
        current.SetByte(0xB5, 9);
        OnChannel(5);
        SetTransmitMHz(5, c.mhz1);

        // Point 1: the slopes are cleared, the user's value goes out as it is typed.
        procedures.StartCalibration(2);
        // Point 1 zeroes both slope bytes of its group before anything else is sent.
        EXPECT_EQ(link.requests.back(), (Request{{0x40, 0xB4}, {0x41, 0}, {0x40, 0xB5}, {0x41, 0}}));
        EXPECT_EQ(state.step, AdjustmentState::kStepWaiting);
        EXPECT_EQ(state.catchValues[2], 90) << "the user starts from the value the radio has";
        // The test plays the user typing point 1's value; the following Step sends it through item
        // 13.
        state.catchValues[2] = static_cast<std::uint8_t>(c.value1);
        procedures.Step();
        EXPECT_EQ(link.requests.back(), (Request{{13, static_cast<std::uint8_t>(c.value1)}}));
        procedures.ConfirmCalibration();
        EXPECT_EQ(link.requests.back(), (Request{{13, static_cast<std::uint8_t>(c.value1)}})) << "sent once more";
        EXPECT_EQ(state.procedure, AdjustmentState::kIdle);

        // Point 2 on another channel.
        OnChannel(6);
        SetTransmitMHz(6, c.mhz2);
        procedures.StartCalibration(c.procedure);
        // Point 2's typed value goes into its own slot; only the slope comes out of it, and 0x6C
        // keeps point 1's value.
        state.catchValues[static_cast<std::size_t>(c.procedure)] = static_cast<std::uint8_t>(c.value2);
        procedures.Step();
        procedures.ConfirmCalibration();
        // The signed slope is stored as a byte: -128 becomes 0x80.
        const auto slope = static_cast<std::uint8_t>(expected);
        EXPECT_EQ(link.requests.back(),
                  (Request{{0x40, static_cast<std::uint8_t>(c.slopeByte)}, {0x41, slope}, {13, static_cast<std::uint8_t>(c.value1)}}))
            << "the slope, then point 1's value again";
        EXPECT_EQ(current.GetByte(c.slopeByte), slope);
        EXPECT_EQ(radio.GetByte(c.slopeByte), slope);
        EXPECT_EQ(current.GetByte(0x6C), c.value1);
        EXPECT_EQ(state.procedure, AdjustmentState::kIdle);
        EXPECT_FALSE(procedures.Running());
    }
}

TEST_F(AdjustmentProceduresTest, EachGroupCalibratesItsOwnValueAndSlopeBytes) {
    struct Group {
        int point1;
        std::uint8_t item;
        std::int32_t value, slope1, slope2;
    };
    // Each group pairs its first point with an item, a value byte and two slope bytes.
    for (const Group& g : {Group{2, 13, 0x6C, 0xB4, 0xB5}, Group{5, 14, 0x73, 0xB6, 0xB7},
                           Group{8, 12, 0x65, 0xB2, 0xB3}, Group{11, 26, 0x7A, 0xB8, 0xB9}}) {
        SCOPED_TRACE(g.point1);
        link = InstantRadio{};
        procedures.StartCalibration(g.point1);
        EXPECT_EQ(link.requests.back(),
                  (Request{{0x40, static_cast<std::uint8_t>(g.slope1)}, {0x41, 0},
                           {0x40, static_cast<std::uint8_t>(g.slope2)}, {0x41, 0}}));
        state.catchValues[static_cast<std::size_t>(g.point1)] = 42;
        procedures.Step();
        // The typed value goes out through the group's item and is written at once to the working
        // image.
        EXPECT_EQ(link.requests.back(), (Request{{g.item, 42}}));
        EXPECT_EQ(current.GetByte(g.value), 42);
        procedures.ConfirmCalibration();
        EXPECT_FALSE(procedures.Running());
    }
}

TEST_F(AdjustmentProceduresTest, PointTwoBeforePointOneIsRefusedAndSendsNothing) {
    current.SetByte(0x6C, 90);
    OnChannel(6);
    SetTransmitMHz(6, 440);
    // With no point 1 taken, point 2 is refused; the Confirm and Step that follow have nothing
    // running.
    EXPECT_FALSE(procedures.StartCalibration(3));
    state.catchValues[3] = 110;
    procedures.ConfirmCalibration();
    procedures.Step();
    EXPECT_TRUE(link.requests.empty()) << "no slope from a point never taken, no value 0";
    EXPECT_EQ(state.procedure, AdjustmentState::kIdle);
    EXPECT_EQ(current.GetByte(0x6C), 90);

    // Taken and confirmed, point 1 lets point 2 of either slope byte start; a new point 1
    // (started again) or a replaced image makes point 2 wait for it again.
    ASSERT_TRUE(procedures.StartCalibration(2));
    procedures.ConfirmCalibration();
    // A confirmed point 1 lets point 2 start for either slope byte, here 4 and then 3.
    EXPECT_TRUE(procedures.StartCalibration(4));
    EXPECT_TRUE(procedures.StartCalibration(3));
    ASSERT_TRUE(procedures.StartCalibration(2));
    // Point 1 started again but not yet confirmed: point 2 waits once more.
    EXPECT_FALSE(procedures.StartCalibration(3));
    procedures.ConfirmCalibration();
    procedures.Drop();
    // Drop clears the confirmed point 1 as well, so point 2 is refused again.
    EXPECT_FALSE(procedures.StartCalibration(3));
}

// ---------------------------------------------------------------- aborting and dropping

TEST_F(AdjustmentProceduresTest, AnAbortedSweepOrSearchGivesItsStartingValueBack) {
    struct Case {
        const char* name;
        Procedure procedure;
        std::vector<std::pair<std::int32_t, std::uint8_t>> before;  // image bytes at the start
        int steps;
        std::vector<Request> restores;
        std::vector<std::int32_t> restored;  // the bytes given back
    };
    // The chain aborted after 5 steps is still in its first sweep and restores both bytes. After
    // 40 steps it is past the first result, 1 + 32 + 1 = 34 requests, and only the second byte
    // goes back.
    const Case cases[] = {
        {"T1 by item", Procedure::BpfT1, {{0x54, 33}}, 5, {{{19, 33}}}, {0x54}},
        {"T3 by byte write", Procedure::BpfT3, {{0x58, 77}}, 5, {{{0x40, 0x58}, {0x41, 77}}}, {0x58}},
        {"chain in its first sweep: both bytes", Procedure::BpfT1T2, {{0x54, 33}, {0x55, 44}}, 5,
         {{{19, 33}}, {{20, 44}}}, {0x54, 0x55}},
        {"chain in its second sweep: the first result stays", Procedure::BpfT1T2, {{0x54, 33}, {0x55, 44}}, 40,
         {{{20, 44}}}, {0x55}},
        {"a search", Procedure::Auto04, {{0x61, 21}, {0xAA, 150}}, 4, {{{6, 21}}}, {0x61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link = InstantRadio{};
        link.detector = Linear(0, 255);
        // The comma operator writes each starting byte to both images.
        for (const auto& [address, value] : c.before) current.SetByte(address, value), radio.SetByte(address, value);
        procedures.Start(c.procedure);
        for (int i = 0; i < c.steps; ++i) procedures.Step();
        ASSERT_TRUE(procedures.Running());
        procedures.Abort();
        EXPECT_FALSE(procedures.Running());
        auto given = [&](cmcEeprom& image) {
            for (const auto& [address, value] : c.before) {
                // Only the bytes the case names are checked; in the late chain case 0x54 keeps the
                // first sweep's result.
                if (std::count(c.restored.begin(), c.restored.end(), address)) {
                    EXPECT_EQ(image.GetByte(address), value) << address;
                }
            }
        };
        // Abort writes the working image at once; the radio is given the values only by later
        // Steps.
        given(current);

        // The radio gets them when the link is free.
        const std::size_t sent = link.requests.size();
        // A refused Step keeps the restore pending rather than dropping it.
        link.busy = true;
        procedures.Step();
        EXPECT_TRUE(procedures.RestorePending());
        link.busy = false;
        for (int i = 0; i < 4; ++i) procedures.Step();
        EXPECT_EQ(std::vector<Request>(link.requests.begin() + static_cast<std::ptrdiff_t>(sent), link.requests.end()),
                  c.restores);
        given(radio);
    }

    // Nothing went out yet: nothing to give back.
    link = InstantRadio{};
    // Aborted before its start request could go out, the procedure has nothing to give back.
    link.busy = true;
    procedures.Start(Procedure::BpfT3);
    procedures.Abort();
    link.busy = false;
    procedures.Step();
    EXPECT_TRUE(link.requests.empty());
}

TEST_F(AdjustmentProceduresTest, DroppingSendsNothingAndWritesNothing) {
    link.detector = Linear(0, 255);
    current.SetByte(0x58, 77);
    procedures.Start(Procedure::BpfT3);
    for (int i = 0; i < 5; ++i) procedures.Step();
    // Cleared so that the Steps after Drop have no channel selection to send either.
    state.channelSelectionPending = false;
    const cmcEeprom before = current;
    const std::size_t sent = link.requests.size();
    // Unlike Abort, Drop neither sends the starting value nor writes it back.
    procedures.Drop();
    for (int i = 0; i < 4; ++i) procedures.Step();
    EXPECT_FALSE(procedures.Running());
    EXPECT_FALSE(procedures.RestorePending());
    EXPECT_EQ(link.requests.size(), sent);
    EXPECT_TRUE(current.Equals(before));
}

// ---------------------------------------------------------------- channel selection

TEST_F(AdjustmentProceduresTest, APendingChannelSelectionPicksTheFirstProgrammedChannelFirst) {
    // Channel 3 is the only channel with a non-zero byte at this offset of its slot.
    current.SetByte(0xFF62 + 30 * 3 + 2, 0x10);  // channel 3's receive frequency
    state.channelSelectionPending = true;
    procedures.Start(Procedure::BpfT1);
    // Start sends the channel selection; the procedure's own start request waits for the next
    // Step.
    EXPECT_EQ(link.requests.back(), (Request{{0x00, 3}})) << "before the procedure's own start";
    EXPECT_EQ(state.channel, 3);
    EXPECT_FALSE(state.channelSelectionPending);
    procedures.Step();
    EXPECT_EQ(link.requests.back(), (Request{{19, 0}}));

    cmcEeprom empty(cmcEeprom::kImageSize);
    // With every byte zero no channel counts as programmed, and the selection falls back to
    // channel 1.
    current.Assign(empty);
    state.channelSelectionPending = true;
    procedures.Step();
    EXPECT_EQ(link.requests.back(), (Request{{0x00, 1}})) << "channel 1 when none is programmed";
}

TEST_F(AdjustmentProceduresTest, AProcedureFirstBringsTheRadioToTheChannelAndStepItLacks) {
    struct Case {
        const char* name;
        std::function<void()> start;
        Request first;  // the procedure's own first request
    };
    const Case cases[] = {
        {"sweep", [&] { procedures.Start(Procedure::BpfT1); }, {{19, 0}}},
        {"search", [&] { procedures.Start(Procedure::Auto05); }, {{0x40, 0xBA}, {0x41, 0}}},
        {"calibration",
         [&] { procedures.StartCalibration(2); },
         {{0x40, 0xB4}, {0x41, 0}, {0x40, 0xB5}, {0x41, 0}}},
    };
    int channel = 0;  // channel 0 first: sent, it is held like any other
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        link.requests.clear();
        state.channel = channel++;
        state.rssiStep = 9;
        // Forgotten so that the RSSI step must be sent again; each case also uses a channel not
        // yet sent.
        state.rssiStepSent.Forget();
        // The busy link refuses: nothing goes ahead of the settings.
        link.busy = true;
        k.start();
        link.busy = false;
        // Three Steps send the channel, the RSSI step (item 0x20) and then the procedure's first
        // request, one each.
        procedures.Step();
        procedures.Step();
        procedures.Step();
        ASSERT_EQ(link.requests.size(), 3u);
        EXPECT_EQ(link.requests[0], (Request{{0x00, static_cast<std::uint8_t>(state.channel)}}));
        EXPECT_EQ(link.requests[1], (Request{{0x20, 9}}));
        EXPECT_EQ(link.requests[2], k.first);
        EXPECT_TRUE(state.channelSent.Holds(state.channel));
        // Dropped so that nothing left running reaches the next case.
        procedures.Drop();
    }
}

TEST_F(AdjustmentProceduresTest, StartingAnotherProcedureReplacesTheRunningOne) {
    link.detector = Plateau(10, 20);
    procedures.Start(Procedure::BpfT1);
    procedures.Step();
    current.SetByte(0xAB, 30);
    link.detector = Linear(0, 255);
    // The search replaces the sweep at once: the sweep state is idle before any Step.
    procedures.Start(Procedure::Auto06);
    EXPECT_EQ(procedures.SweepState(), AdjustmentProcedures::kSweepIdle);
    EXPECT_EQ(procedures.CatchState(), 2);
    RunToEnd();
    // With this detector the value found equals its target of 30.
    EXPECT_EQ(current.GetByte(0x62), 30);
    // Abort after the end finds nothing running and leaves it so.
    procedures.Abort();
    EXPECT_FALSE(procedures.Running());
}

}  // namespace
