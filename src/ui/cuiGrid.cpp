/*
 * Shows a cuiSheet in a scroll area and forwards what the user does to it. The sheet keeps all
 * state (position, selection, editor text, focus); the grid paints what Describe returns, mirrors
 * TopRow and LeftCol in its scroll bars, and turns keys, mouse and focus changes into sheet calls.
 * The sheet calls back through the view methods (InvalidateCell, PositionChanged, EditorChanged,
 * ShowChoiceList and the dialog openers). setSheet attaches the grid as the sheet's view, and both
 * the destructor and SheetGone detach it. A nested cuiGrid in ChoicePopup shows selection lists,
 * and a QLineEdit child of the viewport is the in-cell editor.
 */
#include "ui/cuiGrid.h"

#include "app/cuiSheetHost.h"
#include "ui/BitFieldDialog.h"
#include "ui/PatternEditorDialog.h"
#include "ui/UiColours.h"
#include "ui/TextSelectionDialog.h"
#include "ui/UiFonts.h"
#include "values/KeyCodes.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

namespace vk = cellkey::vk;

namespace {

// How often the grid steps while the pointer is dragged beyond its edge.
constexpr int kDragScrollMs = 60;
// Indices into images_ for the cell marks; paintCells skips a mark when images_ is shorter than
// the index.
constexpr int kWarningImage = 10;
constexpr int kErrorImage = 11;

// Builds the items of a popup menu; each action carries its path.
void AddItems(QMenu& menu, const std::vector<MenuItemModel>& items, ItemPath path) {
    // path is taken by value and grows by one index per level, popped after each item. Hidden
    // items are skipped but still counted, so the path holds model indices: with items [A hidden,
    // B], B carries [1], and the third child of B carries [1, 2].
    for (std::size_t i = 0; i < items.size(); ++i) {
        const MenuItemModel& m = items[i];
        if (m.hidden) continue;
        path.push_back(static_cast<int>(i));
        // Separators and submenu titles get no data, so showPopup ignores them.
        if (m.caption == "-") {
            menu.addSeparator();
        } else if (!m.children.empty()) {
            QMenu* sub = menu.addMenu(QString::fromStdString(m.caption));
            AddItems(*sub, m.children, path);
        } else {
            QAction* a = menu.addAction(QString::fromStdString(m.caption));
            a->setShortcut(QKeySequence(QString::fromStdString(m.shortcut)));
            a->setEnabled(!m.disabled);
            a->setCheckable(m.checked);
            a->setChecked(m.checked);
            QVariantList p;
            for (int n : path) p.push_back(n);
            a->setData(p);
        }
        path.pop_back();
    }
}

}  // namespace

cuiGrid::cuiGrid(QWidget* parent) : QAbstractScrollArea(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // paintCells fills the whole damaged area itself, so the toolkit need not clear the viewport
    // first.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // With tracking on, valueChanged fires while the thumb is dragged, so scrolled() moves the
    // sheet live rather than on release.
    verticalScrollBar()->setTracking(true);
    horizontalScrollBar()->setTracking(true);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { scrolled(); });

    // A child of the viewport, so the cell rectangles the sheet gives place it directly.
    editor_ = new QLineEdit(viewport());
    editor_->setFrame(false);
    editor_->setMaxLength(cuiSheet::kEditorMaxLength);
    editor_->hide();
    editor_->installEventFilter(this);
    // textEdited fires only for the user's edits, not for setText, so EditorChanged writing the
    // sheet's text does not echo back into the sheet.
    connect(editor_, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (sheet_) sheet_->SetEditorText(text.toStdString());
    });

    dragTimer_ = new QTimer(this);
    dragTimer_->setInterval(kDragScrollMs);
    connect(dragTimer_, &QTimer::timeout, this, [this] { dragScroll(); });

    // Focus events alone cannot tell the sheet where the focus went: a popup menu sends the
    // grid a focus-out and gives it back on closing, and the editor's own focus-out is the
    // grid's too when the focus leaves through it.
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { focusMoved(now); });
}

