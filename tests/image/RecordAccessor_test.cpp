/*
 * Tests RecordAccessor, which decodes one record of a given kind and number from a cmcEeprom image
 * into numeric fields, `name`, `text2`, `status` and `flags`, and encodes them back. A test builds
 * an accessor on an image, sets the repeater list where repeater rows matter, calls load(kind,
 * number), changes fields and calls store. Helpers make seeded random images, write big-endian
 * words, and give every field of a record a new value through recordLayout. The checks cover which
 * bytes a store may touch, store-then-load round trips, bit positions, banks, repeater lists, the
 * kind table, BCD digits and radio text conversion.
 */
#include "image/RecordAccessor.h"

#include "image/RadioText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

// Record n of a channel starts at M0 + 30*n and X0 + 20*n; for channel 7 that is M0 + 210 and X0 +
// 140.
constexpr std::int32_t M0 = 0xFF80;   // channel main records, 30 bytes
constexpr std::int32_t X0 = 0x140D0;  // channel extension records, 20 bytes

// One draw per byte, truncated to its low 8 bits, so the same seed always gives the same image.
cmcEeprom randomImage(unsigned seed) {
    cmcEeprom image(cmcEeprom::kImageSize);
    std::mt19937 rng(seed);
    for (std::int32_t i = 0; i < image.Size(); ++i) image.SetByte(i, static_cast<std::uint8_t>(rng()));
    return image;
}

// Big-endian: 512 is written as 0x02 at a and 0x00 at a+1, which is how the bank table at 0x1696C
// is laid out.
void setWord(cmcEeprom& e, std::int32_t a, std::uint16_t v) {
    e.SetByte(a, static_cast<std::uint8_t>(v >> 8));
    e.SetByte(a + 1, static_cast<std::uint8_t>(v));
}

// The largest value a field can hold: the sum of its parts' bits.
std::uint32_t fieldMask(const FieldSpec& f) {
    // A part's width is 8 bits per byte when `bytes` is set, else `width` bits, moved up by
    // `shift`; a part of 2 bytes at shift 0 gives 0xFFFF. The 32-bit branch avoids shifting 1u by
    // 32.
    std::uint32_t m = 0;
    for (const FieldPart& p : f.parts) {
        const int bits = p.bytes ? 8 * p.bytes : p.width;
        m |= (bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u) << p.shift;
    }
    return m;
}

// Gives every field of the loaded record a random value it can hold.
void randomise(RecordAccessor& r, std::mt19937& rng) {
    // Number fields take a random value cut to their bits, Bcd fields four decimal digits
    // (0..9999), Text printable ASCII 0x20..0x7E (95 codes), and Bytes any byte.
    for (const FieldSpec& f : recordLayout(r.kind).fields) {
        switch (f.type) {
            case FieldType::Number:
                r.set(f.id, static_cast<std::uint32_t>(rng()) & fieldMask(f));
                break;
            case FieldType::Bcd:
                r.set(f.id, static_cast<std::uint32_t>(rng() % 10000));
                break;
            case FieldType::Text:
            case FieldType::Bytes: {
                std::string s(f.length, ' ');
                for (char& c : s) c = static_cast<char>(f.type == FieldType::Text ? 0x20 + rng() % 95 : rng());
                (f.id == Fld::Text ? r.name : r.text2) = s;
                break;
            }
        }
    }
    // Frequencies replace their masked value with one in 1..kMaxFrequency, so none is left at 0.
    for (Fld freq : {Fld::Mch_FreqR, Fld::Mch_FreqT, Fld::Rpt_FreqR, Fld::Rpt_FreqT}) {
        if (RecordAccessor::hasField(r.kind, freq)) r.set(freq, 1 + rng() % RecordAccessor::kMaxFrequency);
    }
    // Scrambler type 2 counts its codes 1..256.
    if (RecordAccessor::hasField(r.kind, Fld::Mch_Scrm_Type) && r.get(Fld::Mch_Scrm_Type) == 2) {
        r.set(Fld::Mch_Scrm_Code, 1 + r.get(Fld::Mch_Scrm_Code));
    }
    // With status 0 a store writes no frequencies (ChannelEdgeCases), so the round trip would lose
    // them.
    r.status = RecordAccessor::kStatusValid;
}

