#include "host/terminal/KeySequences.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace leafturn::host {

namespace {

using enum ExtendedKey;

const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

Key ext(ExtendedKey key) {
  return Key::extendedKey(key);
}

ExtendedKey withCtrl(ExtendedKey base) {
  switch (base) {
    case Left:
      return CtrlLeft;
    case Right:
      return CtrlRight;
    case Home:
      return CtrlHome;
    case End:
      return CtrlEnd;
    case PageUp:
      return CtrlPageUp;
    case PageDown:
      return CtrlPageDown;
    default:
      return Other;
  }
}

// The xterm modifier parameter is 1 plus the bits Shift 1, Alt 2, Ctrl 4, Meta 8. Shift leaves a
// key as it is, as on the PC keyboard; Ctrl makes the Ctrl form; Alt or Meta make a key the
// table does not know.
Key modified(ExtendedKey base, int parameter) {
  constexpr int kAltBit = 2;
  constexpr int kCtrlBit = 4;
  constexpr int kMetaBit = 8;
  const int bits = parameter - 1;
  if (bits & (kAltBit | kMetaBit)) return ext(Other);
  if (bits & kCtrlBit) return ext(withCtrl(base));
  return ext(base);
}

constexpr int kShift = 2;
constexpr int kCtrl = 5;
constexpr int kCtrlShift = 6;
constexpr int kFirstModifier = 2;
constexpr int kLastModifier = 16;

// Keys of the CSI n ~ form, with the rxvt variants CSI n ^ (Ctrl), n $ (Shift), n @ (both).
void addTildeKey(KeySequences& table, const std::string& number, ExtendedKey base, bool function) {
  const auto keyFor = [&](int parameter) {
    return function ? ext(ModifiedFunction) : modified(base, parameter);
  };
  table.add(kCsi + number + "~", ext(base));
  for (int m = kFirstModifier; m <= kLastModifier; ++m) {
    table.add(kCsi + number + ";" + std::to_string(m) + "~", keyFor(m));
  }
  table.add(kCsi + number + "^", keyFor(kCtrl));
  table.add(kCsi + number + "$", keyFor(kShift));
  table.add(kCsi + number + "@", keyFor(kCtrlShift));
}

// Keys of the CSI X / SS3 X form, with the modifiers as CSI 1 ; m X and SS3 m X.
void addLetterKey(KeySequences& table, char letter, ExtendedKey base, bool function) {
  const auto keyFor = [&](int parameter) {
    return function ? ext(ModifiedFunction) : modified(base, parameter);
  };
  if (!function) table.add(kCsi + letter, ext(base));
  table.add(kSs3 + letter, ext(base));
  for (int m = kFirstModifier; m <= kLastModifier; ++m) {
    table.add(kCsi + "1;" + std::to_string(m) + letter, keyFor(m));
    table.add(kSs3 + std::to_string(m) + letter, keyFor(m));
  }
}

void addCursorKeys(KeySequences& table) {
  constexpr std::array<std::pair<char, ExtendedKey>, 6> kLetters = {
      {{'A', Up}, {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home}, {'F', End}}};
  for (auto [letter, key] : kLetters) addLetterKey(table, letter, key, false);

  constexpr std::array<std::pair<const char*, ExtendedKey>, 8> kNumbers = {{{"1", Home},
                                                                            {"2", Insert},
                                                                            {"3", Delete},
                                                                            {"4", End},
                                                                            {"5", PageUp},
                                                                            {"6", PageDown},
                                                                            {"7", Home},
                                                                            {"8", End}}};
  for (auto [number, key] : kNumbers) addTildeKey(table, number, key, false);

  // rxvt: Shift with an arrow as CSI a..d, Ctrl with an arrow as SS3 a..d.
  constexpr std::array<std::pair<char, ExtendedKey>, 4> kRxvt = {
      {{'a', Up}, {'b', Down}, {'c', Right}, {'d', Left}}};
  for (auto [letter, key] : kRxvt) {
    table.add(kCsi + letter, ext(key));
    table.add(kSs3 + letter, modified(key, kCtrl));
  }
  table.add(kCsi + "Z", ext(ShiftTab));
}

void addFunctionKeys(KeySequences& table) {
  for (char letter : {'P', 'Q', 'R', 'S'}) addLetterKey(table, letter, FunctionKey, true);
  for (const char* number :
       {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21", "23", "24"}) {
    addTildeKey(table, number, FunctionKey, true);
  }
  // The Linux console's F1 to F5.
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) {
    table.add(kCsi + "[" + letter, ext(FunctionKey));
  }
}

// The numeric keypad in keypad (application) mode sends SS3 forms for its characters.
void addKeypad(KeySequences& table) {
  table.add(kSs3 + "M", Key::character('\r'));
  const std::string_view symbols = "*+,-./";
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    table.add(kSs3 + static_cast<char>('j' + i), Key::character(symbols[i]));
  }
  for (char digit = '0'; digit <= '9'; ++digit) {
    table.add(kSs3 + static_cast<char>('p' + (digit - '0')), Key::character(digit));
  }
  table.add(kSs3 + "X", Key::character('='));
}