cuiGrid::~cuiGrid() {
    // The dialog closes without committing before the grid it belongs to is gone.
    if (textSelection_) textSelection_->ownerGone();
    // Destroying the editor moves the focus; the sheet must not hear of it from a half-gone grid.
    disconnect(focusWatch_);
    // The editor is destroyed with the grid's children after this body, so the filter is removed
    // first.
    editor_->removeEventFilter(this);
    // Detaching stops the sheet from calling back into this grid.
    if (sheet_) sheet_->AttachView(nullptr);
}

void cuiGrid::setSheet(cuiSheet* sheet, cuiSheetHost* host) {
    // The same sheet set again stays attached; only a different one detaches the old.
    if (sheet_ && sheet_ != sheet) sheet_->AttachView(nullptr);
    // closingEditor_ makes focusMoved ignore the focus change that hiding a focused editor causes.
    closingEditor_ = true;
    editor_->hide();
    closingEditor_ = false;
    dragTimer_->stop();
    sheet_ = sheet;
    host_ = host;
    if (sheet_) {
        sheet_->AttachView(this);
        // The sheet needs the viewport size before the scroll ranges below read its visible rows
        // and columns.
        sheet_->SetViewport(viewport()->width(), viewport()->height());
        // Mouse tracking only for framed sheets, so Hover reaches the sheet only for them.
        viewport()->setMouseTracking(sheet_->Framed());
        setEnabled(sheet_->Enabled());
        // The sheet starts knowing whether the grid or its editor already has the focus.
        sheet_->SetFocus(hasFocus() || editor_->hasFocus());
    }
    // With no sheet the ranges become 0..0, so both bars show nothing to scroll.
    updateScrollBars();
    viewport()->update();
}

// --- What the sheet asks ---------------------------------------------------------------------

void cuiGrid::InvalidateCell(std::int32_t col, std::int32_t row) {
    if (!sheet_) return;
    // The sheet's rectangles have exclusive right and bottom edges: a cell from 10 to 30 gives a
    // width of 20.
    if (auto r = sheet_->CellRect(col, row)) viewport()->update(QRect(r->left, r->top, r->right - r->left, r->bottom - r->top));
}

void cuiGrid::InvalidateAll() { viewport()->update(); }

void cuiGrid::PositionChanged() {
    updateScrollBars();
    viewport()->update();
    // Listeners of titleChanged can refresh a title that follows the position.
    emit titleChanged();
}

// Paints synchronously, unlike the queued updates of InvalidateCell and InvalidateAll.
void cuiGrid::RepaintNow() { viewport()->repaint(); }

void cuiGrid::CloseHostWindow() {
    // Only a grid inside some other top-level window (as in the selection list's popup) hides that
    // window, and only for a framed sheet.
    if (window() != this && window()->isWindow() && sheet_ && sheet_->Framed()) window()->hide();
}

// --- Selection lists --------------------------------------------------------------------------

ChoicePopup::ChoicePopup(cuiGrid& owner) : QFrame(&owner, Qt::Popup | Qt::FramelessWindowHint), owner_(owner) {
    // The framed sheet's panel: a raised bevel of width 1 inside a border of 2.
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    // The popup is a Qt::Popup window, so a click outside closes it and hideEvent reports the
    // dismissal.
    setLineWidth(1);
    auto* layout = new QHBoxLayout(this);
    // The margin of 2 is the border around the bevel.
    layout->setContentsMargins(2, 2, 2, 2);
    grid_ = new cuiGrid(this);
    // As small as the list: a scroll area would ask for room for its scroll bars.
    grid_->setMinimumSize(1, 1);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    layout->addWidget(grid_);
}