// Each kind from 1 is tried at its first, middle and last number.
TEST(RecordAccessor, StoreWritesOnlyItsFieldsAndEveryFieldSurvivesStoreThenLoad) {
    std::mt19937 rng(42);
    for (int kind = 1; kind < kRecordKindCount; ++kind) {
        const int first = RecordAccessor::firstNumber(kind);
        // Kind 14's lastNumber is 100,000,000 (KindTable), so its range is capped at 127 here.
        const int last = kind == 14 ? 127 : RecordAccessor::lastNumber(kind);
        for (int number : {first, (first + last) / 2, last}) {
            // The same record stored into an image and into its bitwise complement: a bit
            // the store wrote is equal in both afterwards, every other bit kept its value.
            cmcEeprom a = randomImage(static_cast<unsigned>(kind * 1000 + number));
            cmcEeprom b = a;
            // b starts as the complement of a, so every bit differs between the two images before
            // the stores.
            for (std::int32_t i = 0; i < b.Size(); ++i) b.SetByte(i, static_cast<std::uint8_t>(~a.GetByte(i)));
            // Banks and repeater lists small enough that every row has a place.
            for (cmcEeprom* img : {&a, &b}) {
                // Both images get the same tables, so the accessor finds the record at the same
                // place in each.
                for (int bank = 0; bank < 128; ++bank) setWord(*img, 0x1696C + 2 * bank, bank == 0 ? 512 : 0);
                for (int list = 0; list < 128; ++list) img->SetByte(0x1966C + list, list == 3 ? 20 : 5);
            }
            const cmcEeprom a0 = a, b0 = b;

            RecordAccessor ra(a);
            ra.setRepeaterList(3);
            ra.load(kind, number);
            randomise(ra, rng);
            // A fresh accessor reads the flags as each image holds them, without the randomised
            // record's values.
            auto loadedFlags = [&](cmcEeprom& img) {
                RecordAccessor fresh(img);
                fresh.setRepeaterList(3);
                return fresh.load(kind, number).flags;
            };
            const std::uint8_t flagsB = loadedFlags(b);
            // rb copies ra's decoded values and is pointed at b, so the same record is written
            // over two opposite backgrounds.
            RecordAccessor rb = ra;
            rb.setImage(b);
            rb.flags = flagsB;
            // Flags carry state shared with other records; each image keeps its own.
            ra.flags = loadedFlags(a);
            ra.store(kind, number);
            rb.store(kind, number);

            // A byte the store wrote (a bit now equal in both images) is one of the bytes
            // the accessor names for the record: an editor may rely on that list.
            const std::vector<std::int32_t> named = ra.storedBytes(kind, number);
            // A bit that changed in either image yet still differs was changed without being set
            // to a fixed value; this assertion rejects it.
            for (std::int32_t i = 0; i < a.Size(); ++i) {
                const unsigned touchedA = a.GetByte(i) ^ a0.GetByte(i), touchedB = b.GetByte(i) ^ b0.GetByte(i);
                const unsigned differ = a.GetByte(i) ^ b.GetByte(i);
                ASSERT_EQ((touchedA | touchedB) & differ, 0u)
                    << "kind " << kind << " record " << number << " touched unmodelled bits at 0x" << std::hex << i;
                // Every bit differed before the store, so a bit now equal was written; `& 0xFF`
                // drops the upper bits that `~` sets in an unsigned int.
                const unsigned written = (a0.GetByte(i) ^ b0.GetByte(i)) & ~differ & 0xFFu;
                if (written != 0) {
                    // binary_search needs storedBytes to be sorted ascending.
                    ASSERT_TRUE(std::binary_search(named.begin(), named.end(), i))
                        << "kind " << kind << " record " << number << " wrote 0x" << std::hex << i
                        << ", a byte its list does not name";
                }
            }

            // A new accessor on the same list reads the record back; Text and Bytes fields are
            // compared through name and text2.
            RecordAccessor back(a);
            back.setRepeaterList(3);
            back.load(kind, number);
            for (const FieldSpec& f : recordLayout(kind).fields) {
                if (f.type == FieldType::Number || f.type == FieldType::Bcd) {
                    EXPECT_EQ(back.get(f.id), ra.get(f.id))
                        << "kind " << kind << " record " << number << " field " << static_cast<int>(f.id);
                }
            }
            EXPECT_EQ(back.name, ra.name) << "kind " << kind;
            EXPECT_EQ(back.text2, ra.text2) << "kind " << kind;
            EXPECT_EQ(back.flags, ra.flags) << "kind " << kind;
        }
    }
}

