/*
 * Reads from an open descriptor, repeating a read that a signal interrupted. A short count is
 * passed on as it is, and zero means the end of the file.
 */
#include "host/files/HostRead.h"

#include <unistd.h>

#include <cerrno>

#include "host/files/HostPath.h"

namespace leafturn::host {

ssize_t readRetrying(int fd, void* data, std::size_t size) {
  ssize_t got;
  do got = ::read(fd, data, size);
  while (got < 0 && errno == EINTR);
  return got;
}

HostResult<std::size_t> readDiskFile(int fd, std::span<std::uint8_t> buffer) {
  const ssize_t got = readRetrying(fd, buffer.data(), buffer.size());
  if (got >= 0) return {static_cast<std::size_t>(got), std::nullopt};
  const HostError error = hostErrorOf(errno);
  // NotFound is hostErrorOf's answer for unlisted errors too, and makes no sense for a file
  // already open.
  return HostResult<std::size_t>::failed(error == HostError::NotFound ? HostError::AccessRefused
                                                                      : error);
}

}  // namespace leafturn::host
