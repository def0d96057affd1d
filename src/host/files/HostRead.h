#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <span>

#include "devices/HostResult.h"

namespace leafturn::host {

// A read that a signal does not cut short.
ssize_t readRetrying(int fd, void* data, std::size_t size);

// One read of a disk file. A file that vanished under an open descriptor reads as refused.
HostResult<std::size_t> readDiskFile(int fd, std::span<std::uint8_t> buffer);

}  // namespace leafturn::host