// Images whose bytes a decode does not take as they stand: all 0x00 (rows out of use),
// all 0xFF (frequencies above the limit, digits that are not decimal) and random bytes.
std::vector<std::pair<std::string, cmcEeprom>> untidyImages() {
    // Two uniform fills and two random images.
    std::vector<std::pair<std::string, cmcEeprom>> images;
    for (int fill : {0x00, 0xFF}) {
        cmcEeprom image(cmcEeprom::kImageSize);
        image.Fill(static_cast<std::uint8_t>(fill));
        images.emplace_back(fill ? "all 0xFF" : "all 0x00", image);
    }
    for (unsigned seed : {5u, 6u}) images.emplace_back("random " + std::to_string(seed), randomImage(seed));
    return images;
}

// A value of field `f` other than the loaded one that the field can hold.
void changeField(RecordAccessor& r, const FieldSpec& f) {
    switch (f.type) {
        case FieldType::Number: {
            const std::uint32_t old = r.get(f.id);
            const bool frequency = f.id == Fld::Mch_FreqR || f.id == Fld::Mch_FreqT || f.id == Fld::Rpt_FreqR ||
                                   f.id == Fld::Rpt_FreqT;
            if (frequency) {
                // A frequency swaps between 146,520,000 and 146,525,000, so it always differs from
                // the loaded value.
                r.set(f.id, old == 146'520'000 ? 146'525'000 : 146'520'000);
            } else if (f.id == Fld::Mch_Scrm_Code && r.get(Fld::Mch_Scrm_Type) == 2) {
                // Type 2 codes count from 1, so 0 is never used as the new value.
                r.set(f.id, old == 1 ? 2 : 1);  // counted from 1
            } else {
                // Only the low bit flips, kept to the field's bits: 0x5 becomes 0x4.
                r.set(f.id, (old ^ 1u) & fieldMask(f));
            }
            break;
        }
        case FieldType::Bcd:
            // bcdToNumber gives 0xFFFF for non-decimal digits (BcdNumbers), so that case takes
            // 1234; otherwise the value steps up by one and 9999 wraps to 0.
            r.set(f.id, r.get(f.id) == 0xFFFF ? 1234 : (r.get(f.id) + 1) % 10000);
            break;
        case FieldType::Text:
        case FieldType::Bytes: {
            std::string& text = f.id == Fld::Text ? r.name : r.text2;
            // The text is first padded to the field length, so index 0 exists; toggling 'A'/'B'
            // always changes it.
            text.resize(f.length, ' ');
            text[0] = text[0] == 'A' ? 'B' : 'A';
            break;
        }
    }
}

// Storing a record changes only the bytes of the fields that changed since its load (and
// its flag bytes); storing it unchanged changes nothing, however its bytes decode.
TEST(RecordAccessor, StoringOneChangedFieldWritesOnlyThatFieldsBytes) {
    // Each image pairs with each kind and three numbers; the trace names the case on a failure.
    for (const auto& [imageName, untidy] : untidyImages()) {
        for (int kind = 1; kind < kRecordKindCount; ++kind) {
            const int first = RecordAccessor::firstNumber(kind);
            const int last = kind == 14 ? 127 : RecordAccessor::lastNumber(kind);
            for (int number : {first, (first + last) / 2, last}) {
                SCOPED_TRACE(testing::Message() << imageName << ", kind " << kind << " record " << number);
                cmcEeprom image = untidy;
                // A small bank table and repeater lists, so that every row has a place.
                for (int bank = 0; bank < 128; ++bank) setWord(image, 0x1696C + 2 * bank, bank == 0 ? 512 : 0);
                for (int list = 0; list < 128; ++list) image.SetByte(0x1966C + list, list == 3 ? 20 : 5);
                const cmcEeprom before = image;
                RecordAccessor r(image);
                r.setRepeaterList(3);
                r.load(kind, number);
                // Kind 0 stores as the kind of the last load; with nothing changed, not even
                // out-of-range frequencies or non-decimal digits may be rewritten.
                r.store(0, number);
                ASSERT_TRUE(image == before) << "storing an unchanged record wrote";

                for (const FieldSpec& f : recordLayout(kind).fields) {
                    // The image is reset for each field, so every change is judged alone against
                    // the same snapshot.
                    image = before;
                    r.load(kind, number);
                    changeField(r, f);
                    r.store(kind, number);
                    // A store may touch only the changed field's bytes plus the record's flag
                    // bytes.
                    std::vector<std::int32_t> allowed = r.fieldBytes(kind, number, f.id);
                    for (std::int32_t a : r.flagBytes(kind, number)) allowed.push_back(a);
                    for (std::int32_t a = 0; a < image.Size(); ++a) {
                        if (image.GetByte(a) == before.GetByte(a)) continue;
                        ASSERT_NE(std::find(allowed.begin(), allowed.end(), a), allowed.end())
                            << "field " << static_cast<int>(f.id) << " wrote 0x" << std::hex << a
                            << ", a byte of another field";
                    }
                }
            }
        }
    }
}