void ChoicePopup::hideEvent(QHideEvent* e) {
    QFrame::hideEvent(e);
    // Still showing its list: closed from outside (a click elsewhere), not by a pick.
    if (grid_->sheet() && owner_.sheet()) owner_.sheet()->DismissChoiceList();
}

QWidget* cuiGrid::choicePopup() const { return choicePopup_; }

cuiGrid* cuiGrid::choiceGrid() const { return choicePopup_ ? choicePopup_->grid() : nullptr; }

bool cuiGrid::ShowChoiceList(cuiSheet& list, std::int32_t col, std::int32_t row) {
    const auto cell = sheet_ ? sheet_->CellRect(col, row) : std::nullopt;
    if (!cell) return false;
    // Created once and reused for every list this grid shows.
    if (!choicePopup_) choicePopup_ = new ChoicePopup(*this);
    ChoicePopup& popup = *choicePopup_;
    // Both sides of frame and margin: with a frame width of 1 and margins of 2 the popup is 6
    // pixels wider and taller than the list.
    const int frame = 2 * (popup.frameWidth() + popup.layout()->contentsMargins().left());
    const int cellWidth = cell->right - cell->left;
    // The sheet layer places the list; here only the cell and the screen are measured.
    const QPoint topLeft = viewport()->mapToGlobal(QPoint(cell->left, cell->top));
    const QPoint bottomRight = viewport()->mapToGlobal(QPoint(cell->right, cell->bottom));
    // The screen under the cell's top-left corner, or the grid's own screen when that point lies
    // on none.
    const QRect screen =
        (QApplication::screenAt(topLeft) ? QApplication::screenAt(topLeft) : this->screen())->availableGeometry();
    const cuiSheet::Rect placed =
        PlaceChoiceList({topLeft.x(), topLeft.y(), bottomRight.x(), bottomRight.y()},
                        std::max(list.TotalWidth(), cellWidth) + frame, list.TotalHeight() + frame,
                        {screen.left(), screen.top(), screen.right() + 1, screen.bottom() + 1});
    popup.setGeometry(QRect(placed.left, placed.top, placed.right - placed.left, placed.bottom - placed.top));
    popup.grid()->setSheet(&list);
    popup.show();
    // The list's grid takes the keys, so arrows and Enter act on the list.
    popup.grid()->setFocus(Qt::PopupFocusReason);
    return true;
}

// --- The bit-field editor ------------------------------------------------------------------

bool cuiGrid::ShowBitFieldEditor(cuiBitFieldEditor& editor) {
    if (!sheet_) return false;
    // Parented to the window, so it is deleted with the window.
    bitFieldDialog_ = new BitFieldDialog(window(), editor);
    // Window-modal without a nested loop: the cell's call returns before the user acts.
    bitFieldDialog_->open();
    bitFieldDialog_->grid()->setFocus();
    return true;
}

BitFieldDialog* cuiGrid::bitFieldDialog() const { return bitFieldDialog_.data(); }

bool cuiGrid::EditPattern(PatternEditor& editor) {
    // Unlike the bit-field editor this runs a nested event loop: the call returns only once the
    // dialog closes, true when accepted.
    PatternEditorDialog dialog(editor, window());
    return dialog.exec() == QDialog::Accepted;
}

// --- Text selection dialog ---------------------------------------------------------------------

bool cuiGrid::ShowTextSelection(TextSelection& dialog) {
    // A dialog closed a moment ago is gone once the event loop deletes it.
    if (!sheet_ || (textSelection_ && textSelection_->isVisible())) return false;
    // The dialog's owner is the sheet shown now; it reports OK or Cancel back to that sheet.
    textSelection_ = new TextSelectionDialog(this, *sheet_, dialog);
    // Modal without waiting: the sheet hears of the end through the dialog.
    textSelection_->open();
    return true;
}

TextSelectionDialog* cuiGrid::textSelection() const { return textSelection_; }

void cuiGrid::SheetGone() {
    // The dialog is closed without committing before the sheet is detached, while its owner still
    // exists.
    if (textSelection_) textSelection_->ownerGone();
    setSheet(nullptr);
}

