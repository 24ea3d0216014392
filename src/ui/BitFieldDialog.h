#pragma once
// The bit-field editor's window: the editor's sheet in the skin's grid, with the default
// button (applies, closes) and the cancel button (closes, applies nothing). Window-modal
// over the main window and opened without a nested event loop, so the cell that asked for
// it has finished its call before anything is applied. Everything it decides is the core
// editor's (sheets/cuiBitFieldEditor.h); the window only passes the user's acts on.

#include <QDialog>

class QPushButton;
class cuiBitFieldEditor;
class cuiGrid;

class BitFieldDialog : public QDialog {
    Q_OBJECT

public:
    BitFieldDialog(QWidget* owner, cuiBitFieldEditor& editor);
    ~BitFieldDialog() override;

    cuiGrid* grid() const { return grid_; }
    QPushButton* okButton() const { return ok_; }
    QPushButton* cancelButton() const { return cancel_; }
    // The editor the window shows; null once the editor has closed.
    cuiBitFieldEditor* editor() const { return editor_; }

    void reject() override;  // Escape: the cancel button's act

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // The editor closed (by any of its ways): the window lets go of it and goes.
    void editorClosed();

    cuiBitFieldEditor* editor_;
    cuiGrid* grid_;
    QPushButton* ok_;
    QPushButton* cancel_;
};
