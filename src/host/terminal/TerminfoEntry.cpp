#include "host/terminal/TerminfoEntry.h"

// curses.h and term.h define many lower-case macros; they come last so that they cannot rename
// anything above, and without curses' function macros.
#define NCURSES_NOMACROS
#include <curses.h>
#include <term.h>

namespace leafturn::host {

namespace {

// Makes `entry` ncurses' current description until the end of the scope.
class Current {
 public:
  explicit Current(TERMINAL* entry) : previous_(set_curterm(entry)) {}
  ~Current() { set_curterm(previous_); }
  Current(const Current&) = delete;
  Current& operator=(const Current&) = delete;

 private:
  TERMINAL* previous_;
};

}  // namespace

void TerminfoEntry::Release::operator()(term* entry) const {
  del_curterm(entry);
}

TerminfoEntry TerminfoEntry::load(int fd, const char* name) {
  TERMINAL* const previous = cur_term;
  TerminfoEntry loaded;
  int status = 0;
  // setupterm makes the new description current; it fails without changing anything.
  if (setupterm(name, fd, &status) == OK) loaded.entry_.reset(set_curterm(previous));
  return loaded;
}

std::string TerminfoEntry::string(const char* name) const {
  if (!found()) return {};
  const Current current(entry_.get());
  const char* value = tigetstr(name);
  // (char*)-1 is tigetstr's answer for a name that is not a string capability.
  if (value == nullptr ||
      value == reinterpret_cast<const char*>(-1)) {  // NOLINT(performance-no-int-to-ptr)
    return {};
  }
  return value;
}

int TerminfoEntry::number(const char* name) const {
  if (!found()) return -1;
  const Current current(entry_.get());
  const int value = tigetnum(name);
  return value < 0 ? -1 : value;
}

bool TerminfoEntry::flag(const char* name) const {
  if (!found()) return false;
  const Current current(entry_.get());
  return tigetflag(name) > 0;
}

}  // namespace leafturn::host
