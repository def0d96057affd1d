#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "devices/PrinterCondition.h"

namespace leafturn {

// What a write to the printer device did: how many bytes, from the first, the device took, and
// when it stopped short, the condition for the first byte it did not take. A write that stopped
// short with no condition found the device full for now: the rest goes once waitForRoom says so.
struct PrinterWrite {
  std::size_t accepted = 0;
  std::optional<PrinterCondition> condition;
  // With the condition: the device dropped the whole job in progress (a spooler cancels a job it
  // cannot finish), so nothing written since the last job boundary will print.
  bool jobDropped = false;
};

// A job handed over earlier that the printer did not print, and how many jobs were handed over
// after it.
struct LostJob {
  PrinterCondition condition = PrinterCondition::WriteFault;
  int handedOverAfter = 0;
};

// How the bytes of a run read as characters: code page 437, one byte a character, or UTF-8.
enum class TextEncoding { Cp437, Utf8 };

// The printer of the first parallel port, as the machine offers it.
class PrinterDevice {
 public:
  virtual ~PrinterDevice() = default;

  // Opens the device for unchanged writing; false when it cannot be opened or no printer is there.
  virtual bool open() = 0;
  // Whether the open device lays out its own pages, so that a printed line of UTF-8 counts its
  // columns by characters; a device that gets the bytes as they are counts every byte.
  virtual bool countsCharacters() const = 0;
  // The columns a character takes on a line of a device that counts characters: 1, 2 for an
  // East Asian wide one, 0 for one that combines with the character before it.
  virtual int columnsOf(char32_t character) const = 0;
  // Transfers the bytes in order; stops at the first byte that cannot be transferred. The
  // encoding says how the run's text reads as characters (a device that prints the bytes as they
  // are ignores it).
  virtual PrinterWrite write(std::span<const std::uint8_t> bytes, TextEncoding encoding) = 0;
  // After a write that found the device full: blocks until it takes bytes again, or has waited
  // for longer than a printer may take nothing, so that the next write reports it (true); or
  // until something else asks to be looked at first, a key typed or a signal (false: look, then
  // wait again). A device that never keeps a write waiting is always ready.
  virtual bool waitForRoom() { return true; }
  // The next form feed the device gets ends a page of the program, given right before the bytes
  // that hold it: a device that lays out its own pages ejects its sheet there alone, so that a
  // form feed of the text itself keeps the page on its sheet side (a device that prints the
  // bytes as they are ignores it).
  virtual void markPageEnd() = 0;
  // The name of the jobs that begin from now on, given while the device is open (a spooler
  // shows it; a port device ignores it).
  virtual void nameJobs(std::string_view title) = 0;
  // A job boundary: what was written so far is handed to the printer as one job (a spooler
  // needs this; a port device ignores it). Gives the condition when the printer refused the job.
  virtual std::optional<PrinterCondition> endJob() = 0;
  // Looks again at the last `count` jobs handed over that the printer was not done with: the first
  // of them it has lost since (aborted, cancelled by anyone else, stopped or held). The jobs
  // handed over after a lost one are cancelled with it, so that nothing prints out of its order,
  // and none of them is watched any more; a job still waiting or printing stays watched, jobs
  // handed over before the last `count` are left to the printer. A device that hands its bytes
  // straight to the printer loses no job.
  virtual std::optional<LostJob> lostJob(int /*count*/) { return std::nullopt; }
  // Abandons the job in progress, so that nothing of it is printed (a port device, which has
  // already sent every byte, ignores it).
  virtual void cancelJob() = 0;
  virtual void close() = 0;
};

}  // namespace leafturn
