#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <list>
#include <mutex>
#include <optional>
#include <span>
#include <thread>

#include "devices/HostResult.h"

namespace leafturn::host {

// Reads of files on a disk made by a thread of its own before they are asked for, so that the
// kernel's copy of a file's next loads runs while the reader works on the load it has. The
// reads of one file are made in the order they were begun, each one where the one before ended,
// and each is taken, in that order, by the read it stands for: the bytes and faults a reader
// sees are those of reading one load after another, only earlier. The thread is started at the
// first read begun and takes no signal: those stay with the program's own thread.
class ReadAhead {
 public:
  static constexpr const char* kThreadName = "leafturn-read";

  ReadAhead() = default;
  ~ReadAhead();  // makes the reads begun, then ends the thread
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  // Begins a read of up to buffer.size() bytes of `fd` into `buffer`, which is left alone by
  // everyone else until the read is taken or dropped.
  void begin(int fd, std::span<std::uint8_t> buffer);
  // The outcome of the earliest read of `fd` not yet taken, once it is made, its bytes copied
  // into `buffer` when they were read into another; nothing when no read of `fd` is left.
  std::optional<HostResult<std::size_t>> take(int fd, std::span<std::uint8_t> buffer);
  // Forgets the reads of `fd`, waiting for one under way, before `fd` is closed: the reads not
  // yet made are not made.
  void drop(int fd);

 private:
  struct Request {
    Request(int file, std::span<std::uint8_t> into) : fd(file), buffer(into) {}

    int fd;
    std::span<std::uint8_t> buffer;
    std::atomic<bool> made = false;
    HostResult<std::size_t> outcome{};
  };

  static constexpr std::chrono::microseconds kLookBeforeSleeping{50};
  static constexpr std::size_t kReadsPerWake = 4;

  void awaitMade(const Request& request, std::unique_lock<std::mutex>& lock);
  std::list<Request>::iterator earliest(int fd);
  std::list<Request>::iterator forget(std::list<Request>::iterator request);
  void startThread();
  void work();
  void makeNext(std::unique_lock<std::mutex>& lock);

  std::mutex mutex_;
  std::condition_variable begun_;
  std::condition_variable made_;
  std::list<Request> requests_;                          // in the order begun
  std::list<Request>::iterator next_ = requests_.end();  // the first not yet made
  std::size_t waiting_ = 0;                              // reads begun and not yet made
  bool making_ = false;                                  // the thread is making next_
  bool ending_ = false;
  bool threadless_ = false;  // no thread could be started: each read is made as it is begun
  std::thread thread_;
};

}  // namespace leafturn::host
