#include "host/pages/Flate.h"

#include <zlib.h>

#include <algorithm>

namespace leafturn::host {

struct Flate::States {
  z_stream deflater{};
  z_stream inflater{};
  bool deflaterMade = false;
  bool inflaterMade = false;
};

namespace {

Bytef* bytes(std::string_view data) {
  // zlib's input pointer is not const before 1.2.9's ZLIB_CONST; it only reads through it.
  return reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
}

}  // namespace

Flate::Flate() : states_(std::make_unique<States>()) {}

Flate::~Flate() {
  if (states_->deflaterMade) deflateEnd(&states_->deflater);
  if (states_->inflaterMade) inflateEnd(&states_->inflater);
}

std::optional<std::string> Flate::deflated(std::span<const std::string_view> data) {
  z_stream& z = states_->deflater;
  if (!states_->deflaterMade) {
    if (deflateInit(&z, Z_DEFAULT_COMPRESSION) != Z_OK) return std::nullopt;
    states_->deflaterMade = true;
  } else {
    deflateReset(&z);
  }
  std::size_t total = 0;
  for (const std::string_view piece : data) total += piece.size();
  // Room for what content usually deflates to, grown when it needs more, rather than
  // deflateBound's, which is more than the whole input.
  std::string out(total / 4 + 1024, '\0');
  for (std::size_t piece = 0; piece <= data.size(); ++piece) {
    const bool last = piece == data.size();
    z.next_in = last ? Z_NULL : bytes(data[piece]);
    z.avail_in = last ? 0 : static_cast<uInt>(data[piece].size());
    for (;;) {
      if (z.total_out == out.size()) out.resize(2 * out.size());
      z.next_out = reinterpret_cast<Bytef*>(out.data() + z.total_out);
      z.avail_out = static_cast<uInt>(out.size() - z.total_out);
      const int status = deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
      if (status == Z_STREAM_END) {
        out.resize(z.total_out);
        return out;
      }
      if (status != Z_OK && status != Z_BUF_ERROR) return std::nullopt;
      if (!last && z.avail_in == 0) break;
    }
  }
  return std::nullopt;
}

bool Flate::inflate(std::string_view stream, std::string& data, std::size_t limit) {
  z_stream& z = states_->inflater;
  if (!states_->inflaterMade) {
    if (inflateInit(&z) != Z_OK) return false;
    states_->inflaterMade = true;
  } else {
    inflateReset(&z);
  }
  data.resize(std::max<std::size_t>(4 * stream.size(), 1024));
  z.next_in = bytes(stream);
  z.avail_in = static_cast<uInt>(stream.size());
  for (;;) {
    z.next_out = reinterpret_cast<Bytef*>(data.data() + z.total_out);
    z.avail_out = static_cast<uInt>(data.size() - z.total_out);
    const int status = ::inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) break;
    if (status != Z_OK && status != Z_BUF_ERROR) return false;
    if (z.avail_out != 0) return false;  // the input ended before the stream did
    if (data.size() >= limit) return false;
    data.resize(std::min(2 * data.size(), limit));
  }
  data.resize(z.total_out);
  return z.avail_in == 0;
}

}  // namespace leafturn::host
