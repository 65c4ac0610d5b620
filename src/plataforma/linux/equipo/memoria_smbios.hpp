#pragma once
// Installed memory from the firmware's SMBIOS tables, as the kernel exposes them under
// /sys/firmware/dmi/entries: the sum of every memory device's (type 17) size.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace brevantix {

// Bytes of one type-17 structure's module; 0 when the slot is empty, the size unknown or the record short.
std::uint64_t tamano_de_modulo(std::span<const std::uint8_t> estructura);

// The sum over every "17-*/raw" entry; none when the entries (or one of them) cannot be read.
std::optional<std::uint64_t> memoria_de_smbios(const std::filesystem::path& entradas);

}  // namespace brevantix