// A record held while another writer changes a different field of it (the routine's
// record and a cell that writes through an accessor of its own) stores its own edit
// without putting the other field back; moved to another row it is written whole.
TEST(RecordAccessor, AStoreWritesWhatDiffersFromTheImageNow) {
    // Both accessors load channel record 3/7; `other` stores a power change before `held` stores
    // its name edit.
    cmcEeprom image = randomImage(9);
    RecordAccessor held(image);
    held.load(3, 7);
    RecordAccessor other(image);
    other.load(3, 7);
    // The power field is two bits (mask 0x03 in ChannelBitsLieWhereTheLayoutSays), so `& 3` keeps
    // the new value in 0..3.
    other.set(Fld::Mch_RfPo, (other.get(Fld::Mch_RfPo) + 1) & 3);
    other.store(3, 7);
    const std::uint32_t otherPower = other.get(Fld::Mch_RfPo);
    held.name = "HELD        ";
    held.store(3, 7);
    EXPECT_EQ(RecordAccessor(image).load(3, 7).get(Fld::Mch_RfPo), otherPower);
    EXPECT_EQ(RecordAccessor(image).load(3, 7).name, "HELD        ");

    // At row 8 nothing matches what was loaded, so every field of `held` is written.
    held.store(3, 8);
    const RecordAccessor moved = RecordAccessor(image).load(3, 8);
    EXPECT_EQ(moved.get(Fld::Mch_RfPo), held.get(Fld::Mch_RfPo)) << "another row takes every field";
    EXPECT_EQ(moved.name, held.name);
}

TEST(RecordAccessor, ChannelBitsLieWhereTheLayoutSays) {
    struct Case {
        Fld field;
        std::uint32_t value;
        std::int32_t address;
        std::uint8_t mask;
        std::uint8_t expected;
    };
    // m and x are the byte addresses of channel 7's main and extension records.
    const int n = 7;
    const std::int32_t m = M0 + 30 * n, x = X0 + 20 * n;
    const std::vector<Case> cases = {
        {Fld::Mch_Inh, 1, m + 0, 0x80, 0x80},
        {Fld::Mch_TxInh, 1, m + 4, 0x80, 0x80},
        {Fld::Mch_Nar, 1, m + 12, 0x40, 0x40},
        {Fld::Mch_RfPo, 2, x + 0, 0x03, 0x02},
        {Fld::Mch_Lockout, 0b10110, x + 0, 0x0C, 0x08},   // bit 2 low, bit 3
        {Fld::Mch_Lockout, 0b10110, x + 17, 0x07, 0x05},  // X[17] bits 0-2 highest
        {Fld::Mch_Moni, 0b1010, x + 0, 0x40, 0x00},
        {Fld::Mch_Moni, 0b1010, x + 1, 0x08, 0x08},
        {Fld::Mch_Moni, 0b1010, x + 2, 0x30, 0x20},
        {Fld::Mch_Log, 0xA, x + 1, 0xF0, 0xA0},
        {Fld::Mch_Sel, 3, x + 2, 0xC0, 0xC0},
        {Fld::Mch_Scrm_On, 2, x + 3, 0x60, 0x40},
        {Fld::Mch_2Tone, 0x55, x + 8, 0x7F, 0x55},
        {Fld::Mch_Scan, 0x400, 0x13B90 + 0, 0x01, 0x01},       // array 0 is the highest bit; channel 7 = bit 0
        {Fld::Mch_Scan, 0x001, 0x13B90 + 640, 0x01, 0x01},     // array 10 the lowest
        {Fld::Mch_CTone_R, 0x4123, m + 8, 0xFF, 0x41},
    };
    // Each case starts from a zeroed image with a valid record and a frequency, so the store
    // writes it; then one field is set.
    for (const Case& c : cases) {
        cmcEeprom image(cmcEeprom::kImageSize);
        RecordAccessor r(image);
        r.load(1, n);
        r.set(Fld::Mch_FreqR, 146'520'000);
        r.status = RecordAccessor::kStatusValid;
        r.set(c.field, c.value);
        r.store(1, n);
        EXPECT_EQ(image.GetByte(c.address) & c.mask, c.expected) << "field " << static_cast<int>(c.field);
    }
}

