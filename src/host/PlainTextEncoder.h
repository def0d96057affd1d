#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace leafturn::host {

// Turns the bytes the printer channel sends into the UTF-8 text document a rendering queue's
// text filter reads. Each printed line (the bytes between two CR LF line ends) that is valid
// UTF-8 passes unchanged; any other line is code page 437 throughout, each byte of 128 and above
// going as its UTF-8 form. A UTF-8 character cut by the channel's automatic break counts for its
// first line and goes out whole, before the break's CR LF. The line end after the job's last
// form feed is left out: the filter would make an empty page of it.
class PlainTextEncoder {
 public:
  // Appends to `out` the text of `bytes` that can be decided now; keeps the rest.
  void add(std::string_view bytes, std::string& out);
  // The end of the job: appends everything still kept and starts afresh.
  void finish(std::string& out);
  // Forgets everything kept, for a job that is abandoned.
  void reset();

 private:
  // False when the line ending at `lineEnd` must wait for more bytes.
  bool emitLine(std::size_t lineEnd, bool atJobEnd, std::string& out);
  void emitText(std::string_view line, std::string& out);

  std::string pending_;       // bytes not yet decided: a line without its line end, at most
  bool heldLineEnd_ = false;  // the CR LF after a line ending in a form feed, not yet sent
};

}  // namespace leafturn::host
