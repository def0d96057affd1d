#pragma once

#include <memory>
#include <string>

struct term;  // ncurses' TERMINAL

namespace leafturn::host {

// One terminal description read from terminfo, held while it is used. Loading it leaves ncurses'
// current entry as it was; each read makes this entry current only for its own length, so that
// whoever reads it never depends on which description was loaded last.
class TerminfoEntry {
 public:
  // No description: every capability is absent.
  TerminfoEntry() = default;
  // The entry of `name` ($TERM when null) for the terminal on `fd`; no description when
  // terminfo does not know it.
  static TerminfoEntry load(int fd, const char* name = nullptr);

  bool found() const { return entry_ != nullptr; }
  // Empty when the entry does not have the string.
  std::string string(const char* name) const;
  // -1 when the entry does not have the number.
  int number(const char* name) const;
  bool flag(const char* name) const;

 private:
  struct Release {
    void operator()(term* entry) const;
  };

  std::unique_ptr<term, Release> entry_;
};

}  // namespace leafturn::host