TEST(RecordAccessor, ChannelEdgeCases) {
    cmcEeprom image(cmcEeprom::kImageSize);
    RecordAccessor r(image);
    // Bit 7 of channel 0's first main byte is the inhibit bit; its frequency bytes stay zero.
    image.SetByte(M0, 0x80);
    r.load(1, 0);
    EXPECT_FALSE(r.valid()) << "frequency 0 with the inhibit bit set";
    EXPECT_EQ(r.get(Fld::Mch_Inh), 1u);

    // Raw frequency 0x7FFFFFFF reads as 799,999,950, the same value the repeater test reads back
    // after setting 0x7FFFFFFF.
    for (int i = 0; i < 4; ++i) image.SetByte(M0 + 30 + i, i == 0 ? 0x7F : 0xFF);
    r.load(1, 1);
    EXPECT_EQ(r.get(Fld::Mch_FreqR), 799'999'950u);
    EXPECT_TRUE(r.valid());

    // A row not in use keeps every other field as stored, but no frequencies.
    r.set(Fld::Mch_FreqT, 150'000'000);
    r.set(Fld::Mch_RfPo, 3);
    r.set(Fld::Mch_Inh, 1);
    r.name = "NAME        ";
    // Status 0 marks the row as not in use.
    r.status = 0;
    r.store(1, 1);
    r.load(1, 1);
    EXPECT_EQ(r.get(Fld::Mch_FreqR), 0u);
    EXPECT_EQ(r.get(Fld::Mch_FreqT), 0u);
    EXPECT_EQ(r.get(Fld::Mch_RfPo), 3u);
    EXPECT_EQ(r.name, "NAME        ");
    EXPECT_EQ(image.GetByte(M0 + 30) & 0x80, 0x80) << "the inhibit bit is a field of its own";

    // Number 512 is accepted and decodes nothing.
    const cmcEeprom before = image;
    // The snapshot shows that loading and storing number 512 leave the image as it was.
    r.load(1, 512);
    EXPECT_EQ(r.get(Fld::Mch_FreqR), 0u);
    r.status = RecordAccessor::kStatusValid;
    r.set(Fld::Mch_FreqR, 1);
    r.store(1, 512);
    EXPECT_TRUE(image == before);
}

// Code 5 of type 2 is stored as 4; an all-space name sets bit 5 of main byte 12, and a non-blank
// name clears it.
TEST(RecordAccessor, ScramblerTypeTwoCountsFromOneAndABlankNameIsMarked) {
    cmcEeprom image(cmcEeprom::kImageSize);
    RecordAccessor r(image);
    r.load(3, 2);
    r.status = RecordAccessor::kStatusValid;
    r.set(Fld::Mch_FreqR, 446'000'000);
    r.set(Fld::Mch_Scrm_Type, 2);
    r.set(Fld::Mch_Scrm_Code, 5);
    r.name = std::string(12, ' ');
    r.store(0, 2);  // kind 0: the kind of the last load
    EXPECT_EQ(image.GetByte(X0 + 40 + 5), 4);
    EXPECT_EQ(image.GetByte(M0 + 60 + 12) & 0x20, 0x20);
    // storeThenLoad reads the stored record back, turning byte 4 into code 5 again.
    EXPECT_EQ(r.storeThenLoad(3, 2).get(Fld::Mch_Scrm_Code), 5u);
    r.name = "A";
    r.store(3, 2);
    EXPECT_EQ(image.GetByte(M0 + 60 + 12) & 0x20, 0);
    EXPECT_EQ(image.GetByte(M0 + 60 + 15), ' ') << "names are padded with spaces";
}

