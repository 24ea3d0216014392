#pragma once
// The text selection dialog in Qt: a text box over the table of the radio's characters,
// with OK and Cancel. It renders the core's TextSelection and hands it what the user does;
// the sheet whose cell opened it commits the text when it closes with OK.

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QLineEdit;
class TextSelection;
class cuiGrid;
class cuiSheet;

class TextSelectionDialog : public QDialog {
    Q_OBJECT

public:
    // Shows `model` for the current cell of `owner`, modal; it closes itself, and frees
    // itself once closed.
    TextSelectionDialog(QWidget* parent, cuiSheet& owner, TextSelection& model);
    ~TextSelectionDialog() override;

    QLineEdit* textBox() const { return text_; }
    cuiGrid* table() const { return table_; }
    QLabel* message() const { return message_; }
    // The sheet or the grid that opened it is going away: the dialog closes without
    // committing.
    void ownerGone();

    void accept() override;
    void reject() override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    // The model changed: the text box shows its text, and a request of the table is met.
    void modelChanged();
    // The text box changed under the user's hands: the model follows.
    void pushText();
    void finish(bool ok);

    cuiSheet* owner_;
    TextSelection* model_;
    QLineEdit* text_;
    cuiGrid* table_;
    QLabel* message_;
    QDialogButtonBox* buttons_;
    bool syncing_ = false;
};
