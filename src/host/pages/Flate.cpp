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

bool Flate::beginDeflate() {
  if (!states_->inflaterMade) states_->inflaterMade = inflateInit(&states_->inflater) == Z_OK;
  z_stream& z = states_->deflater;
  if (states_->deflaterMade) return states_->inflaterMade && deflateReset(&z) == Z_OK;
  states_->deflaterMade = deflateInit(&z, Z_DEFAULT_COMPRESSION) == Z_OK;
  return states_->deflaterMade && states_->inflaterMade;
}

namespace {

// Deflates until zlib has taken all input (or, finishing, written the stream's end), the output
// grown as it needs.
void runDeflate(z_stream& z, int flush, std::string& out) {
  const std::size_t start = out.size();
  const uLong before = z.total_out;
  for (;;) {
    const std::size_t written = start + (z.total_out - before);
    if (written == out.size()) out.resize(std::max<std::size_t>(2 * out.size(), 4096));
    z.next_out = reinterpret_cast<Bytef*>(out.data() + written);
    z.avail_out = static_cast<uInt>(out.size() - written);
    const int status = deflate(&z, flush);
    const bool done =
        flush == Z_FINISH ? status == Z_STREAM_END : z.avail_in == 0 && z.avail_out != 0;
    if (done || (status != Z_OK && status != Z_BUF_ERROR)) break;
  }
  out.resize(start + (z.total_out - before));
}

}  // namespace

void Flate::deflateMore(std::string_view data, std::string& out) {
  z_stream& z = states_->deflater;
  z.next_in = bytes(data);
  z.avail_in = static_cast<uInt>(data.size());
  runDeflate(z, Z_NO_FLUSH, out);
}

void Flate::endDeflate(std::string& out) {
  z_stream& z = states_->deflater;
  z.next_in = Z_NULL;
  z.avail_in = 0;
  runDeflate(z, Z_FINISH, out);
}

std::optional<std::string> Flate::deflated(std::span<const std::string_view> data) {
  if (!beginDeflate()) return std::nullopt;
  std::size_t total = 0;
  for (const std::string_view piece : data) total += piece.size();
  // Room for what content usually deflates to, grown when it needs more, rather than
  // deflateBound's, which is more than the whole input.
  std::string out;
  out.reserve(total / 4 + 1024);
  for (const std::string_view piece : data) deflateMore(piece, out);
  endDeflate(out);
  return out;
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