TEST(RecordAccessor, ChannelFlagsLiveInTheirSharedPlaces) {
    cmcEeprom image(cmcEeprom::kImageSize);
    // Channel 5 is row 1 of bank 1.
    setWord(image, 0x1696C, 4);  // bank 0: channels 0..3
    setWord(image, 0x1696E, 4);  // bank 1: channels 4..7
    RecordAccessor r(image);
    r.load(1, 5);
    r.status = RecordAccessor::kStatusValid;
    r.set(Fld::Mch_FreqR, 100'000'000);
    r.flags = RecordAccessor::kFlagMarkA | RecordAccessor::kFlagMarkB | RecordAccessor::kFlagMarkC |
              RecordAccessor::kFlagBankA;
    r.store(1, 5);
    EXPECT_EQ(image.GetByte(0x13B81), 5);
    EXPECT_EQ(image.GetByte(0x13B83), 5);
    EXPECT_EQ(image.GetByte(0x168F5), 5);
    EXPECT_EQ(image.GetByte(0x168FE) & 0x20, 0x20) << "flag 3 clear is stored inverted";
    // kFlagBankA is kept as a bit of bank 1 and read back for every channel in it, so channel 6
    // sees it too.
    EXPECT_TRUE(r.bankBitA(1));
    EXPECT_EQ(r.load(1, 5).flags, r.kFlagMarkA | r.kFlagMarkB | r.kFlagMarkC | r.kFlagBankA);
    EXPECT_EQ(r.load(1, 6).flags, r.kFlagBankA) << "flag 4 belongs to the bank";

    // Storing only kFlagOption clears the bank bit and bit 5 of 0x168FE; marks A and B are still
    // read back afterwards.
    r.load(1, 5);
    r.flags = RecordAccessor::kFlagOption;
    r.store(1, 5);
    EXPECT_EQ(image.GetByte(0x168FE) & 0x20, 0);
    EXPECT_FALSE(r.bankBitA(1));
    EXPECT_EQ(r.load(1, 5).flags, r.kFlagMarkA | r.kFlagMarkB | r.kFlagOption)
        << "mark C counts only while 0x168FE bit 5 is set";
}

// 0x6113 decodes as on, digital and inverted with code 0x113; 0x8000 is off; each raw word must
// come back unchanged from ToRaw.
TEST(RecordAccessor, ToneSettingBits) {
    struct Case {
        std::uint16_t raw;
        bool on, digital, inverted;
        std::uint16_t code;
    };
    for (const Case& c : {Case{0x0008, true, false, false, 8}, Case{0x8000, false, false, false, 0},
                          Case{0x6113, true, true, true, 0x113}, Case{0x5E17, true, true, false, 0x17}}) {
        const ToneSetting t = ToneSetting::FromRaw(c.raw);
        EXPECT_EQ(t.on, c.on) << std::hex << c.raw;
        EXPECT_EQ(t.digital, c.digital) << std::hex << c.raw;
        EXPECT_EQ(t.inverted, c.inverted) << std::hex << c.raw;
        EXPECT_EQ(t.code, c.code) << std::hex << c.raw;
        EXPECT_EQ(t.ToRaw(), c.raw) << "bits 1-4 of the first byte are carried along";
    }
}

// Scan list record 2 starts at 0x17499 + 56, with 28 bytes per record.
TEST(RecordAccessor, ScanListDisplayTextHasItsLowBitOnTop) {
    cmcEeprom image(cmcEeprom::kImageSize);
    const std::int32_t d = 0x17499 + 28 * 2;
    image.SetByte(d + 24, 0xFF);
    image.SetByte(d + 25, 0x80);
    RecordAccessor r(image);
    r.load(7, 2);
    EXPECT_EQ(r.get(Fld::ScanList_ScanMode), 0xEFu) << "the byte without bit 4";
    EXPECT_EQ(r.get(Fld::ScanList_PwrSave), 1u);
    EXPECT_EQ(r.get(Fld::ScanList_DispText), 1u) << "bit 7 is the low bit";
}