// Built hidden with a sunken bevel of width 2; showTitle shows it only when the sheet has a title.
QLabel* cuiGrid::makeTitle(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setLineWidth(2);
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    label->setAutoFillBackground(true);
    label->hide();
    return label;
}

void cuiGrid::showTitle(QLabel& label, const cuiSheet* sheet) {
    const std::string title = sheet ? sheet->Title() : std::string{};
    // An empty title or no sheet hides the label and leaves its old font, colours and text.
    label.setVisible(!title.empty());
    if (title.empty()) return;
    const SheetStyle& style = sheet->Style();
    // The title font falls back to a default cmcFont; the text colour to the sheet's title colour,
    // else that font's colour.
    const cmcFont font = style.titleFont.value_or(cmcFont{});
    label.setFont(ToQFont(font, QApplication::font()));
    // The title's text colour says something (a bank's title is yellow): the bar behind
    // it is shaded until the text reads.
    const QColourPair colours = ToQColours(sheet->TitleTextColour().value_or(font.colour), style.titleColour, true);
    QPalette pal = label.palette();
    pal.setColor(QPalette::Window, colours.background);
    pal.setColor(QPalette::WindowText, colours.text);
    label.setPalette(pal);
    label.setText(QString::fromStdString(title));
    // The label's text height, the bevel and 8 pixels of room.
    label.setFixedHeight(label.fontMetrics().height() + 2 + 8);
}

void cuiGrid::EditorChanged() {
    // No open editor: hide it, and return the focus to the grid if the editor had it, so the
    // keyboard stays on the sheet.
    if (!sheet_ || !sheet_->EditorOpen()) {
        const bool hadFocus = editor_->hasFocus();
        closingEditor_ = true;
        editor_->hide();
        closingEditor_ = false;
        if (hadFocus) setFocus();
        return;
    }
    const SheetPos at = sheet_->EditorCell();
    const auto rect = sheet_->CellRect(at.col, at.row);
    if (!rect) return;
    const cmcCellObj& cell = sheet_->CellAt(at.col, at.row);
    // The cell's own font, else the sheet's basic cell font, else a default.
    const cmcFont font = cell.font ? *cell.font : sheet_->BasicCell().font.value_or(cmcFont{});
    // One line of the cell's font, at the cell's vertical alignment when the cell is taller.
    const int height = metrics_.MetricsOf(font).boundingRect(QStringLiteral("A")).height() + 4;
    const int cellHeight = rect->bottom - rect->top;
    int top = rect->top;
    if (cellHeight > height) {
        if (cell.vAlign == cmcCellObj::VAlign::Middle) top += (cellHeight - height) / 2;
        else if (cell.vAlign == cmcCellObj::VAlign::Bottom) top = rect->bottom - height;
    }
    editor_->setFont(metrics_.FontOf(font));
    // Never taller than the cell.
    editor_->setGeometry(rect->left, top, rect->right - rect->left, std::min(height, cellHeight));
    const QString text = QString::fromStdString(sheet_->EditorText());
    // Text set only when it differs, then the sheet's selection applied, so the caret the sheet
    // holds is what shows.
    if (editor_->text() != text) editor_->setText(text);
    editor_->setSelection(sheet_->EditorSelStart(), sheet_->EditorSelLength());
    editor_->show();
    editor_->setFocus();
}

// --- Painting -------------------------------------------------------------------------------

void cuiGrid::paintEvent(QPaintEvent* e) {
    QPainter p(viewport());
    // Only the damaged rectangle is painted.
    paintCells(p, e->rect());
}

void cuiGrid::paintTo(QPaintDevice& device) {
    QPainter p(&device);
    // The whole device from its origin, with the same layout as on screen.
    paintCells(p, QRect(0, 0, device.width(), device.height()));
}

