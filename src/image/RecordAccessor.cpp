/*
 * Reads and writes the records of a radio memory image through the field layouts that recordLayout
 * gives. load decodes one record of a kind into values_, name, text2, status and flags, and takes
 * a snapshot of them. store encodes them back and writes only the fields that differ from that
 * snapshot. Bank and repeater-list positions come from the per-bank and per-list counts in the
 * image. Channel flags live in shared mark words, an option byte and per-bank bits. Every byte
 * change goes through writeByte, which sets changed_ only when the image really changes.
 */
#include "image/RecordAccessor.h"

#include <algorithm>

namespace {

constexpr std::int32_t kBankCounts = 0x1696C;  // 128 big-endian channel counts
constexpr std::int32_t kBankBitsA = 0x168E4;
constexpr std::int32_t kBankBitsB = 0x16A6C;
constexpr std::int32_t kMarkA = 0x13B80;
constexpr std::int32_t kMarkB = 0x13B82;
constexpr std::int32_t kMarkC = 0x168F4;
constexpr std::int32_t kOptionByte = 0x168FE;  // bit 5: clear while channel flag 3 is set
constexpr std::int32_t kRepeaterCounts = 0x1966C;
constexpr std::int32_t kListOptions = 0x196EE;  // two bytes per bank / repeater list
constexpr std::int32_t kChannelMain = 0xFF80;
constexpr std::int32_t kChannelMainSize = 30;
constexpr std::int32_t kChannelBlankByte = 12;  // bit 5: all 12 name characters are spaces
constexpr std::int32_t kChannelName = 14;
constexpr std::int32_t kChannelExtension = 0x140D0;
constexpr std::int32_t kChannelExtensionSize = 20;
constexpr std::int32_t kChannelBytes = 0x1FBEE;  // four bytes per channel (three used)
constexpr std::int32_t kChannelBytesSize = 4;
constexpr std::int32_t kScanArrays = 0x13B90;  // eleven arrays of one bit per channel
constexpr std::int32_t kScanArraySize = 64;
constexpr int kScanArrayCount = 11;

bool isChannelKind(int k) { return k >= 1 && k <= 4; }

// Byte parts span whole bytes and bit parts their width. A part of 32 bits or more gets a full
// mask, since shifting 1u by 32 is undefined. A part of width 3 gives 0x7.
std::uint32_t mask(const FieldPart& p) {
    const int bits = p.bytes ? 8 * p.bytes : p.width;
    return bits >= 32 ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

}  // namespace

// The high byte holds the flags and the top bit of the nine-bit code. Example: raw 0x41A5 gives b0
// 0x41, so on (bit 7 clear), digital, not inverted, code 0x1A5; ToRaw builds the same 0x41A5 back.
ToneSetting ToneSetting::FromRaw(std::uint16_t raw) {
    const std::uint8_t b0 = static_cast<std::uint8_t>(raw >> 8);
    ToneSetting t;
    t.on = (b0 & 0x80) == 0;
    t.digital = (b0 & 0x40) != 0;
    t.inverted = (b0 & 0x20) != 0;
    t.code = static_cast<std::uint16_t>(((b0 & 0x01) << 8) | (raw & 0xFF));
    // Bits 1 to 4 are kept so that ToRaw writes them back unchanged.
    t.otherBits = b0 & 0x1E;
    return t;
}

std::uint16_t ToneSetting::ToRaw() const {
    const unsigned b0 = (on ? 0u : 0x80u) | (digital ? 0x40u : 0u) | (inverted ? 0x20u : 0u) | (otherBits & 0x1Eu) |
                        ((code >> 8) & 1u);
    return static_cast<std::uint16_t>((b0 << 8) | (code & 0xFFu));
}

// --- Kind table -------------------------------------------------------------------------

std::int32_t RecordAccessor::firstNumber(int k) {
    // A kind outside the table gets the widest range, 0 here and a large bound in lastNumber,
    // instead of reaching recordLayout.
    return (k < 0 || k >= kRecordKindCount) ? 0 : recordLayout(k).first;
}

std::int32_t RecordAccessor::lastNumber(int k) {
    return (k < 0 || k >= kRecordKindCount) ? 100'000'000 : recordLayout(k).last;
}

bool RecordAccessor::editableRows(int k) { return recordLayout(k).editableRows; }

bool RecordAccessor::hasField(int k, Fld field) {
    const auto& fields = recordLayout(k).fields;
    return std::any_of(fields.begin(), fields.end(), [&](const FieldSpec& f) { return f.id == field; });
}

bool RecordAccessor::decodable(int k, int n) const {
    // Kind 0 and any kind outside the table are never decodable. Kind 14 has one record per bank.
    // Kind 22 numbers its records within the current repeater list, and the absolute index across
    // lists must stay below kRepeaters.
    if (k <= 0 || k >= kRecordKindCount) return false;
    if (k == 14) return n >= 0 && n < kBanks;  // one bank operation record per bank
    if (k == 22) {
        if (repeaterList_ < 0 || repeaterList_ >= kRepeaterLists || n < 0) return false;
        return repeaterFirst(repeaterList_) + n < kRepeaters && n <= lastNumber(k);
    }
    return n >= firstNumber(k) && n <= lastNumber(k);
}

// --- Image access -----------------------------------------------------------------------

std::int32_t RecordAccessor::partIndex(const FieldPart& p, int n) const {
    // Repeater parts are indexed across all lists (the list's first entry plus n), list parts by
    // the list number itself, and all other parts by the record number.
    switch (p.index) {
        case PartIndex::Repeater:
            return repeaterFirst(repeaterList_) + n;
        case PartIndex::List:
            return repeaterList_;
        case PartIndex::Number:
        case PartIndex::None:
            break;
    }
    return n;
}

std::uint32_t RecordAccessor::readPart(const FieldPart& p, int n) const {
    // Bit-array parts take one bit per index from p.base, byte parts are read big-endian, and
    // other parts are a bit field within one byte. The final shift puts the part in its place
    // within the field's value, so load can OR several parts together.
    const std::int32_t idx = partIndex(p, n);
    const std::int32_t addr = p.Address(idx);
    std::uint32_t v = 0;
    if (p.bitArray) {
        v = bit(p.base, idx) ? 1u : 0u;
    } else if (p.bytes) {
        for (int i = 0; i < p.bytes; ++i) v = (v << 8) | image_->GetByte(addr + i);
    } else {
        v = (static_cast<std::uint32_t>(image_->GetByte(addr)) >> p.bit) & mask(p);
    }
    return v << p.shift;
}

void RecordAccessor::writePart(const FieldPart& p, int n, std::uint32_t value) {
    const std::int32_t idx = partIndex(p, n);
    const std::int32_t addr = p.Address(idx);
    // Reverses readPart's shift and masks off the bits of other parts, so each part takes only its
    // own slice of the field's value.
    const std::uint32_t v = (value >> p.shift) & mask(p);
    if (p.bitArray) {
        setBit(p.base, idx, v != 0);
    } else if (p.bytes) {
        // Written big-endian: the last byte gets the low eight bits.
        for (int i = p.bytes - 1, s = 0; i >= 0; --i, s += 8) writeByte(addr + i, static_cast<std::uint8_t>(v >> s));
    } else {
        // keep clears only this field's bits, so the byte's other bits survive. For bit 2 and
        // width 3, the shifted mask is 0x1C and keep is 0xE3.
        const std::uint8_t keep = static_cast<std::uint8_t>(~(mask(p) << p.bit));
        writeByte(addr, static_cast<std::uint8_t>((image_->GetByte(addr) & keep) | (v << p.bit)));
    }
}

void RecordAccessor::writeByte(std::int32_t address, std::uint8_t value) {
    // Equal bytes are not written, so changed_ becomes true only when the image really differs.
    if (image_->GetByte(address) == value) return;
    image_->SetByte(address, value);
    changed_ = true;
}

std::uint16_t RecordAccessor::word(std::int32_t address) const {
    return static_cast<std::uint16_t>((image_->GetByte(address) << 8) | image_->GetByte(address + 1));
}

void RecordAccessor::setWord(std::int32_t address, std::uint16_t value) {
    writeByte(address, static_cast<std::uint8_t>(value >> 8));
    writeByte(address + 1, static_cast<std::uint8_t>(value));
}

bool RecordAccessor::bit(std::int32_t base, int index) const {
    // Bits run from the most significant down: index 10 is byte base+1, mask 0x20.
    return (image_->GetByte(base + index / 8) >> (7 - index % 8)) & 1;
}

void RecordAccessor::setBit(std::int32_t base, int index, bool on) {
    const std::int32_t addr = base + index / 8;
    const std::uint8_t m = static_cast<std::uint8_t>(0x80 >> (index % 8));
    writeByte(addr, static_cast<std::uint8_t>(on ? (image_->GetByte(addr) | m) : (image_->GetByte(addr) & ~m)));
}

// --- Load and store ---------------------------------------------------------------------

void RecordAccessor::clearFields() {
    values_.fill(0);
    status = 0;
    flags = 0;
    name.clear();
    text2.clear();
}


RecordAccessor& RecordAccessor::load(int k, int n) {
    clearFields();
    kind = k;
    number = n;
    // The snapshot is cleared first, so a record that is not decodable leaves no origin for store
    // to compare with.
    origin_ = {};
    if (!decodable(k, n)) return *this;

    const KindSpec& spec = recordLayout(k);
    for (const FieldSpec& f : spec.fields) {
        const FieldPart& first = f.parts.front();
        switch (f.type) {
            case FieldType::Number: {
                std::uint32_t v = 0;
                // Each part's value comes already shifted into place, so ORing the parts assembles
                // the field.
                for (const FieldPart& p : f.parts) v |= readPart(p, n);
                set(f.id, v);
                break;
            }
            case FieldType::Text:
            case FieldType::Bytes: {
                const std::int32_t addr = first.Address(partIndex(first, n));
                // Fld::Text fills name, and every other text or byte field fills text2.
                std::string bytes(f.length, '\0');
                for (int i = 0; i < f.length; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<char>(image_->GetByte(addr + i));
                (f.id == Fld::Text ? name : text2) = bytes;
                break;
            }
            case FieldType::Bcd: {
                const std::int32_t addr = first.Address(partIndex(first, n));
                const std::uint8_t b[2] = {image_->GetByte(addr), image_->GetByte(addr + 1)};
                set(f.id, bcdToNumber(b));
                break;
            }
        }
    }

    // Decoded frequencies are capped at kMaxFrequency. A type 2 scrambler code is stored one lower
    // than it is shown, so a stored 4 reads as 5.
    if (isChannelKind(k)) {
        set(Fld::Mch_FreqR, std::min(get(Fld::Mch_FreqR), kMaxFrequency));
        set(Fld::Mch_FreqT, std::min(get(Fld::Mch_FreqT), kMaxFrequency));
        // Scrambler type 2 counts its codes from 1.
        if (get(Fld::Mch_Scrm_Type) == 2) set(Fld::Mch_Scrm_Code, get(Fld::Mch_Scrm_Code) + 1);
    } else if (k == 22) {
        set(Fld::Rpt_FreqR, std::min(get(Fld::Rpt_FreqR), kMaxFrequency));
        set(Fld::Rpt_FreqT, std::min(get(Fld::Rpt_FreqT), kMaxFrequency));
    }
    // A kind without a validity field (validField is Fld::Count) is always valid. Otherwise the
    // record is valid unless that field holds the kind's empty value.
    if (spec.validField == Fld::Count || get(spec.validField) != spec.emptyValue) status |= kStatusValid;
    loadFlags(k, n);
    // This snapshot is taken after the flags are loaded, so store can tell which fields and flags
    // the caller changed.
    origin_ = {image_, k, n, repeaterList_, values_, status, flags, name, text2};
    return *this;
}

void RecordAccessor::store(int k, int n) {
    // Kind 0 means the kind last loaded.
    if (k == 0) k = kind;
    if (!decodable(k, n)) return;
    const KindSpec& spec = recordLayout(k);
    // A different image, kind or number, or for kind 22 a different repeater list, makes every
    // field count as changed, so all of them are written.
    const bool sameRecord = origin_.image == image_ && origin_.kind == k && origin_.number == n &&
                            (k != 22 || origin_.list == repeaterList_);

    std::array<std::uint32_t, kFieldCount> v = values_;
    auto at = [&](Fld f) -> std::uint32_t& { return v[static_cast<std::size_t>(f)]; };
    if (isChannelKind(k) || k == 22) {
        // A row that is not in use holds no frequencies. A row that was out of use already
        // keeps the bytes it has while another of its fields is edited.
        const bool wasInUse = (origin_.status & kStatusValid) != 0;
        // Example: a channel loaded as in use and now marked unused gets both frequencies set to
        // 0. One loaded as unused and stored again keeps the frequency bytes it holds.
        if (!(status & kStatusValid) && (!sameRecord || wasInUse)) {
            at(isChannelKind(k) ? Fld::Mch_FreqR : Fld::Rpt_FreqR) = 0;
            at(isChannelKind(k) ? Fld::Mch_FreqT : Fld::Rpt_FreqT) = 0;
        }
    }
    // Compared as decoded, before the scrambler code goes back to its stored form.
    const std::array<std::uint32_t, kFieldCount> decoded = v;
    // A field is skipped when its decoded value or its text equals the snapshot, so bytes the
    // caller never touched are not rewritten.
    auto unchanged = [&](const FieldSpec& f) {
        if (!sameRecord) return false;
        if (f.type == FieldType::Text || f.type == FieldType::Bytes)
            return (f.id == Fld::Text ? name == origin_.name : text2 == origin_.text2);
        const std::size_t i = static_cast<std::size_t>(f.id);
        return decoded[i] == origin_.values[i];
    };
    // The type 2 scrambler code goes back to its stored form, one lower, only after the comparison
    // copy has been taken.
    if (isChannelKind(k) && at(Fld::Mch_Scrm_Type) == 2) at(Fld::Mch_Scrm_Code) -= 1;

    bool nameWritten = false;
    for (const FieldSpec& f : spec.fields) {
        if (unchanged(f)) continue;
        const FieldPart& first = f.parts.front();
        switch (f.type) {
            case FieldType::Number:
                for (const FieldPart& p : f.parts) writePart(p, n, at(f.id));
                break;
            case FieldType::Text:
            case FieldType::Bytes: {
                const std::int32_t addr = first.Address(partIndex(first, n));
                const std::string& src = f.id == Fld::Text ? name : text2;
                // Text fields are padded with spaces and byte fields with code 0. A source longer
                // than the field is cut at f.length.
                const char pad = f.type == FieldType::Text ? ' ' : '\0';
                for (int i = 0; i < f.length; ++i) {
                    const std::size_t ui = static_cast<std::size_t>(i);
                    writeByte(addr + i, static_cast<std::uint8_t>(ui < src.size() ? src[ui] : pad));
                }
                nameWritten = nameWritten || f.id == Fld::Text;
                break;
            }
            case FieldType::Bcd: {
                // The four digits only: 0xFFFF ("no number") leaves them erased. The rest
                // of the number's slot is not the number's and keeps its bytes.
                const std::int32_t addr = first.Address(partIndex(first, n));
                std::uint8_t b[2] = {0xFF, 0xFF};
                // Only the last four decimal digits are kept: 12345 is written as 0x23 0x45.
                if (at(f.id) != 0xFFFF) numberToBcd(at(f.id), b, 2);
                for (int i = 0; i < 2; ++i) writeByte(addr + i, b[i]);
                break;
            }
        }
    }

    if (isChannelKind(k) && nameWritten) {
        // The blank bit says whether the name is all spaces: it follows the name.
        const std::int32_t rec = kChannelMain + kChannelMainSize * n;
        bool blank = true;
        // The twelve name bytes are read back from the image, so the blank bit matches what was
        // stored, padding included.
        for (int i = 0; i < 12; ++i) blank = blank && image_->GetByte(rec + kChannelName + i) == ' ';
        const std::uint8_t b = image_->GetByte(rec + kChannelBlankByte);
        writeByte(rec + kChannelBlankByte, static_cast<std::uint8_t>(blank ? (b | 0x20) : (b & ~0x20)));
    }
    // Flags are written only when they changed or the record differs from the snapshot.
    if (!sameRecord || flags != origin_.flags) storeFlags(k, n);
    // The snapshot takes the decoded values, the same form load produces, so storing the same data
    // again writes nothing.
    origin_ = {image_, k, n, repeaterList_, decoded, status, flags, name, text2};
}

namespace {

// Sorting and then std::unique removes duplicate addresses, since parts and flags can share bytes.
void sortUnique(std::vector<std::int32_t>& bytes) {
    std::sort(bytes.begin(), bytes.end());
    bytes.erase(std::unique(bytes.begin(), bytes.end()), bytes.end());
}

}  // namespace

std::vector<std::int32_t> RecordAccessor::fieldBytes(int k, int n, Fld field) const {
    std::vector<std::int32_t> bytes;
    if (k == 0) k = kind;
    if (!decodable(k, n)) return bytes;
    for (const FieldSpec& f : recordLayout(k).fields) {
        if (f.id != field) continue;
        for (const FieldPart& p : f.parts) {
            const std::int32_t addr = p.Address(partIndex(p, n));
            // A number part counts at least one byte, so a bit field counts the byte it lives in.
            // Text and byte fields cover their full length.
            const int length = f.type == FieldType::Number ? std::max<int>(p.bytes, 1) : f.length;
            for (int i = 0; i < length; ++i) bytes.push_back(addr + i);
        }
    }
    // store rewrites the channel's blank byte whenever it writes the name, so that byte is listed
    // with the name's bytes.
    if (isChannelKind(k) && field == Fld::Text) bytes.push_back(kChannelMain + kChannelMainSize * n + kChannelBlankByte);
    sortUnique(bytes);
    return bytes;
}

std::vector<std::int32_t> RecordAccessor::flagBytes(int k, int n) const {
    std::vector<std::int32_t> bytes;
    if (k == 0) k = kind;
    if (!decodable(k, n)) return bytes;
    if (isChannelKind(k)) {
        // Each mark is a two-byte word. The option byte is listed too, and so is the byte holding
        // the bank's A bit when the channel lies in a bank.
        for (std::int32_t mark : {kMarkA, kMarkB, kMarkC}) bytes.insert(bytes.end(), {mark, mark + 1});
        bytes.push_back(kOptionByte);
        const int bank = bankOfChannel(n);
        if (bank < kBanks) bytes.push_back(kBankBitsA + bank / 8);
    } else if (k == 14 || k == 22) {
        // Only the first of the list's two option bytes is listed, the one that storeFlags writes.
        bytes.push_back(kListOptions + 2 * (k == 14 ? n : repeaterList_));
    }
    sortUnique(bytes);
    return bytes;
}

std::vector<std::int32_t> RecordAccessor::storedBytes(int k, int n) const {
    if (k == 0) k = kind;
    // The union of the record's flag bytes and the bytes of all its fields, each address once.
    std::vector<std::int32_t> bytes = flagBytes(k, n);
    for (const FieldSpec& f : recordLayout(k).fields) {
        const std::vector<std::int32_t> own = fieldBytes(k, n, f.id);
        bytes.insert(bytes.end(), own.begin(), own.end());
    }
    sortUnique(bytes);
    return bytes;
}

RecordAccessor& RecordAccessor::storeThenLoad(int k, int n) {
    store(k, n);
    // Reloading after the store gives the values as the image now holds them, for example
    // frequencies cleared on an unused row and frequencies capped again on load.
    return load(k == 0 ? kind : k, n);
}

void RecordAccessor::loadFlags(int k, int n) {
    if (isChannelKind(k)) {
        const bool optionSet = (image_->GetByte(kOptionByte) & 0x20) != 0;
        // A mark flag is set when its word holds this record's number. Mark C counts only while
        // option bit 5 is set, and kFlagOption stands for that bit being clear.
        if (word(kMarkA) == n) flags |= kFlagMarkA;
        if (word(kMarkB) == n) flags |= kFlagMarkB;
        if (word(kMarkC) == n && optionSet) flags |= kFlagMarkC;
        if (!optionSet) flags |= kFlagOption;
        if (bankBitA(bankOfChannel(n))) flags |= kFlagBankA;
    } else if (k == 14 || k == 22) {
        const int list = k == 14 ? n : repeaterList_;
        // The option flag is bit 7 of the first option byte of the bank or list.
        if (image_->GetByte(kListOptions + 2 * list) & 0x80) flags |= kFlagOption;
    }
}

void RecordAccessor::storeFlags(int k, int n) {
    if (isChannelKind(k)) {
        // A set mark flag writes n into the mark word; a clear one leaves the word as it is.
        if (flags & kFlagMarkA) setWord(kMarkA, static_cast<std::uint16_t>(n));
        if (flags & kFlagMarkB) setWord(kMarkB, static_cast<std::uint16_t>(n));
        if (flags & kFlagMarkC) setWord(kMarkC, static_cast<std::uint16_t>(n));
        const std::uint8_t o = image_->GetByte(kOptionByte);
        // The inverse of loadFlags: kFlagOption clears bit 5, and without it bit 5 is set.
        writeByte(kOptionByte, static_cast<std::uint8_t>((flags & kFlagOption) ? (o & ~0x20) : (o | 0x20)));
        const int bank = bankOfChannel(n);
        // bankOfChannel returns kBanks for a channel outside every bank, and then no bank bit is
        // written.
        if (bank < kBanks) setBankBitA(bank, (flags & kFlagBankA) != 0);
    } else if (k == 14 || k == 22) {
        const std::int32_t addr = kListOptions + 2 * (k == 14 ? n : repeaterList_);
        const std::uint8_t o = image_->GetByte(addr);
        writeByte(addr, static_cast<std::uint8_t>((flags & kFlagOption) ? (o | 0x80) : (o & 0x7F)));
    }
}

// --- Banks --------------------------------------------------------------------------------

int RecordAccessor::bankCount(int bank) const {
    // Counts are big-endian words, two bytes per bank. A bank outside the range counts 0.
    return (bank < 0 || bank >= kBanks) ? 0 : word(kBankCounts + 2 * bank);
}

void RecordAccessor::setBankCount(int bank, int count) {
    if (bank >= 0 && bank < kBanks) setWord(kBankCounts + 2 * bank, static_cast<std::uint16_t>(count));
}

int RecordAccessor::bankFirstChannel(int bank) const {
    int sum = 0;
    // A bank's first channel is the sum of the counts before it: with counts 5 and 3, bank 1
    // starts at channel 5.
    for (int b = 0; b < bank && b < kBanks; ++b) sum += bankCount(b);
    return sum;
}

int RecordAccessor::bankLastChannel(int bank) const {
    // With counts 5 and 3, bank 1 ends at channel 7. An empty first bank gives 0 rather than -1.
    return std::max(0, bankFirstChannel(bank) + bankCount(bank) - 1);
}

// Passing kBanks sums the counts of every bank.
int RecordAccessor::totalChannels() const { return bankFirstChannel(kBanks); }

int RecordAccessor::bankOfChannel(int channel) const {
    int first = 0;
    for (int b = 0; b < kBanks; ++b) {
        const int count = bankCount(b);
        // With counts 5 and 3, channel 6 is in bank 1. A channel past all banks gives kBanks.
        if (channel >= first && channel <= first + count - 1) return b;
        first += count;
    }
    return kBanks;
}

int RecordAccessor::bankOfPosition(int position) const {
    int sum = 0;
    for (int b = 0; b < kBanks; ++b) {
        sum += bankCount(b);
        // Returns the first bank whose running sum reaches the position. With counts 5 and 3,
        // position 5 is bank 0 and position 6 is bank 1. A position beyond the total gives 0.
        if (sum >= position) return b;
    }
    return 0;
}

bool RecordAccessor::channelValid(int channel) const {
    if (channel < 0 || channel >= kChannels) return false;
    const std::int32_t rec = kChannelMain + kChannelMainSize * channel;
    // A channel counts as in use when any of its first four bytes is nonzero, ignoring the top bit
    // of the first byte.
    return (image_->GetByte(rec) & 0x7F) != 0 || image_->GetByte(rec + 1) != 0 || image_->GetByte(rec + 2) != 0 ||
           image_->GetByte(rec + 3) != 0;
}

int RecordAccessor::usedChannels(int bank) const {
    if (bank < 0 || bank >= kBanks) return 0;
    const int first = bankFirstChannel(bank);
    int used = 0;
    for (int c = first; c < first + bankCount(bank); ++c) used += channelValid(c) ? 1 : 0;
    return used;
}

int RecordAccessor::lastUsedRow(int bank) const {
    if (bank < 0 || bank >= kBanks) return 0;
    const int first = bankFirstChannel(bank);
    for (int row = bankCount(bank) - 1; row >= 0; --row) {
        // Returns a row count, not an index: if the last used row is 2 the result is 3, and with
        // no used row it is 0.
        if (channelValid(first + row)) return row + 1;
    }
    return 0;
}

int RecordAccessor::totalUsedChannels() const {
    int used = 0;
    for (int b = 0; b < kBanks; ++b) used += usedChannels(b);
    return used;
}

bool RecordAccessor::bankBitA(int bank) const { return bank >= 0 && bank < kBanks && bit(kBankBitsA, bank); }

void RecordAccessor::setBankBitA(int bank, bool on) {
    if (bank >= 0 && bank < kBanks) setBit(kBankBitsA, bank, on);
}

bool RecordAccessor::bankBitB(int bank) const { return bank >= 0 && bank < kBanks && bit(kBankBitsB, bank); }

void RecordAccessor::setBankBitB(int bank, bool on) {
    if (bank >= 0 && bank < kBanks) setBit(kBankBitsB, bank, on);
}

// --- Repeater lists -------------------------------------------------------------------------

int RecordAccessor::repeaterCount(int list) const {
    // Counts take one byte per list, so they run from 0 to 255, and setRepeaterCount keeps only
    // the low byte.
    return (list < 0 || list >= kRepeaterLists) ? 0 : image_->GetByte(kRepeaterCounts + list);
}

void RecordAccessor::setRepeaterCount(int list, int count) {
    if (list >= 0 && list < kRepeaterLists) writeByte(kRepeaterCounts + list, static_cast<std::uint8_t>(count));
}

int RecordAccessor::repeaterFirst(int list) const {
    int sum = 0;
    // List l starts after the entries of all the lists before it, and passing kRepeaterLists gives
    // the total.
    for (int l = 0; l < list && l < kRepeaterLists; ++l) sum += repeaterCount(l);
    return sum;
}

int RecordAccessor::totalRepeaters() const { return repeaterFirst(kRepeaterLists); }

// --- BCD ------------------------------------------------------------------------------------

std::uint32_t RecordAccessor::bcdToNumber(const std::uint8_t* bytes) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4; ++i) {
        // Four digits, high nibble first: 0x12 0x34 gives 1234. Any nibble above 9, as in erased
        // bytes 0xFF, gives 0xFFFF.
        const unsigned nibble = (bytes[i / 2] >> (i % 2 ? 0 : 4)) & 0x0F;
        if (nibble > 9) return 0xFFFF;
        v = v * 10 + nibble;
    }
    return v;
}

