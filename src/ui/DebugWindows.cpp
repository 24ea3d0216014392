/*
 * Builds the Qt windows of the debug commands from the controller's view models and turns their
 * buttons and closing into MainEvents calls. The compare window is a modal dialog built afresh on
 * each call, and it is gone when showCompare returns. The EEPROM debug window and the free debug
 * window are created on the first call and reused while they exist. QPointer tracks them, so a
 * window Qt has deleted reads as null. The free debug window takes its first lines from the model
 * and later ones through appendFreeDebug.
 */
#include "ui/DebugWindows.h"

#include "app/MainView.h"
#include "ui/CloneWindows.h"
#include "ui/cuiGrid.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// A read-only text area in the fixed-pitch font, so that addresses of four and five digits
// and their bytes stand in columns.
QPlainTextEdit* TextArea(QWidget* parent, Qt::ScrollBarPolicy horizontal) {
    // NoWrap keeps each line on one row, so wide lines rely on the horizontal bar, whose policy
    // the caller chooses; the vertical bar is always on.
    auto* text = new QPlainTextEdit(parent);
    text->setReadOnly(true);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    text->setHorizontalScrollBarPolicy(horizontal);
    return text;
}

}  // namespace

// ---------------------------------------------------------------- the free debug window

FreeDebugWindow::FreeDebugWindow(QWidget* owner, MainEvents& events)
    : QDialog(owner, Qt::Window), events_(events) {
    // Closing deletes the window, which nulls the free_ QPointer in DebugWindows, so the next
    // showFreeDebug builds a new window and refills it from the model.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    text_ = TextArea(this, Qt::ScrollBarAlwaysOn);
    layout->addWidget(text_);
}

void FreeDebugWindow::append(const std::string& line) { text_->appendPlainText(Q(line)); }

void FreeDebugWindow::closeEvent(QCloseEvent* e) {
    // The controller is told before the window is deleted; accepting the event lets the close and
    // the deletion go ahead.
    events_.OnFreeDebugClose();
    e->accept();
}

// ---------------------------------------------------------------- the windows

DebugWindows::DebugWindows(QWidget* owner, QWidget* sheetArea, MainEvents& events)
    : owner_(owner), sheetArea_(sheetArea), events_(events) {}

// The QPointers are null for windows already deleted, and deleting null does nothing, so only
// windows still alive are destroyed here.
DebugWindows::~DebugWindows() {
    delete eeprom_.data();
    delete free_.data();
}

void DebugWindows::showCompare(const DebugCompareModel& model) {
    // The dialog lives on the stack: exec blocks until Close or Escape, and the dialog and its
    // children are destroyed when this method returns.
    QDialog dialog(owner_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    dialog.setWindowTitle(Q(model.caption));
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* text = TextArea(&dialog, Qt::ScrollBarAsNeeded);
    text->setPlainText(Q(model.text));
    layout->addWidget(text, 1);
    auto* strip = new QHBoxLayout;
    strip->setContentsMargins(8, 6, 8, 6);
    strip->addStretch();
    // The default button, and the cancel button too: Escape closes the dialog as it does.
    auto* close = new QPushButton(Q(model.closeText), &dialog);
    close->setDefault(true);
    QObject::connect(close, &QPushButton::clicked, &dialog, &QDialog::reject);
    strip->addWidget(close);
    layout->addLayout(strip);
    // Over the sheet area, with its size.
    if (sheetArea_) {
        dialog.setGeometry(QRect(sheetArea_->mapToGlobal(QPoint(0, 0)), sheetArea_->size()));
    }
    close->setFocus();
    dialog.exec();
}

void DebugWindows::showEepromDebug(const EepromDebugModel& model) {
    // The window and its Redraw button are made once; later calls only renew the texts and the
    // sheet. Set Comp takes the place of the sheet window's Update button.
    if (!eeprom_) {
        eeprom_ = new SheetWindow(
            owner_, [this] { events_.OnEepromDebugSetComp(); },
            [this](const WinRect&) {
                events_.OnEepromDebugClose();
                return true;
            });
        redraw_ = eeprom_->addButton([this] { events_.OnEepromDebugRedraw(); });
    }
    redraw_->setText(Q(model.redrawText));
    eeprom_->show({model.caption, model.setCompText, model.closeText, model.sheet, model.host, std::nullopt});
}

void DebugWindows::showFreeDebug(const FreeDebugModel& model) {
    if (!free_) {
        free_ = new FreeDebugWindow(owner_, events_);
        // The model's lines are loaded only when the window is made; while it stays open, new
        // lines arrive through appendFreeDebug, so a second call does not repeat them.
        for (const std::string& line : model.lines) free_->append(line);
        // 0.8 of the main window's height (at least 100 pixels), centred on it.
        const QRect main = owner_ ? owner_->geometry() : QRect(0, 0, 640, 480);
        const WinRect r = FreeDebugPlacement({main.left(), main.top(), main.width(), main.height()});
        free_->setGeometry(r.left, r.top, r.width, r.height);
    }
    free_->setWindowTitle(Q(model.caption));
    // Showing, raising and activating bring an existing window to the front as well as a new one.
    free_->show();
    free_->raise();
    free_->activateWindow();
}

void DebugWindows::appendFreeDebug(const std::string& line) {
    // Lines that arrive while no free debug window is open are dropped.
    if (free_) free_->append(line);
}
