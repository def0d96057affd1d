// Feeds the key decoder a stream of known key sequences mixed with arbitrary bytes, cut into
// reads of varying size, and checks that every byte is taken exactly once, that every known
// sequence comes out as its own key from its own first byte (no key begins inside a sequence),
// and that the cut into reads changes nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/terminal/KeyDecoder.h"
#include "host/terminal/KeySequences.h"

namespace {

using leafturn::Key;
using leafturn::host::KeyDecoder;
using leafturn::host::KeySequences;

constexpr std::size_t kLongestStream = 4096;

struct Placed {
  std::size_t offset;
  std::size_t length;
  Key key;
};

struct Decoded {
  std::size_t offset;
  std::size_t length;
  Key key;
  bool operator==(const Decoded& other) const {
    return offset == other.offset && length == other.length && key == other.key;
  }
};

void check(bool condition) {
  if (!condition) std::abort();
}

const std::vector<std::pair<std::string, Key>>& knownSequences() {
  static const std::vector<std::pair<std::string, Key>> list = [] {
    const KeySequences table = KeySequences::builtIn();
    return std::vector<std::pair<std::string, Key>>(table.entries().begin(), table.entries().end());
  }();
  return list;
}

// A byte below 0x80 places a known sequence; one above places the next 1 to 16 bytes as they are.
std::string buildStream(const std::uint8_t* data, std::size_t size, std::vector<Placed>& placed) {
  const auto& known = knownSequences();
  std::string stream;
  std::size_t i = 0;
  while (i < size && stream.size() < kLongestStream) {
    const std::uint8_t token = data[i++];
    if (token < 0x80) {
      const std::size_t index = (token | (i < size ? data[i++] << 7 : 0)) % known.size();
      placed.push_back({stream.size(), known[index].first.size(), known[index].second});
      stream += known[index].first;
    } else {
      const std::size_t run = std::min<std::size_t>((token & 0x0F) + 1, size - i);
      stream.append(reinterpret_cast<const char*>(data + i), run);
      i += run;
    }
  }
  return stream;
}

// Decodes as the terminal keyboard does: bytes arrive in reads of `cuts` sizes (cycled), a
// partial key waits for the next read, and after the last read nothing more comes.
std::vector<Decoded> decodeInReads(const KeyDecoder& decoder, std::string_view stream,
                                   std::uint8_t cutSeed) {
  std::vector<Decoded> keys;
  std::string pending;
  std::size_t arrived = 0;
  std::size_t taken = 0;
  std::uint32_t state = cutSeed | 1u;
  const auto nextRead = [&] {
    state = state * 1103515245u + 12345u;
    const std::size_t length = cutSeed == 0 ? stream.size() : 1 + (state >> 16) % 8;
    const std::size_t count = std::min(length, stream.size() - arrived);
    pending.append(stream.substr(arrived, count));
    arrived += count;
  };
  while (taken < stream.size()) {
    if (pending.empty()) nextRead();
    KeyDecoder::Result result = decoder.decode(pending, false);
    if (result.outcome == KeyDecoder::Outcome::Partial) {
      if (arrived < stream.size()) {
        nextRead();
        continue;
      }
      result = decoder.decode(pending, true);
      check(result.outcome == KeyDecoder::Outcome::Found);
    }
    check(result.length >= 1 && result.length <= pending.size());
    keys.push_back({taken, result.length, result.key});
    taken += result.length;
    pending.erase(0, result.length);
  }
  check(taken == stream.size() && pending.empty());
  return keys;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  static const KeySequences table = KeySequences::builtIn();
  const KeyDecoder decoder(table);

  std::vector<Placed> placed;
  const std::string stream = buildStream(data + 1, size - 1, placed);
  if (stream.empty()) return 0;

  const std::vector<Decoded> inReads = decodeInReads(decoder, stream, data[0]);
  check(inReads == decodeInReads(decoder, stream, 0));

  std::size_t next = 0;
  for (const Placed& sequence : placed) {
    while (next < inReads.size() && inReads[next].offset < sequence.offset) ++next;
    check(next < inReads.size() && inReads[next].offset == sequence.offset);
    check(inReads[next].length == sequence.length && inReads[next].key == sequence.key);
  }
  return 0;
}