void cuiGrid::paintCells(QPainter& p, const QRect& area) {
    // Counts cells described in this pass, hidden ones included.
    cellsPainted_ = 0;
    if (!sheet_) {
        p.fillRect(area, palette().color(QPalette::Window));
        return;
    }
    p.fillRect(area, ToQColor(sheet_->BasicCell().colour));
    // Spans are laid out over at least the viewport, so scroll state and cell edges match the
    // screen; with a zero-sized viewport the painted area decides.
    const int width = viewport()->width() > 0 ? std::max(area.right() + 1, viewport()->width()) : area.right() + 1;
    const int height = viewport()->height() > 0 ? std::max(area.bottom() + 1, viewport()->height()) : area.bottom() + 1;

    // The visible columns and rows with their edges: the fixed ones, then from the scroll position.
    struct Span {
        std::int32_t index, from, to;
    };
    // Fixed indices first, then the scrolled ones from first on, until the edges pass limit. With
    // one fixed column, LeftCol 5 and widths of 40: column 0 at 0..40, column 5 at 40..80, column
    // 6 at 80..120.
    auto spans = [](std::int32_t fixed, std::int32_t first, std::int32_t count, int limit, auto size) {
        std::vector<Span> out;
        std::int32_t edge = 0;
        for (std::int32_t i = 0; i < count && edge < limit; ++i) {
            if (i >= fixed && i < first) continue;
            out.push_back({i, edge, edge + size(i)});
            edge += size(i);
        }
        return out;
    };
    const auto cols = spans(sheet_->FixedCols(), sheet_->LeftCol(), sheet_->ColCount(), width,
                            [&](std::int32_t c) { return sheet_->ColWidth(c); });
    const auto rows = spans(sheet_->FixedRows(), sheet_->TopRow(), sheet_->RowCount(), height,
                            [&](std::int32_t r) { return sheet_->RowHeight(r); });

    const QFont* lastFont = nullptr;
    for (const Span& r : rows) {
        // Rows and columns outside the damaged area are skipped before the sheet is asked to
        // describe them.
        if (r.to <= area.top() || r.from > area.bottom()) continue;
        for (const Span& c : cols) {
            if (c.to <= area.left() || c.from > area.right()) continue;
            // The fourth value equals r.to: the cell's exclusive bottom edge.
            const CellDrawing d = sheet_->Describe(c.index, r.index, {c.from, r.from, c.to, r.from + (r.to - r.from)});
            ++cellsPainted_;
            if (!d.visible) continue;
            // Clipping to the cell keeps text and marks from spilling into neighbours.
            p.setClipRect(QRect(c.from, r.from, c.to - c.from, r.to - r.from));
            const QRect span(d.left, d.top, d.right - d.left, d.bottom - d.top);
            // Text and background as one pair: a pair that would not read on this palette
            // is drawn in shades that do (the selection's fill included).
            const QColourPair colours = ToQColours(d.textColour, d.background);
            p.fillRect(span, colours.background);
            if (d.bottomLine) {
                p.setPen(ToQColor(*d.bottomLine));
                // The line sits on the last pixel row inside the span.
                p.drawLine(d.left, d.bottom - 1, d.right - 1, d.bottom - 1);
            }
            const QFont& font = metrics_.FontOf(d.font);
            // Compared by address: the font is set again only when FontOf returns a different
            // object.
            if (&font != lastFont) {
                p.setFont(font);
                lastFont = &font;
            }
            const int ascent = metrics_.MetricsOf(d.font).ascent();
            p.setPen(colours.text);
            for (const CellDrawing::Line& line : d.lines)
                p.drawText(line.x, line.y + ascent, QString::fromStdString(line.text));
            if (d.mark != CellDrawing::Mark::None) {
                const std::size_t image = d.mark == CellDrawing::Mark::Error ? kErrorImage : kWarningImage;
                if (image < images_.size()) {
                    const int size = cuiSheet::kMarkImageSize;
                    images_[image].paint(&p, QRect(d.markX, d.markY, size, size));
                }
            }
        }
    }
}

