#include "host/terminal/KeySequences.h"

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <utility>

namespace leafturn::host {

namespace {

using enum ExtendedKey;
// Where the common forms go, one sequence and its key at a time.
using Add = std::function<void(std::string_view, Key)>;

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
void addTildeKey(const Add& add, const std::string& number, ExtendedKey base, bool function) {
  const auto keyFor = [&](int parameter) {
    return function ? ext(ModifiedFunction) : modified(base, parameter);
  };
  add(kCsi + number + "~", ext(base));
  for (int m = kFirstModifier; m <= kLastModifier; ++m) {
    add(kCsi + number + ";" + std::to_string(m) + "~", keyFor(m));
  }
  add(kCsi + number + "^", keyFor(kCtrl));
  add(kCsi + number + "$", keyFor(kShift));
  add(kCsi + number + "@", keyFor(kCtrlShift));
}

// Keys of the CSI X / SS3 X form, with the modifiers as CSI 1 ; m X and SS3 m X.
void addLetterKey(const Add& add, char letter, ExtendedKey base, bool function) {
  const auto keyFor = [&](int parameter) {
    return function ? ext(ModifiedFunction) : modified(base, parameter);
  };
  if (!function) add(kCsi + letter, ext(base));
  add(kSs3 + letter, ext(base));
  for (int m = kFirstModifier; m <= kLastModifier; ++m) {
    add(kCsi + "1;" + std::to_string(m) + letter, keyFor(m));
    add(kSs3 + std::to_string(m) + letter, keyFor(m));
  }
}

void addCursorKeys(const Add& add) {
  constexpr std::array<std::pair<char, ExtendedKey>, 6> kLetters = {
      {{'A', Up}, {'B', Down}, {'C', Right}, {'D', Left}, {'H', Home}, {'F', End}}};
  for (auto [letter, key] : kLetters) addLetterKey(add, letter, key, false);

  constexpr std::array<std::pair<const char*, ExtendedKey>, 8> kNumbers = {{{"1", Home},
                                                                            {"2", Insert},
                                                                            {"3", Delete},
                                                                            {"4", End},
                                                                            {"5", PageUp},
                                                                            {"6", PageDown},
                                                                            {"7", Home},
                                                                            {"8", End}}};
  for (auto [number, key] : kNumbers) addTildeKey(add, number, key, false);

  // rxvt: Shift with an arrow as CSI a..d, Ctrl with an arrow as SS3 a..d.
  constexpr std::array<std::pair<char, ExtendedKey>, 4> kRxvt = {
      {{'a', Up}, {'b', Down}, {'c', Right}, {'d', Left}}};
  for (auto [letter, key] : kRxvt) {
    add(kCsi + letter, ext(key));
    add(kSs3 + letter, modified(key, kCtrl));
  }
  add(kCsi + "Z", ext(ShiftTab));
}

void addFunctionKeys(const Add& add) {
  for (char letter : {'P', 'Q', 'R', 'S'}) addLetterKey(add, letter, FunctionKey, true);
  for (const char* number :
       {"11", "12", "13", "14", "15", "17", "18", "19", "20", "21", "23", "24"}) {
    addTildeKey(add, number, FunctionKey, true);
  }
  // The Linux console's F1 to F5.
  for (char letter : {'A', 'B', 'C', 'D', 'E'}) {
    add(kCsi + "[" + letter, ext(FunctionKey));
  }
}

// The numeric keypad in keypad (application) mode sends SS3 forms for its characters.
void addKeypad(const Add& add) {
  add(kSs3 + "M", Key::character('\r'));
  const std::string_view symbols = "*+,-./";
  for (std::size_t i = 0; i < symbols.size(); ++i) {
    add(kSs3 + static_cast<char>('j' + i), Key::character(symbols[i]));
  }
  for (char digit = '0'; digit <= '9'; ++digit) {
    add(kSs3 + static_cast<char>('p' + (digit - '0')), Key::character(digit));
  }
  add(kSs3 + "X", Key::character('='));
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
  table.commonForms_ = true;
  return table;
}

// An absent key is empty, and put() keeps no sequence that short.
KeySequences KeySequences::forTerminfo(const TerminfoEntry& entry) {
  KeySequences table = builtIn();
  for (const Capability& capability : kCapabilities)
    table.terminalKeys_.emplace_back(entry.string(capability.name), capability.key);
  for (int n = 1; n <= kLastTerminfoFunctionKey; ++n) {
    const Key key = ext(n <= kFunctionKeys ? FunctionKey : ModifiedFunction);
    table.terminalKeys_.emplace_back(entry.string(("kf" + std::to_string(n)).c_str()), key);
  }
  return table;
}

KeySequences::Made& KeySequences::made() const {
  if (!made_) {
    Made& table = made_.emplace(Made{.entries = {}, .longest = 0});
    if (commonForms_) {
      const auto add = [&table](std::string_view bytes, Key key) { put(table, bytes, key); };
      addCursorKeys(add);
      addFunctionKeys(add);
      addKeypad(add);
    }
    for (const auto& [bytes, key] : terminalKeys_) put(table, bytes, key);
  }
  return *made_;
}

void KeySequences::put(Made& made, std::string_view bytes, Key key) {
  if (bytes.size() < 2 || bytes.front() != '\x1b') return;
  made.entries.insert_or_assign(std::string(bytes), key);
  if (bytes.size() > made.longest) made.longest = bytes.size();
}

void KeySequences::add(std::string_view bytes, Key key) {
  put(made(), bytes, key);
}

const KeySequences::Table& KeySequences::entries() const {
  return made().entries;
}

KeySequences::Lookup KeySequences::match(std::string_view bytes, bool complete) const {
  const Made& table = made();
  if (!complete) {
    const auto next = table.entries.upper_bound(bytes);
    if (next != table.entries.end() && next->first.starts_with(bytes)) {
      return {Match::Partial, {}, 0};
    }
  }
  for (std::size_t length = std::min(bytes.size(), table.longest); length >= 2; --length) {
    const auto found = table.entries.find(bytes.substr(0, length));
    if (found != table.entries.end()) return {Match::Found, found->second, length};
  }
  return {};
}

}  // namespace leafturn::host
