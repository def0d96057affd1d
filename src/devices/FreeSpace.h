#pragma once

#include <cstdint>

namespace leafturn {

// The free space of a drive as the host reports it.
struct FreeSpace {
  std::uint64_t availableUnits = 0;
  std::uint64_t sectorsPerUnit = 0;
  std::uint64_t bytesPerSector = 0;

  // In 64 bits: today's disks hold far more than a 32-bit count.
  std::uint64_t bytes() const { return availableUnits * sectorsPerUnit * bytesPerSector; }
};

}  // namespace leafturn