// --- Scrolling ------------------------------------------------------------------------------

void cuiGrid::resizeEvent(QResizeEvent* e) {
    QAbstractScrollArea::resizeEvent(e);
    // The sheet's viewport size is updated before the scroll bars, whose ranges depend on it.
    if (sheet_) sheet_->SetViewport(viewport()->width(), viewport()->height());
    updateScrollBars();
}

void cuiGrid::updateScrollBars() {
    // syncing_ keeps the value changes below from reaching scrolled() and scrolling the sheet
    // back.
    syncing_ = true;
    QScrollBar* v = verticalScrollBar();
    QScrollBar* h = horizontalScrollBar();
    if (!sheet_) {
        v->setRange(0, 0);
        h->setRange(0, 0);
    } else {
        // Scroll values are row and column indices, starting after the fixed ones. With TopRow 3
        // and LastVisibleRow 12 the page step is 9; it never drops below 1.
        v->setRange(sheet_->FixedRows(), sheet_->MaxTopRow());
        v->setPageStep(std::max(1, sheet_->LastVisibleRow() - sheet_->TopRow()));
        v->setValue(sheet_->TopRow());
        h->setRange(sheet_->FixedCols(), sheet_->MaxLeftCol());
        h->setPageStep(std::max(1, sheet_->LastVisibleCol() - sheet_->LeftCol()));
        h->setValue(sheet_->LeftCol());
        // The sheet hears whether either bar has anything to scroll.
        sheet_->SetScrollBars(v->maximum() > v->minimum() || h->maximum() > h->minimum());
    }
    syncing_ = false;
}

void cuiGrid::scrolled() {
    if (syncing_ || !sheet_) return;
    sheet_->ScrollTo(horizontalScrollBar()->value(), verticalScrollBar()->value());
    // An open editor moves with its cell.
    if (sheet_->EditorOpen()) EditorChanged();
}

// --- Keys, focus and the mouse -------------------------------------------------------------

SheetKey cuiGrid::toSheetKey(const QKeyEvent* e) {
    SheetKey k;
    k.shift = e->modifiers() & Qt::ShiftModifier;
    k.ctrl = e->modifiers() & Qt::ControlModifier;
    k.alt = e->modifiers() & Qt::AltModifier;
    switch (e->key()) {
        case Qt::Key_PageUp: k.vk = vk::kPageUp; return k;
        case Qt::Key_PageDown: k.vk = vk::kPageDown; return k;
        case Qt::Key_Home: k.vk = vk::kHome; return k;
        case Qt::Key_End: k.vk = vk::kEnd; return k;
        case Qt::Key_Left: k.vk = vk::kLeft; return k;
        case Qt::Key_Right: k.vk = vk::kRight; return k;
        case Qt::Key_Up: k.vk = vk::kUp; return k;
        case Qt::Key_Down: k.vk = vk::kDown; return k;
        case Qt::Key_Return:
        case Qt::Key_Enter: k.ch = cellkey::kEnter; return k;
        case Qt::Key_Escape: k.ch = cellkey::kEscape; return k;
        case Qt::Key_Backspace: k.ch = cellkey::kBackspace; return k;
        default: break;
    }
    if (e->key() >= Qt::Key_F1 && e->key() <= Qt::Key_F12) {
        // By offset: F5 becomes kF1 + 4.
        k.vk = vk::kF1 + (e->key() - Qt::Key_F1);
        return k;
    }
    const QString text = e->text();
    // Control characters below 0x20 are dropped; toUcs4 makes a surrogate pair one code point.
    if (!text.isEmpty() && text[0].unicode() >= 0x20) k.ch = static_cast<std::int32_t>(text.toUcs4().value(0));
    return k;
}

