/*
 * Draws the dot editor's grid and preview and routes mouse and toolbar input to a PatternEditor,
 * which decides every change. Each mouse press, move and release goes to the editor as a pixel
 * position. The editor returns the dots it changed, and repaintDots marks only their rectangles
 * dirty in the drawing area and, through the pointer the dialog sets, in the preview. The dialog
 * builds its tool buttons from the overlay's toolbar text. It keeps them exclusive, except for
 * Clear, and tells the editor which tool is chosen.
 */
#include "ui/PatternEditorDialog.h"

#include "app/cuiMenu.h"
#include "overlay/cmcCellObj.h"
#include "overlay/cmcGTex.h"
#include "ui/TForm1.h"

#include <QAction>
#include <QActionGroup>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <QVBoxLayout>

namespace {

constexpr int kButtonWidth = 84;
constexpr int kPreviewMargin = 12;

// White, and any value not matched above, paints white.
QColor ColourOf(DotColour c) {
    switch (c) {
        case DotColour::Black:
            return Qt::black;
        case DotColour::Grey:
            return QColor(0x80, 0x80, 0x80);
        case DotColour::White:
            break;
    }
    return Qt::white;
}

QRect ToQRect(const DotRect& r) { return {r.left, r.top, r.width, r.height}; }

// Any other mouse button maps to 0, which is passed to the editor's Press as it is.
int ButtonOf(Qt::MouseButton b) {
    if (b == Qt::LeftButton) return kPatternLeftButton;
    if (b == Qt::RightButton) return kPatternRightButton;
    return 0;
}

QString Text(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// --- Drawing area -------------------------------------------------------------------------

PatternDotArea::PatternDotArea(PatternEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setContextMenuPolicy(Qt::PreventContextMenu);  // the right button erases
    setFixedSize(sizeHint());
    // paintEvent fills the whole exposed rectangle itself, so Qt need not clear the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize PatternDotArea::sizeHint() const { return {editor_.AreaWidth(), editor_.AreaHeight()}; }

// Each changed dot dirties only its own rectangle; Qt merges these into one region, and paintEvent
// then fills only the dots inside it. The preview is updated with its own dot geometry, because
// its dots have a different size.
void PatternDotArea::repaintDots(const std::vector<Dot>& dots) {
    for (const Dot& d : dots) {
        update(ToQRect(editor_.DotRectOf(d.x, d.y)));
        if (preview_) preview_->update(static_cast<PatternPreview*>(preview_)->dotRect(d.x, d.y));
    }
}

void PatternDotArea::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    const QRegion dirty = e->region();
    // The gaps between the dots are a light grey, so that white dots read as dots and the
    // darker grey of the margin stands apart from the gaps.
    p.fillRect(e->rect(), QColor(0xC0, 0xC0, 0xC0));
    const DotRect f = editor_.Frame();
    p.setPen(Qt::black);
    p.drawRect(f.left, f.top, f.width, f.height);
    // Every dot is tested against the dirty region, so a stroke touching a few dots repaints and
    // counts only those. A full exposure paints and counts all Rows() x Columns() dots.
    for (int y = 0; y < editor_.Rows(); ++y) {
        for (int x = 0; x < editor_.Columns(); ++x) {
            const QRect r = ToQRect(editor_.DotRectOf(x, y));
            if (!dirty.intersects(r)) continue;
            p.fillRect(r, ColourOf(editor_.ColourOf(x, y)));
            ++paintedDots_;
        }
    }
}

void PatternDotArea::mousePressEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    repaintDots(editor_.Press(at.x(), at.y(), ButtonOf(e->button())));
}

void PatternDotArea::mouseMoveEvent(QMouseEvent* e) {
    const QPoint at = e->position().toPoint();
    repaintDots(editor_.Move(at.x(), at.y()));
}

void PatternDotArea::mouseReleaseEvent(QMouseEvent* e) {
    // Releasing one button while the other is still held leaves the stroke running; only the last
    // release ends it.
    if (e->buttons() & (Qt::LeftButton | Qt::RightButton)) return;  // the stroke goes on
    repaintDots(editor_.Release());
}

// --- Preview ------------------------------------------------------------------------------

PatternPreview::PatternPreview(const PatternEditor& editor, QWidget* parent) : QWidget(parent), editor_(editor) {
    setFixedSize(sizeHint());
}

QSize PatternPreview::sizeHint() const {
    // Each dot takes kPreviewDot pixels, plus a 12-pixel margin on every side, so the width is
    // Columns() * kPreviewDot + 24.
    return {editor_.Columns() * PatternEditor::kPreviewDot + 2 * kPreviewMargin,
            editor_.Rows() * PatternEditor::kPreviewDot + 2 * kPreviewMargin};
}

QRect PatternPreview::dotRect(int x, int y) const {
    // The rectangle is worked out from the widget's current size, the same size PreviewFrame
    // receives in paintEvent, so updates and painting agree.
    return ToQRect(editor_.PreviewDotRect(width(), height(), x, y));
}

void PatternPreview::paintEvent(QPaintEvent* e) {
    QPainter p(this);
    p.fillRect(e->rect(), palette().window());
    const DotRect f = editor_.PreviewFrame(width(), height());
    p.setPen(Qt::black);
    // The outline is drawn with width - 1 and height - 1 so it falls inside f; the white fill
    // covers the area inside that outline.
    p.drawRect(f.left, f.top, f.width - 1, f.height - 1);
    p.fillRect(f.left + 1, f.top + 1, f.width - 2, f.height - 2, Qt::white);
    for (int y = 0; y < editor_.Rows(); ++y) {
        for (int x = 0; x < editor_.Columns(); ++x) {
            // Only shown dots are painted, in black; the others keep the white of the fill.
            if (editor_.Shown(x, y)) p.fillRect(dotRect(x, y), Qt::black);
        }
    }
}

// --- Dialog -------------------------------------------------------------------------------

PatternEditorDialog::PatternEditorDialog(PatternEditor& editor, QWidget* parent) : QDialog(parent), editor_(editor) {
    setWindowTitle(Text(GTex().GetLine("GI_AppInd_CharacterEditorCaption", 0)));
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    toolBar_ = new QToolBar(this);
    toolBar_->setIconSize(QSize(16, 16));
    const std::vector<QIcon> icons = TForm1::ToolbarImages();
    cmcCellObj basic;
    // The basic cell supplies the defaults that each toolbar line's cell is parsed on top of.
    ParseCell(basic, GTex().GetLine("GI_ToolBar_CEdit_BasicCell", 0), nullptr, nullptr);
    auto* tools = new QActionGroup(this);
    tools->setExclusive(true);
    for (const std::string& line : OverlayBody("GI_ToolBar_CEdit_Body")) {
        cmcCellObj cell;
        // Leading '+' signs are skipped before parsing. A line made only of '+' gives npos, which
        // min clamps to the size, leaving an empty text. Example: "++Pen" parses from index 2.
        const std::size_t text = std::min(line.find_first_not_of('+'), line.size());
        ParseCell(cell, std::string_view(line).substr(text), nullptr, &basic);
        const std::string caption = cell.content.value_or("");
        // A caption of "-" or "/" makes a separator, not an action.
        if (caption == "-" || caption == "/") {
            toolBar_->addSeparator();
            continue;
        }
        const int number = cell.imageIndex;
        QAction* action = toolBar_->addAction(Text(caption));
        action->setToolTip(Text(caption));
        // The item number is stored in the action's data, which item() searches; an image index
        // outside the icon list leaves the action without an icon.
        action->setData(number);
        if (number >= 0 && static_cast<std::size_t>(number) < icons.size()) {
            action->setIcon(icons[static_cast<std::size_t>(number)]);
        }
        if (number == kPatternItemClear) {
            // A command, not a state: it does not stay down.
            connect(action, &QAction::triggered, this, [this, number] { area_->repaintDots(editor_.ToolbarItem(number)); });
            continue;
        }
        action->setCheckable(true);
        tools->addAction(action);
        // The first checkable tool starts checked, and the editor is told at once, so its tool
        // matches the button shown pressed.
        if (tools->actions().size() == 1) {
            action->setChecked(true);
            editor_.ToolbarItem(number);
        }
        connect(action, &QAction::triggered, this, [this, number] { editor_.ToolbarItem(number); });
    }

    area_ = new PatternDotArea(editor_, this);
    preview_ = new PatternPreview(editor_, this);
    // Through friend access, the area repaints the preview's dots together with its own.
    area_->preview_ = preview_;

    ok_ = new QPushButton(Text(GTex().GetLine("GI_AppInd_Button_OkCancel", 0)), this);
    cancel_ = new QPushButton(Text(GTex().GetLine("GI_AppInd_Button_OkCancel", 1)), this);
    ok_->setFixedWidth(kButtonWidth);
    cancel_->setFixedWidth(kButtonWidth);
    // OK answers Enter; Cancel is kept from becoming the default even when it has focus.
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(false);
    connect(ok_, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);

    auto* drawing = new QHBoxLayout;
    drawing->addWidget(area_, 0, Qt::AlignTop);
    drawing->addWidget(preview_, 0, Qt::AlignTop);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok_);
    buttons->addWidget(cancel_);
    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(toolBar_);
    layout->addLayout(drawing);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);  // the dialog is as large as its drawing
}

QAction* PatternEditorDialog::item(int number) const {
    // Separators are skipped; the first action whose data equals the number wins, and null comes
    // back when none matches.
    for (QAction* a : toolBar_->actions()) {
        if (!a->isSeparator() && a->data().toInt() == number) return a;
    }
    return nullptr;
}