// Counts 3, 0 and 5 give bank 0 channels 0..2, an empty bank 1 and bank 2 channels 3..7, eight in
// all; channel 8 falls past every bank and reports 128.
TEST(RecordAccessor, BanksMapRowsToChannels) {
    cmcEeprom image(cmcEeprom::kImageSize);
    RecordAccessor r(image);
    r.setBankCount(0, 3);
    r.setBankCount(2, 5);
    EXPECT_EQ(r.bankOfChannel(3), 2) << "bank 1 is empty";
    EXPECT_EQ(r.bankLastChannel(1), 2);
    EXPECT_EQ(r.bankOfChannel(8), 128);
    EXPECT_EQ(r.bankFirstChannel(2), 3);
    EXPECT_EQ(r.bankLastChannel(5), 7);
    EXPECT_EQ(r.bankLastChannel(0), 2);
    EXPECT_EQ(r.totalChannels(), 8);
    EXPECT_EQ(r.bankOfPosition(4), 2);
    EXPECT_EQ(r.bankOfPosition(9), 0) << "no bank reaches position 9";
    EXPECT_EQ(r.bankCount(128), 0);
    // A negative bank index leaves the total at 8.
    r.setBankCount(-1, 9);
    EXPECT_EQ(r.totalChannels(), 8);

    // A byte 3 of 1 in a main record counts the channel as used; for row 1 of bank 2 lastUsedRow
    // gives 2, and for the unused bank 0 it gives 0.
    image.SetByte(M0 + 30 * 4 + 3, 1);  // channel 4 = row 1 of bank 2
    image.SetByte(M0 + 30 * 9 + 3, 1);  // outside every bank
    EXPECT_EQ(r.usedChannels(2), 1);
    EXPECT_EQ(r.lastUsedRow(2), 2);
    EXPECT_EQ(r.lastUsedRow(0), 0);
    EXPECT_EQ(r.totalUsedChannels(), 1);

    // Bank 127's B bit is bit 0 of 0x16A7B; bank 128 reads false.
    r.setBankBitB(127, true);
    EXPECT_EQ(image.GetByte(0x16A7B), 0x01);
    EXPECT_TRUE(r.bankBitB(127));
    EXPECT_FALSE(r.bankBitB(128));
}

TEST(RecordAccessor, RepeatersAreRowsOfTheCurrentList) {
    cmcEeprom image(cmcEeprom::kImageSize);
    RecordAccessor r(image);
    // Counts 3 and 2 put list 1 at repeaters 3..4 and give repeaterFirst(2) = 5.
    r.setRepeaterCount(0, 3);
    r.setRepeaterCount(1, 2);
    EXPECT_EQ(r.repeaterFirst(2), 5);
    EXPECT_EQ(r.totalRepeaters(), 5);
    r.setRepeaterList(1);
    r.load(22, 1);
    EXPECT_FALSE(r.valid());
    r.status = RecordAccessor::kStatusValid;
    r.set(Fld::Rpt_FreqR, 0x7FFFFFFF);
    r.set(Fld::Rpt_Phone, 1);
    r.flags = RecordAccessor::kFlagOption;
    r.name = "LIST ONE";
    r.store(22, 1);
    // Repeater records are 10 bytes each; row 1 of list 1 is repeater 4.
    const std::int32_t rec = 0x197EE + 10 * 4;  // list 1 starts at repeater 3
    EXPECT_EQ(image.GetByte(rec), 0x7F);
    EXPECT_EQ(image.GetByte(rec + 8), 0x01);
    EXPECT_EQ(image.GetByte(0x196EE + 2) & 0x80, 0x80) << "the area bit of list 1";
    // List 1's name is the second 12-byte slot from 0x16DF9.
    EXPECT_EQ(radioToDisplay(std::string_view(reinterpret_cast<const char*>(image.Data()) + 0x16DF9 + 12, 12)),
              "LIST ONE    ");
    r.load(22, 1);
    EXPECT_EQ(r.get(Fld::Rpt_FreqR), 799'999'950u);
    EXPECT_TRUE(r.valid());
    EXPECT_EQ(r.load(14, 1).flags, RecordAccessor::kFlagOption) << "the bank operation record shares the bit";
}