// Only the keys the editor hands to the sheet; anything else gets vk 0 and stays with the line
// edit, so typing, Left, Right and Home edit the text.
SheetKey cuiGrid::toEditorKey(const QKeyEvent* e) {
    SheetKey k;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: k.vk = vk::kReturn; break;
        case Qt::Key_Escape: k.vk = vk::kEscape; break;
        case Qt::Key_Up: k.vk = vk::kUp; break;
        case Qt::Key_Down: k.vk = vk::kDown; break;
        case Qt::Key_PageUp: k.vk = vk::kPageUp; break;
        case Qt::Key_PageDown: k.vk = vk::kPageDown; break;
        default: break;
    }
    return k;
}

bool cuiGrid::event(QEvent* e) {
    // A key the grid claims reaches it before a menu item's shortcut can take it (the number
    // pad's Enter is the Edit item's "Enter" too).
    if (e->type() == QEvent::ShortcutOverride && sheet_ && sheet_->ClaimsKey(toSheetKey(static_cast<QKeyEvent*>(e)))) {
        // Accepting the override delivers the key as a KeyPress to the grid instead of firing the
        // shortcut.
        e->accept();
        return true;
    }
    return QAbstractScrollArea::event(e);
}

void cuiGrid::keyPressEvent(QKeyEvent* e) {
    if (!sheet_) return QAbstractScrollArea::keyPressEvent(e);
    const SheetKey k = toSheetKey(e);
    // A key the sheet has no use for goes on to the window (Escape to a dialog's Cancel).
    if ((k.vk == 0 && k.ch == 0) || !sheet_->TakesKey(k)) return QAbstractScrollArea::keyPressEvent(e);
    sheet_->KeyDown(k);
}

bool cuiGrid::eventFilter(QObject* watched, QEvent* e) {
    if (watched != editor_ || !sheet_) return QAbstractScrollArea::eventFilter(watched, e);
    switch (e->type()) {
        case QEvent::ShortcutOverride: {
            // The editor's own keys are never a menu's shortcut while it edits.
            const SheetKey k = toEditorKey(static_cast<QKeyEvent*>(e));
            // A key the sheet does not claim may still trigger a menu shortcut.
            if (k.vk == 0 || !sheet_->ClaimsKey(k)) return false;
            e->accept();
            return true;
        }
        case QEvent::KeyPress: {
            const SheetKey k = toEditorKey(static_cast<QKeyEvent*>(e));
            if (k.vk == 0) return false;
            // The sheet gets the typed text before the key, so a commit by Enter or a move by Up
            // sees it.
            sheet_->SetEditorText(editor_->text().toStdString());
            sheet_->EditorKey(k);
            // Consumed, so the line edit does not act on it too.
            return true;
        }
        case QEvent::ContextMenu: {
            // The sheet's popup, not the toolkit's text menu; the edit is committed first.
            sheet_->SetEditorText(editor_->text().toStdString());
            sheet_->EditorRightClick();
            showPopup(static_cast<QContextMenuEvent*>(e)->globalPos());
            return true;
        }
        default: return false;
    }
}

// Called for every focus change in the application, so the sheet learns where the focus went, not
// only that it left.
void cuiGrid::focusMoved(QWidget* now) {
    if (!sheet_ || closingEditor_) return;
    SheetFocus to = SheetFocus::Elsewhere;
    if (now == this) {
        to = SheetFocus::Grid;
    } else if (now == editor_) {
        to = SheetFocus::Editor;
    } else if (now && (qobject_cast<QMenuBar*>(now) || now->window()->windowType() == Qt::Popup)) {
        to = SheetFocus::Menu;  // the menu bar by keyboard, a popup menu or a selection list
    }
    // What the editor holds is the sheet's before it commits.
    if (sheet_->EditorOpen()) sheet_->SetEditorText(editor_->text().toStdString());
    sheet_->FocusMoved(to);
}

