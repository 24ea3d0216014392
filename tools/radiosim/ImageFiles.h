#pragma once
// The radio's memory from and to data files (the program's own file format).

#include "image/cmcEeprom.h"

#include <cstdint>
#include <string>

namespace radiosim {

// Reads the EEPROM part (0x0000..0xFF7F) of a data file into `image` and reports the
// file's codes. Returns false with `error` set when the file cannot be used.
bool loadImage(const std::string& path, cmcEeprom& image, std::uint16_t& modelCode, std::uint16_t& extraCode,
               std::string& error);
// Writes the EEPROM part of `image` as a data file with the radio's codes.
bool saveImage(const std::string& path, const cmcEeprom& image, std::uint16_t modelCode, std::uint16_t extraCode,
               std::string& error);
// The memory of a radio that was given no file: every byte different from its neighbours.
cmcEeprom patternImage();
// Marks the memory as holding data of a newer program: sets the first byte of the version
// record (structure 21), found through the memory's own parameter table. Returns false
// with `error` set when the table is not valid or places no such record in the memory.
bool markNewerData(cmcEeprom& image, std::string& error);

}  // namespace radiosim