// Kinds 14 and 23 report 100,000,000 as their last number, and out-of-range kinds report 0.
TEST(RecordAccessor, KindTable) {
    EXPECT_EQ(RecordAccessor::firstNumber(9), 1);
    EXPECT_EQ(RecordAccessor::lastNumber(9), 8);
    EXPECT_EQ(RecordAccessor::lastNumber(17), 22);
    EXPECT_EQ(RecordAccessor::lastNumber(14), 100'000'000);
    EXPECT_EQ(RecordAccessor::lastNumber(23), 100'000'000);
    EXPECT_EQ(RecordAccessor::firstNumber(-1), 0);
    EXPECT_EQ(RecordAccessor::lastNumber(0), 0);
    for (int k = 0; k < kRecordKindCount; ++k) {
        // Only kinds 1..5 and 22 have editable rows.
        EXPECT_EQ(RecordAccessor::editableRows(k), (k >= 1 && k <= 5) || k == 22) << k;
    }
}

TEST(RecordAccessor, BcdNumbers) {
    // Nibble 0xA is not a decimal digit, so the whole number decodes as 0xFFFF.
    const std::uint8_t bad[2] = {0x12, 0x3A};
    EXPECT_EQ(RecordAccessor::bcdToNumber(bad), 0xFFFFu);
    const std::uint8_t good[2] = {0x09, 0x87};
    EXPECT_EQ(RecordAccessor::bcdToNumber(good), 987u);
    std::uint8_t buf[4] = {0, 0, 0, 0};
    // 12345 keeps only its last four digits, 2345, in two bytes; the remaining bytes are set to
    // 0xFF.
    RecordAccessor::numberToBcd(12345, buf, 4);
    EXPECT_EQ(buf[0], 0x23);
    EXPECT_EQ(buf[1], 0x45);
    EXPECT_EQ(buf[2], 0xFF);
    EXPECT_EQ(buf[3], 0xFF);

    cmcEeprom image(cmcEeprom::kImageSize);
    RecordAccessor r(image);
    r.load(16, 3);
    // Storing 0xFFFF leaves the digit bytes at 0xFF, and the record then loads as not valid.
    r.set(Fld::Msk_CallList_Adr, 0xFFFF);
    r.store(16, 3);
    EXPECT_EQ(image.GetByte(0x13ED0 + 12), 0xFF) << "no number: the digits stay erased";
    EXPECT_FALSE(r.load(16, 3).valid());

    // The number is its four digits: the other two bytes of its slot keep theirs.
    image.SetByte(0x13ED0 + 14, 0x12);
    image.SetByte(0x13ED0 + 15, 0x34);
    r.load(16, 3);
    r.set(Fld::Msk_CallList_Adr, 5678);
    r.store(16, 3);
    const std::uint8_t slot[4] = {0x56, 0x78, 0x12, 0x34};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(image.GetByte(0x13ED0 + 12 + i), slot[i]) << "byte " << i;
}

// Code 0 ends a text and codes outside 0x20..0x7E show as spaces; a two-byte UTF-8 character
// becomes one space, and displayToRadio cuts or pads to its length, with spaces or, when its third
// argument is true, with zeros.
TEST(RadioText, ConversionBothWays) {
    EXPECT_EQ(radioToDisplay(std::string("AB\x01~\x7F", 5)), "AB ~ ");
    EXPECT_EQ(radioToDisplay(std::string("AB\0CD", 5)), "AB") << "code 0 ends a text";
    EXPECT_EQ(displayToRadio("Caf\xC3\xA9 1", 8), "Caf  1  ") << "one space for one character";
    EXPECT_EQ(displayToRadio("LONG NAME TEXT", 12), "LONG NAME TE");
    EXPECT_EQ(displayToRadio("AB", 4, true), std::string("AB\0\0", 4));
    EXPECT_EQ(displayToRadio("a\tb", 3), "a b");
}

}  // namespace