// Without a sheet it returns a default SheetPos; callers treat a negative column as no cell.
SheetPos cuiGrid::cellAt(const QPoint& pos) const { return sheet_ ? sheet_->CellAtPoint(pos.x(), pos.y()) : SheetPos{}; }

void cuiGrid::mousePressEvent(QMouseEvent* e) {
    if (!sheet_) return;
    // The focus moves first, so the sheet hears of it before the click.
    setFocus(Qt::MouseFocusReason);
    const SheetPos at = cellAt(e->position().toPoint());
    if (e->button() == Qt::LeftButton) {
        // Shift extends the selection instead of moving it.
        sheet_->MouseDown(at.col, at.row, e->modifiers() & Qt::ShiftModifier);
    } else if (e->button() == Qt::RightButton) {
        sheet_->RightClick(at.col, at.row);
        showPopup(e->globalPosition().toPoint());
    }
}

void cuiGrid::mouseMoveEvent(QMouseEvent* e) {
    if (!sheet_) return;
    const QPoint pos = e->position().toPoint();
    // No button down: only hover, for cells under the pointer.
    if (!(e->buttons() & Qt::LeftButton)) {
        const SheetPos at = cellAt(pos);
        if (at.col >= 0) sheet_->Hover(at.col, at.row);
        return;
    }
    dragPos_ = pos;
    if (viewport()->rect().contains(pos)) {
        dragTimer_->stop();
        const SheetPos at = cellAt(pos);
        // Inside the viewport the selection follows the pointer directly and any edge scrolling
        // stops.
        if (at.col >= 0) sheet_->SelectAt(at.col, at.row, true);
    } else if (!dragTimer_->isActive()) {
        // One step at once, then a step every kDragScrollMs while the pointer stays outside.
        dragScroll();
        dragTimer_->start();
    }
}

// Beyond an edge while dragging: one step in each direction the pointer lies.
void cuiGrid::dragScroll() {
    // The timer stops itself once the left button is up or the sheet is gone.
    if (!sheet_ || !(QApplication::mouseButtons() & Qt::LeftButton)) {
        dragTimer_->stop();
        return;
    }
    const QRect r = viewport()->rect();
    // A pointer at x = -5 gives dx = -1; one diagonal step is two moves, both extending the
    // selection.
    const int dx = dragPos_.x() < r.left() ? -1 : (dragPos_.x() > r.right() ? 1 : 0);
    const int dy = dragPos_.y() < r.top() ? -1 : (dragPos_.y() > r.bottom() ? 1 : 0);
    if (dx) sheet_->MoveBy(dx, 0, true);
    if (dy) sheet_->MoveBy(0, dy, true);
}

void cuiGrid::mouseReleaseEvent(QMouseEvent* e) {
    // The timer stops on any button's release.
    dragTimer_->stop();
    if (!sheet_ || e->button() != Qt::LeftButton) return;
    const SheetPos at = cellAt(e->position().toPoint());
    sheet_->MouseUp(at.col, at.row);
}

void cuiGrid::mouseDoubleClickEvent(QMouseEvent* e) {
    if (!sheet_ || e->button() != Qt::LeftButton) return;
    const SheetPos at = cellAt(e->position().toPoint());
    sheet_->DoubleClick(at.col, at.row);
}

void cuiGrid::showPopup(const QPoint& global) {
    if (!host_) return;
    const std::vector<MenuItemModel> items = host_->PopupModel(sheet_);
    if (items.empty()) return;
    // Built afresh from the host's model each time, so it shows the items' current state.
    QMenu menu(this);
    AddItems(menu, items, {});
    // popupRunner_, when set, replaces the blocking exec and returns the chosen action.
    QAction* chosen = popupRunner_ ? popupRunner_(menu, global) : menu.exec(global);
    if (!chosen || !chosen->data().isValid()) return;
    ItemPath path;
    // The path stored by AddItems is rebuilt and handed to the host.
    for (const QVariant& v : chosen->data().toList()) path.push_back(v.toInt());
    host_->PopupClick(path);
}
