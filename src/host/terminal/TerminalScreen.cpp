/*
 * Draws the screen image by sending only what differs from what the terminal already shows. shown_
 * models the terminal's cells, and penRow_ and penColumn_ its cursor, with 0 for an unknown
 * position; each sequence sent must be matched by a change to this model, or later refreshes skip
 * cells that are wrong. render() gathers a refresh in pending_ and writes it in one call: recorded
 * scrolls first, then changed cells, then the cursor. When shownValid_ is false, it clears the
 * terminal and paints against blanks.
 */
#include "host/terminal/TerminalScreen.h"

#include <algorithm>

#include "host/terminal/TerminalCapabilities.h"
#include "host/terminal/TerminalGlyphs.h"
#include "host/terminal/TerminalOutput.h"

namespace leafturn::host {

namespace {

constexpr std::uint8_t kBlank = 0x20;

}  // namespace

TerminalScreen::TerminalScreen(const TerminalCapabilities& capabilities,
                               const TerminalGlyphs& glyphs, TerminalOutput& output,
                               TerminalSize size, TerminalSession* session)
    : capabilities_(capabilities),
      glyphs_(glyphs),
      output_(output),
      size_(size),
      session_(session) {
  if (session_ != nullptr) session_->setObserver(this);
}

TerminalScreen::~TerminalScreen() {
  // The session must not keep a pointer to a screen that is gone.
  if (session_ != nullptr) session_->setObserver(nullptr);
}

void TerminalScreen::show(const ScreenImage& image, const CursorState& cursor) {
  // Signals are handled before the image is stored and drawn, so a change they make to the size or
  // to shownValid_ counts in this refresh.
  if (session_ != nullptr) session_->actOnSignals();
  image_ = image;
  cursor_ = cursor;
  haveImage_ = true;
  render();
}

void TerminalScreen::repaint() {
  if (haveImage_) render();
}

void TerminalScreen::terminalChanged(TerminalSize size) {
  size_ = size;
  // Nothing is sent here; the next render() clears and repaints.
  shownValid_ = false;
}

void TerminalScreen::scrolledUp(int top, int bottom) {
  // A full repaint is due anyway, so the scroll need not be remembered.
  if (!shownValid_) return;
  if (!scrolls_.empty() && scrolls_.back().top == top && scrolls_.back().bottom == bottom) {
    // More scrolls than the region has rows leave it blank, like that many.
    scrolls_.back().count = std::min(scrolls_.back().count + 1, bottom - top + 1);
  } else {
    // Scrolls of different regions stay in order, because overlapping regions give another result
    // when swapped.
    scrolls_.push_back({top, bottom, 1});
  }
}

void TerminalScreen::bell() {
  if (capabilities_.has(Capability::Bell)) {
    output_.write(capabilities_.get(Capability::Bell));
  }
}

void TerminalScreen::render() {
  pending_.clear();
  // Must come first, since a moved view clears shownValid_. Scrolls precede painting so that rows
  // the terminal has moved are not sent again, and the normal character set is restored last.
  followCursor();
  if (shownValid_) {
    applyScrolls();
  } else {
    clearTerminal();
  }
  paintDifferences();
  placeCursor();
  setAlternate(false);
  if (!pending_.empty()) output_.write(pending_);
}

int TerminalScreen::visibleRows() const {
  return std::min(kScreenRows, size_.rows);
}

int TerminalScreen::visibleColumns() const {
  return std::min(kScreenColumns, size_.columns);
}

// A terminal smaller than the model shows the rows and columns that hold the cursor.
void TerminalScreen::followCursor() {
  // With 20 visible rows and the cursor on row 23 the offset is 3, so model rows 4 to 23 are
  // shown. A new offset makes shown_ useless, as its cells now belong elsewhere.
  const int rowOffset = std::max(0, cursor_.row - visibleRows());
  const int columnOffset = std::max(0, cursor_.column - visibleColumns());
  if (rowOffset != rowOffset_ || columnOffset != columnOffset_) shownValid_ = false;
  rowOffset_ = rowOffset;
  columnOffset_ = columnOffset;
}

void TerminalScreen::clearTerminal() {
  pending_ += capabilities_.get(Capability::ClearScreen);
  for (ScreenRow& row : shown_) row.fill(kBlank);
  scrolls_.clear();
  // With no known shape, placeCursor() sends the shape again even if it has not changed.
  shownShape_.reset();
  alternate_ = false;
  penRow_ = penColumn_ = 0;
  shownValid_ = true;
}

void TerminalScreen::applyScrolls() {
  for (const PendingScroll& scroll : scrolls_) {
    // The region is cut to the visible rows: rows 2 to 25 with offset 3 and 20 visible rows become
    // 1 to 20. What the cut leaves wrong is put right by paintDifferences().
    const int top = std::max(scroll.top - rowOffset_, 1);
    const int bottom = std::min(scroll.bottom - rowOffset_, visibleRows());
    // A region of one visible row, or a terminal without one, is repainted by difference.
    if (bottom > top && capabilities_.has(Capability::ChangeScrollRegion)) {
      scrollRows(top, bottom, std::min(scroll.count, bottom - top + 1));
    }
  }
  scrolls_.clear();
}

void TerminalScreen::scrollRows(int top, int bottom, int count) {
  pending_ += capabilities_.scrollRegion(top, bottom);
  pending_ += capabilities_.moveTo(bottom, 1);
  pending_ += capabilities_.scrollUp(count);
  pending_ += capabilities_.scrollRegion(1, size_.rows);
  // Setting the region can move the cursor, so its position is forgotten and the next move uses a
  // full address.
  penRow_ = penColumn_ = 0;
  auto* const first = shown_.begin() + (top + rowOffset_ - 1);
  auto* const last = shown_.begin() + (bottom + rowOffset_);
  // Follows the scroll in the model: for rows 2 to 5 and a count of 1, rows 3 to 5 move up and the
  // old row 2 lands at the bottom, where it is blanked.
  std::rotate(first, first + count, last);
  for (auto* row = last - count; row != last; ++row) row->fill(kBlank);
}

void TerminalScreen::paintDifferences() {
  for (int row = 1; row <= visibleRows(); ++row) paintRow(row);
}

void TerminalScreen::paintRow(int terminalRow) {
  const ScreenRow& wanted = image_[terminalRow + rowOffset_ - 1];
  ScreenRow& shown = shown_[terminalRow + rowOffset_ - 1];
  // May change shown, so it runs before the cells are compared.
  shiftTail(terminalRow, wanted, shown);
  for (int column = 1; column <= visibleColumns(); ++column) {
    const int cell = column + columnOffset_ - 1;
    if (glyphs_.sameLook(wanted[cell], shown[cell])) continue;
    if (penRow_ != terminalRow || penColumn_ != column) {
      if (!bridgeTo(terminalRow, column)) moveTo(terminalRow, column);
    }
    putGlyph(wanted[cell]);
    shown[cell] = wanted[cell];
  }
}

// When the cells of a row from its first change on are mostly the cells shown there moved by one
// (a character deleted from an answer or put into it), the terminal moves them itself.
void TerminalScreen::shiftTail(int terminalRow, const ScreenRow& wanted, ScreenRow& shown) {
  const int columns = visibleColumns();
  const auto cell = [this](int column) { return column + columnOffset_ - 1; };
  int first = 1;
  while (first <= columns && glyphs_.sameLook(wanted[cell(first)], shown[cell(first)])) ++first;
  // Nothing differs, or only the last cell, where a shift would gain nothing.
  if (first >= columns) return;

  ScreenRow deleted = shown;
  std::copy(shown.begin() + cell(first) + 1, shown.begin() + cell(columns) + 1,
            deleted.begin() + cell(first));
  deleted[cell(columns)] = kBlank;
  ScreenRow inserted = shown;
  std::copy_backward(shown.begin() + cell(first), shown.begin() + cell(columns),
                     inserted.begin() + cell(columns) + 1);
  inserted[cell(first)] = kBlank;

  // Plain painting is the cost to beat, and it wins ties. If "ABCDEF" must become "ACDEF" and a
  // blank, painting costs 5 one-byte glyphs and a three-byte delete costs 3, so the delete is
  // sent.
  std::size_t cheapest = paintCost(wanted, shown, first);
  const ScreenRow* chosen = nullptr;
  std::string shift;
  const auto consider = [&](std::string sequence, const ScreenRow& result) {
    if (sequence.empty()) return;
    const std::size_t cost = sequence.size() + paintCost(wanted, result, first);
    if (cost >= cheapest) return;
    cheapest = cost;
    chosen = &result;
    shift = std::move(sequence);
  };
  consider(capabilities_.deleteCharacter(), deleted);
  // A terminal wider than the screen would keep the last cell beyond it.
  if (size_.columns <= columns || shown[cell(columns)] == kBlank) {
    consider(capabilities_.insertCharacter(), inserted);
  }
  if (chosen == nullptr) return;
  // The shift acts at the cursor. The move is left out of the cost because painting would start at
  // the same cell.
  if (penRow_ != terminalRow || penColumn_ != first) moveTo(terminalRow, first);
  pending_ += shift;
  shown = *chosen;
}

// The bytes of the glyphs that differ from column `first` of a terminal row on.
std::size_t TerminalScreen::paintCost(const ScreenRow& wanted, const ScreenRow& shown,
                                      int first) const {
  std::size_t cost = 0;
  for (int column = first; column <= visibleColumns(); ++column) {
    const int cell = column + columnOffset_ - 1;
    if (!glyphs_.sameLook(wanted[cell], shown[cell])) cost += glyphs_[wanted[cell]].text.size();
  }
  return cost;
}

// Rewrites the unchanged cells between the terminal's cursor and the next changed cell on the
// same row when that is shorter than moving the cursor there.
bool TerminalScreen::bridgeTo(int terminalRow, int terminalColumn) {
  // An unknown cursor, one on another row or one already past the target cannot be bridged.
  if (penRow_ != terminalRow || penColumn_ == 0 || penColumn_ > terminalColumn) return false;
  const ScreenRow& wanted = image_[terminalRow + rowOffset_ - 1];
  std::size_t cost = 0;
  for (int column = penColumn_; column < terminalColumn; ++column) {
    const TerminalGlyph& glyph = glyphs_[wanted[column + columnOffset_ - 1]];
    if (glyph.alternate != alternate_) return false;
    cost += glyph.text.size();
  }
  // From column 5 to 7, two one-byte glyphs beat a four-byte move. The rewritten cells already
  // look right, so shown_ needs no change.
  if (cost >= motionTo(terminalRow, terminalColumn).size()) return false;
  while (penColumn_ < terminalColumn) putGlyph(wanted[penColumn_ + columnOffset_ - 1]);
  return true;
}

void TerminalScreen::placeCursor() {
  const int row = cursor_.row - rowOffset_;
  const int column = cursor_.column - columnOffset_;
  if (penRow_ != row || penColumn_ != column) moveTo(row, column);
  if (shownShape_ == cursor_.shape) return;
  switch (cursor_.shape) {
    case CursorShape::Hidden:
      pending_ += capabilities_.get(Capability::CursorInvisible);
      break;
    case CursorShape::Underline:
      pending_ += capabilities_.get(Capability::CursorNormal);
      pending_ += capabilities_.cursorStyle(3);
      break;
    case CursorShape::Block:
      // Without cvvis, cnorm is sent so that a hidden cursor appears again.
      pending_ += capabilities_.has(Capability::CursorVisible)
                      ? capabilities_.get(Capability::CursorVisible)
                      : capabilities_.get(Capability::CursorNormal);
      pending_ += capabilities_.cursorStyle(1);
      break;
  }
  shownShape_ = cursor_.shape;
}

// The shortest way there from the terminal's cursor: on its own row a move by columns or to a
// column, the cursor address otherwise.
std::string TerminalScreen::motionTo(int terminalRow, int terminalColumn) const {
  std::string best = capabilities_.moveTo(terminalRow, terminalColumn);
  // Relative moves need a known start on the same row. Otherwise only the full address is right,
  // and it also wins ties.
  if (penRow_ != terminalRow || penColumn_ == 0) return best;
  const auto consider = [&best](std::string motion) {
    if (!motion.empty() && motion.size() < best.size()) best = std::move(motion);
  };
  if (terminalColumn < penColumn_) consider(capabilities_.moveLeft(penColumn_ - terminalColumn));
  if (terminalColumn > penColumn_) consider(capabilities_.moveRight(terminalColumn - penColumn_));
  consider(capabilities_.moveToColumn(terminalColumn));
  return best;
}

void TerminalScreen::moveTo(int terminalRow, int terminalColumn) {
  pending_ += motionTo(terminalRow, terminalColumn);
  penRow_ = terminalRow;
  penColumn_ = terminalColumn;
}

void TerminalScreen::putGlyph(std::uint8_t byte) {
  const TerminalGlyph& glyph = glyphs_[byte];
  // The character set must be switched before the text, or the byte would show as a different
  // glyph.
  setAlternate(glyph.alternate);
  pending_ += glyph.text;
  // After the terminal's last column its cursor waits to wrap; where it stands is not known.
  if (++penColumn_ > size_.columns) penRow_ = penColumn_ = 0;
}

void TerminalScreen::setAlternate(bool on) {
  if (on == alternate_) return;
  // Switches are sent only on a change, so a run of line-drawing glyphs costs one pair.
  pending_ += capabilities_.get(on ? Capability::EnterAltCharset : Capability::ExitAltCharset);
  alternate_ = on;
}

}  // namespace leafturn::host