struct Capability {
  const char* name;
  Key key;
};

const std::array<Capability, 30> kCapabilities = {{
    {"kcub1", ext(Left)},       {"kcuf1", ext(Right)},        {"kcuu1", ext(Up)},
    {"kcud1", ext(Down)},       {"khome", ext(Home)},         {"kend", ext(End)},
    {"kich1", ext(Insert)},     {"kdch1", ext(Delete)},       {"kpp", ext(PageUp)},
    {"knp", ext(PageDown)},     {"kcbt", ext(ShiftTab)},      {"kent", Key::character('\r')},
    {"kLFT", ext(Left)},        {"kRIT", ext(Right)},         {"kHOM", ext(Home)},
    {"kEND", ext(End)},         {"kIC", ext(Insert)},         {"kDC", ext(Delete)},
    {"kPRV", ext(PageUp)},      {"kNXT", ext(PageDown)},      {"kLFT5", ext(CtrlLeft)},
    {"kRIT5", ext(CtrlRight)},  {"kHOM5", ext(CtrlHome)},     {"kEND5", ext(CtrlEnd)},
    {"kPRV5", ext(CtrlPageUp)}, {"kNXT5", ext(CtrlPageDown)}, {"kUP5", ext(Other)},
    {"kDN5", ext(Other)},       {"kbeg", ext(Other)},         {"kb2", ext(Other)},
}};

constexpr int kFunctionKeys = 12;
constexpr int kLastTerminfoFunctionKey = 63;  // kf13 and up are F1 to F12 with modifiers

}  // namespace

KeySequences KeySequences::builtIn() {
  KeySequences table;
  addCursorKeys(table);
  addFunctionKeys(table);
  addKeypad(table);
  return table;
}

KeySequences KeySequences::forTerminfo(const TerminfoEntry& entry) {
  KeySequences table = builtIn();
  table.addTerminfo(entry);
  return table;
}

// An absent key is empty, and add() keeps no sequence that short.
void KeySequences::addTerminfo(const TerminfoEntry& entry) {
  for (const Capability& capability : kCapabilities)
    add(entry.string(capability.name), capability.key);
  for (int n = 1; n <= kLastTerminfoFunctionKey; ++n) {
    const Key key = ext(n <= kFunctionKeys ? FunctionKey : ModifiedFunction);
    add(entry.string(("kf" + std::to_string(n)).c_str()), key);
  }
}

void KeySequences::add(std::string_view bytes, Key key) {
  if (bytes.size() < 2 || bytes.front() != '\x1b') return;
  entries_.insert_or_assign(std::string(bytes), key);
  if (bytes.size() > longest_) longest_ = bytes.size();
}

KeySequences::Lookup KeySequences::match(std::string_view bytes, bool complete) const {
  if (!complete) {
    const auto next = entries_.upper_bound(bytes);
    if (next != entries_.end() && next->first.starts_with(bytes)) return {Match::Partial, {}, 0};
  }
  for (std::size_t length = std::min(bytes.size(), longest_); length >= 2; --length) {
    const auto found = entries_.find(bytes.substr(0, length));
    if (found != entries_.end()) return {Match::Found, found->second, length};
  }
  return {};
}

}  // namespace leafturn::host
