#include "host/files/ReadAhead.h"

#include <pthread.h>

#include <algorithm>
#include <csignal>
#include <cstring>
#include <system_error>

#include "host/files/HostRead.h"

namespace leafturn::host {

namespace {

// A moment of a busy wait, which leaves the core to a sibling hardware thread.
void pauseBriefly() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

ReadAhead::~ReadAhead() {
  {
    std::lock_guard lock(mutex_);
    ending_ = true;
  }
  begun_.notify_one();
  if (thread_.joinable()) thread_.join();
}

void ReadAhead::begin(int fd, std::span<std::uint8_t> buffer) {
  if (!thread_.joinable() && !threadless_) startThread();
  std::unique_lock lock(mutex_);
  const auto added = requests_.emplace(requests_.end(), fd, buffer);
  if (next_ == requests_.end()) next_ = added;
  ++waiting_;
  if (threadless_) {
    makeNext(lock);
    return;
  }
  // The thread is woken for a few reads at a time, not for each: a wake costs more than a read.
  if (waiting_ < kReadsPerWake) return;
  lock.unlock();
  begun_.notify_one();
}

// The thread is made with every signal blocked, which it keeps.
void ReadAhead::startThread() {
  sigset_t all;
  sigset_t previous;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &previous);
  try {
    thread_ = std::thread(&ReadAhead::work, this);
  } catch (const std::system_error&) {
    threadless_ = true;
  }
  pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

std::optional<HostResult<std::size_t>> ReadAhead::take(int fd, std::span<std::uint8_t> buffer) {
  std::unique_lock lock(mutex_);
  const auto request = earliest(fd);
  if (request == requests_.end()) return std::nullopt;
  if (!request->made) {
    begun_.notify_one();
    awaitMade(*request, lock);
  }
  HostResult<std::size_t> outcome = request->outcome;
  if (request->buffer.data() != buffer.data()) {
    outcome.value = std::min(outcome.value, buffer.size());
    std::memcpy(buffer.data(), request->buffer.data(), outcome.value);
  }
  requests_.erase(request);
  return outcome;
}

// The reads not yet started are forgotten unmade; only one under way is waited for.
void ReadAhead::drop(int fd) {
  std::unique_lock lock(mutex_);
  std::optional<std::list<Request>::iterator> underWay;
  for (auto request = requests_.begin(); request != requests_.end();) {
    if (request->fd != fd) {
      ++request;
    } else if (making_ && request == next_) {
      underWay = request++;
    } else {
      request = forget(request);
    }
  }
  if (!underWay) return;
  made_.wait(lock, [&] { return (*underWay)->made.load(); });
  requests_.erase(*underWay);
}

// Erases a request, made or not, and gives the one after it.
std::list<ReadAhead::Request>::iterator ReadAhead::forget(std::list<Request>::iterator request) {
  if (!request->made) --waiting_;
  if (request == next_) ++next_;
  return requests_.erase(request);
}

// A load is read in tens of microseconds, less than a sleeping thread may take to be woken, on a
// virtual machine above all: the caller looks for the read for a while before it sleeps. Only
// take and drop erase a request, on the caller's thread, so this one stays while the lock is
// let go.
void ReadAhead::awaitMade(const Request& request, std::unique_lock<std::mutex>& lock) {
  lock.unlock();
  const auto until = std::chrono::steady_clock::now() + kLookBeforeSleeping;
  while (!request.made.load(std::memory_order_acquire)) {
    for (int look = 0; look < 64 && !request.made.load(std::memory_order_acquire); ++look) {
      pauseBriefly();
    }
    if (std::chrono::steady_clock::now() > until) break;
  }
  lock.lock();
  made_.wait(lock, [&] { return request.made.load(); });
}

std::list<ReadAhead::Request>::iterator ReadAhead::earliest(int fd) {
  return std::find_if(requests_.begin(), requests_.end(),
                      [fd](const Request& request) { return request.fd == fd; });
}

// Makes the reads in the order begun; the one under way is read without the lock, and no one
// but this thread touches its buffer or erases it until it is made.
void ReadAhead::work() {
  pthread_setname_np(pthread_self(), kThreadName);  // as ps and top show it
  std::unique_lock lock(mutex_);
  while (true) {
    begun_.wait(lock, [this] { return ending_ || next_ != requests_.end(); });
    if (next_ == requests_.end()) return;
    makeNext(lock);
    made_.notify_all();
  }
}

// Makes the first read not yet made; `lock` is let go while the read is made.
void ReadAhead::makeNext(std::unique_lock<std::mutex>& lock) {
  Request& request = *next_;
  making_ = true;
  lock.unlock();
  const HostResult<std::size_t> outcome = readDiskFile(request.fd, request.buffer);
  lock.lock();
  making_ = false;
  request.outcome = outcome;
  request.made = true;
  ++next_;
  --waiting_;
}

}  // namespace leafturn::host
