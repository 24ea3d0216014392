#pragma once
// The debug windows in Qt: the modal compare window over the sheet area, the EEPROM
// debug window (a sheet window with Set Comp, Redraw and Close) and the free debug
// window. Each renders a view model of the controller and hands the user's buttons back.

#include "app/DebugView.h"

#include <QDialog>
#include <QPointer>

class MainEvents;
class QPlainTextEdit;
class QPushButton;
class SheetWindow;

// The free debug window: its lines in a text area with both scroll bars. Closing it
// destroys it, and with it the controller's end of its lines.
class FreeDebugWindow : public QDialog {
public:
    FreeDebugWindow(QWidget* owner, MainEvents& events);
    void append(const std::string& line);
    QPlainTextEdit* text() const { return text_; }

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { close(); }

private:
    MainEvents& events_;
    QPlainTextEdit* text_;
};

class DebugWindows : public DebugView {
public:
    // `sheetArea` is the main window's sheet panel, over which the compare window lies.
    DebugWindows(QWidget* owner, QWidget* sheetArea, MainEvents& events);
    ~DebugWindows() override;

    void showCompare(const DebugCompareModel& model) override;
    void showEepromDebug(const EepromDebugModel& model) override;
    void showFreeDebug(const FreeDebugModel& model) override;
    void appendFreeDebug(const std::string& line) override;

    // For tests: the open windows, or null.
    SheetWindow* eepromDebug() const { return eeprom_; }
    QPushButton* redrawButton() const { return redraw_; }
    FreeDebugWindow* freeDebug() const { return free_; }

private:
    QWidget* owner_;
    QWidget* sheetArea_;
    MainEvents& events_;
    QPointer<SheetWindow> eeprom_;
    QPushButton* redraw_ = nullptr;
    QPointer<FreeDebugWindow> free_;
};
