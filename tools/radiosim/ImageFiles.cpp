#include "ImageFiles.h"

#include "image/cmcIcfFile.h"

#include <algorithm>

namespace radiosim {

namespace {
const AddressRange kEeprom[] = {{0x0000, cmcEeprom::kEepromSize - 1}, {1, 0}};
}

bool loadImage(const std::string& path, cmcEeprom& image, std::uint16_t& modelCode, std::uint16_t& extraCode,
               std::string& error) {
    cmcEeprom loaded(cmcEeprom::kEepromSize);
    cmcIcfFile file(loaded);
    file.SetShowMessages(false);
    // A radio holds whatever it was given: any codes, any map revision.
    std::int32_t fileModel = 0, fileExtra = 0;
    file.SetHeaderCheck([&](std::int32_t model, std::int32_t extra, int&) {
        fileModel = model;
        fileExtra = extra;
        return true;
    });
    file.SetMapRevisionCheck([](std::int32_t) { return true; });
    const int code = file.Read(path, kEeprom);
    if (code != FileError::Ok) {
        error = path + ": " + cmcIcfFile::MessageText(code);
        return false;
    }
    image = loaded;
    modelCode = static_cast<std::uint16_t>(fileModel);
    extraCode = static_cast<std::uint16_t>(fileExtra);
    return true;
}

bool saveImage(const std::string& path, const cmcEeprom& image, std::uint16_t modelCode, std::uint16_t extraCode,
               std::string& error) {
    cmcEeprom copy = image;
    cmcIcfFile file(copy);
    file.SetShowMessages(false);
    file.SetCodes(modelCode, extraCode);
    file.SetMapRevision(5);
    file.SetComment("received by trelvix-radiosim");
    const int code = file.Write(path, kEeprom);
    if (code != FileError::Ok) {
        error = path + ": " + cmcIcfFile::MessageText(code);
        return false;
    }
    return true;
}

bool markNewerData(cmcEeprom& image, std::string& error) {
    // The radio's own reading of its table, written apart from the program's so that a
    // program that looks in the wrong place is caught: descriptor 00 01 at 0x120, then
    // the entry size, the entry count and the table's address; addresses count from the
    // base address at 0x114, which lies at 0x0200.
    const std::int32_t end = std::min(image.Size(), cmcEeprom::kEepromSize);
    auto word = [&](std::int64_t a) -> std::int64_t {
        if (a < 0 || a + 2 > end) return -1;
        return image.GetByte(static_cast<std::int32_t>(a)) << 8 | image.GetByte(static_cast<std::int32_t>(a) + 1);
    };
    constexpr int kVersionRecord = 21;
    const std::int64_t base = word(0x114), size = word(0x122), count = word(0x124), table = word(0x126);
    if (word(0x120) != 0x0001 || base < 0 || size < 8 || count < 0 || table < 0) {
        error = "the memory has no valid parameter table, so no version record to mark (give --image FILE)";
        return false;
    }
    for (std::int64_t i = 0; i < std::min<std::int64_t>(count, 46); ++i) {
        const std::int64_t entry = table - base + 0x0200 + i * size;
        if (word(entry) != kVersionRecord) continue;
        const std::int64_t at = word(entry + 6) - base + 0x0200;
        if (word(entry + 6) < 0 || at < 0 || at >= end) break;
        image.SetByte(static_cast<std::int32_t>(at), 0x01);
        return true;
    }
    error = "the memory's parameter table places no version record (structure 21) in it";
    return false;
}

cmcEeprom patternImage() {
    cmcEeprom image(cmcEeprom::kEepromSize);
    std::uint32_t x = 0x2897;
    for (std::int32_t a = 0; a < image.Size(); ++a) {
        x = x * 1103515245u + 12345u;
        image.SetByte(a, static_cast<std::uint8_t>(x >> 16));
    }
    return image;
}

}  // namespace radiosim