void RecordAccessor::numberToBcd(std::uint32_t value, std::uint8_t* buffer, int length) {
    // The buffer starts erased, and a length below 2 leaves it that way.
    std::fill(buffer, buffer + std::max(length, 0), 0xFF);
    if (length < 2) return;
    const unsigned d = value % 10000;
    buffer[0] = static_cast<std::uint8_t>(((d / 1000) << 4) | (d / 100 % 10));
    buffer[1] = static_cast<std::uint8_t>(((d / 10 % 10) << 4) | (d % 10));
}

// --- Moving channels ----------------------------------------------------------------------

void RecordAccessor::copyChannel(const cmcEeprom& source, int from, int to) {
    // Each per-channel block is copied at its stride. Then the `from` channel's bit in each of the
    // eleven scan arrays is carried over to `to`.
    if (from < 0 || from >= kChannels || to < 0 || to >= kChannels) return;
    const auto copy = [&](std::int32_t base, std::int32_t size) {
        for (std::int32_t i = 0; i < size; ++i) writeByte(base + size * to + i, source.GetByte(base + size * from + i));
    };
    copy(kChannelMain, kChannelMainSize);
    copy(kChannelExtension, kChannelExtensionSize);
    copy(kChannelBytes, kChannelBytesSize);
    for (int k = 0; k < kScanArrayCount; ++k) {
        const std::int32_t base = kScanArrays + kScanArraySize * k;
        // The source bit is read directly because `source` is a plain image, in the same
        // most-significant-first order that bit() uses.
        setBit(base, to, (source.GetByte(base + from / 8) >> (7 - from % 8)) & 1);
    }
}

void RecordAccessor::moveChannel(int from, int to) {
    if (from < 0 || from >= kChannels || to < 0 || to >= kChannels) return;
    // The source slot is left as it is, and marks that pointed at `from` now point at `to`.
    copyChannel(*image_, from, to);
    for (std::int32_t mark : {kMarkA, kMarkB, kMarkC}) {
        if (word(mark) == from) setWord(mark, static_cast<std::uint16_t>(to));
    }
}
