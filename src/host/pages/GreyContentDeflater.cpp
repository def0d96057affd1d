#include "host/pages/GreyContentDeflater.h"

#include <algorithm>
#include <new>

#include "host/pages/GreyContent.h"

namespace leafturn::host {

void GreyContentDeflater::add(std::string_view data, Flate& flate) {
  held_.append(data);
  if (unreadable_ || held_.size() < readAt_) return;
  read(false, flate);
  // Read again once the bytes held have doubled: small pieces are read a few at a time, and a
  // stretch without an operator (a long string) is not read over and over.
  readAt_ = std::max(2 * held_.size(), kReadAfter);
}

bool GreyContentDeflater::end(Flate& flate) {
  if (!unreadable_) read(true, flate);
  if (unreadable_) return false;
  flate.endDeflate(deflated_);
  ended_ = true;
  return true;
}

std::string GreyContentDeflater::original(Flate& flate) {
  if (!ended_) flate.endDeflate(deflated_);
  ended_ = true;
  std::string grey;
  if (!flate.inflate(deflated_, grey, deflatedFrom_ + 1024)) throw std::bad_alloc();
  std::string data;
  data.reserve(grey.size() + held_.size());
  std::size_t at = 0;
  for (const Replaced& replaced : replaced_) {
    data.append(grey, at, replaced.at - at);
    data.append(replaced.text);
    at = replaced.at + 2;  // " g" or " G"
  }
  data.append(grey, at);
  data.append(held_);
  return data;
}

// What is read for good goes to zlib; a token that may go on in the bytes to come waits.
void GreyContentDeflater::read(bool whole, Flate& flate) {
  GreyReader reader(held_, whole);
  std::size_t copied = 0;
  GreyReader::Found found = reader.next();
  for (; found == GreyReader::Found::Grey; found = reader.next()) {
    deflate(std::string_view(held_).substr(copied, reader.greyBegin() - copied), flate);
    replaced_.push_back(
        {deflatedFrom_, held_.substr(reader.greyBegin(), reader.greyEnd() - reader.greyBegin())});
    deflate(reader.greyText(), flate);
    copied = reader.greyEnd();
  }
  greyOnly_ = greyOnly_ && reader.greyOnly();
  unreadable_ = found == GreyReader::Found::Unreadable;
  const std::size_t readTo = unreadable_ ? copied : whole ? held_.size() : reader.readTo();
  deflate(std::string_view(held_).substr(copied, readTo - copied), flate);
  held_.erase(0, readTo);
}

void GreyContentDeflater::deflate(std::string_view data, Flate& flate) {
  flate.deflateMore(data, deflated_);
  deflatedFrom_ += data.size();
}

}  // namespace leafturn::host
