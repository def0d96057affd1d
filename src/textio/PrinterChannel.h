#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "devices/PrinterDevice.h"
#include "textio/HeldBytes.h"
#include "textio/OutputChannel.h"
#include "textio/PlainLines.h"

namespace leafturn {

// The output stream to the printer: its own column, CR LF line ends, the automatic break after
// 80 columns, each text handed to the device as one run of bytes (or, while holding, a pass's
// held texts in one run per encoding), and the device's conditions
// raised as faults. A column is a printable byte; on a device that lays out its own pages, a
// text that is valid UTF-8 counts its characters instead, by the columns each takes there, so
// that the break comes after the 80th and never inside a character.
class PrinterChannel final : public OutputChannel {
 public:
  explicit PrinterChannel(PrinterDevice& device);

  int column() const override;
  int width() const override;
  void endLine() override;
  void writeChar(std::uint8_t byte) override;
  void writeText(std::string_view text) override;

  // The same as printItem(text, LineEnd), quicker for a short line of printable bytes.
  void printLine(std::string_view text);

  // The form-feed line that ends a page or a pass: the bytes of printItem("\f", LineEnd). A
  // device that lays out its own pages learns, right before they reach it, that this form feed
  // ends a page, so that the form feeds of the text keep its sheet; its bytes then begin a run.
  void printPageEnd();

  // Plain lines appended as they stand, a CR put before each LF that ends a line alone, when
  // that is how they go out line by line: from column 0 on a device that counts bytes, none
  // reaching the last column. False, with nothing sent, when they would not.
  bool printPlain(const PlainLines& lines);

  // Holding: from hold on, texts are encoded into the send buffer as they come and reach the
  // device only at send, in as few runs as their encodings allow, so that a pass hands a whole
  // load of lines over at once. The column moves on as they are held. When a send is cut by a
  // fault, `cut` learns the offset (in the bytes held since the last send) of the first byte the
  // device did not take before the fault is raised; the held bytes are dropped and holding ends.
  void hold(std::function<void(std::size_t firstNotTaken)> cut);
  std::size_t heldBytes() const { return held_.size(); }
  void send();
  // Sends what is held and ends holding.
  void release();

  // What is looked at while the device keeps a write waiting, before each wait and each time the
  // wait gives way (a key typed, a signal), and after a look at the jobs that found one lost: it
  // may throw to leave the write or the look.
  void watchDeviceWrites(std::function<void()> watch) { writeWatch_ = std::move(watch); }
  // Told, before a write fault is raised, that the device dropped the whole job in progress.
  void watchDroppedJobs(std::function<void()> dropped) { droppedJob_ = std::move(dropped); }

  // The name of the jobs from now on (bytes of the program's own text), kept across opens.
  void nameJobs(std::string_view title);

  // A job boundary (every wait for a key); nothing happens while the device is not open. A job
  // the printer refused is raised as a fault.
  void endJob();
  // Looks again at the last `count` jobs handed over (nothing happens while the device is not
  // open). A job the printer lost since is raised as a fault; first `lost` learns how many jobs
  // were handed over after it (they are cancelled).
  void watchJobs(int count, const std::function<void(int handedOverAfter)>& lost);
  // Abandons the job in progress: nothing of it is printed where the device can still hold it.
  void cancelJob();
  // Closes the device if it was opened; sends nothing.
  void close();

 private:
  // The bytes held from `offset` on share one encoding and begin at `column`; a page end's run
  // begins with its form feed.
  struct Run {
    std::size_t offset;
    TextEncoding encoding;
    int column;
    bool pageEnd = false;
  };

  void openIfClosed();
  void appendEndingInCrLf(const PlainLines& lines);
  void startRun(TextEncoding encoding);
  void sendRun(const Run& run, std::size_t end);
  PrinterWrite writeWhole(std::span<const std::uint8_t> bytes, TextEncoding encoding);
  void dropHeld();
  std::size_t sentUnit(std::string_view out, TextEncoding encoding, int& column) const;
  int columnWithin(const Run& run, std::size_t accepted) const;
  static int encode(std::uint8_t byte, int column, HeldBytes& out);
  static int encodeBytes(std::string_view text, int column, HeldBytes& out);
  int encodeCharacters(std::string_view text, int column, HeldBytes& out) const;
  std::size_t encodeCharacter(std::string_view text, int& column, HeldBytes& out) const;
  std::size_t takeCharacter(std::string_view text, int& column) const;
  int columnsAt(std::string_view text) const;
  TextEncoding encodingOf(std::string_view text) const;

  static constexpr int kWidth = 80;

  PrinterDevice& device_;
  int column_ = 0;
  bool isOpen_ = false;
  bool countsCharacters_ = false;  // the open device counts characters
  std::string title_;
  bool holding_ = false;
  std::function<void(std::size_t)> cut_;
  std::function<void()> writeWatch_;
  std::function<void()> droppedJob_;
  HeldBytes held_;         // the bytes not yet sent
  std::vector<Run> runs_;  // of held_
};

}  // namespace leafturn
