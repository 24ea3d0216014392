#include "ui/TextSelectionDialog.h"

#include "overlay/cmcGTex.h"
#include "sheets/TextSelection.h"
#include "ui/cuiGrid.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The text box keeps its caret and selection when the input comes back to it: the toolkit
// would select the whole text (on the window's activation, on Tab), and the next typed or
// inserted character would replace the name.
class CaretKeepingEdit : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

protected:
    void focusInEvent(QFocusEvent* e) override {
        const int caret = cursorPosition();
        const int start = selectionStart();
        const auto length = static_cast<int>(selectedText().size());
        QLineEdit::focusInEvent(e);
        if (start >= 0 && length > 0) {
            setSelection(start, length);
        } else {
            deselect();
            setCursorPosition(caret);
        }
    }
};

}  // namespace

TextSelectionDialog::TextSelectionDialog(QWidget* parent, cuiSheet& owner, TextSelection& model)
    : QDialog(parent), owner_(&owner), model_(&model) {
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(QString::fromStdString(GTex().GetLine("GI_AppInd_TextSelectionCaption", 0)));

    auto* layout = new QVBoxLayout(this);
    text_ = new CaretKeepingEdit(this);
    text_->setMaxLength(model.MaxLength());
    layout->addWidget(text_);

    table_ = new cuiGrid(this);
    table_->setFrameShape(QFrame::StyledPanel);
    table_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    table_->installEventFilter(this);
    layout->addWidget(table_);

    message_ = new QLabel(this);
    message_->setWordWrap(true);
    message_->hide();
    layout->addWidget(message_);

    buttons_ = new QDialogButtonBox(this);
    QPushButton* ok = buttons_->addButton(QString::fromStdString(GTex().GetLine("GI_AppInd_Button_OkCancel", 0)),
                                          QDialogButtonBox::AcceptRole);
    buttons_->addButton(QString::fromStdString(GTex().GetLine("GI_AppInd_Button_OkCancel", 1)),
                        QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    connect(buttons_, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons_);

    if (cuiSheet* sheet = model.Table()) {
        table_->setSheet(sheet);
        // All the table's columns, and a third of its rows: the rest scrolls.
        const int frame = 2 * table_->frameWidth();
        table_->setFixedSize(sheet->TotalWidth() + table_->verticalScrollBar()->sizeHint().width() + frame,
                             std::max(1, sheet->TotalHeight() / 3) + frame);
    }

    // What the user does in the text box, the model follows.
    connect(text_, &QLineEdit::textEdited, this, [this] { pushText(); });
    connect(text_, &QLineEdit::cursorPositionChanged, this, [this] { pushText(); });
    connect(text_, &QLineEdit::selectionChanged, this, [this] { pushText(); });
    model.SetListener([this] { modelChanged(); });

    syncing_ = true;
    text_->setText(QString::fromStdString(model.Text()));
    text_->setCursorPosition(model.SelStart());
    syncing_ = false;
    text_->setFocus(Qt::OtherFocusReason);
}

TextSelectionDialog::~TextSelectionDialog() {
    // Closed before it goes: finish() has let go of the model and the table.
    table_->removeEventFilter(this);
}

void TextSelectionDialog::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // The table opens with its current character in view, once the grid has its size.
    QTimer::singleShot(0, this, [this] {
        cuiSheet* sheet = table_->sheet();
        if (!sheet) return;
        const SheetPos at = sheet->Current();
        if (at.row > sheet->LastVisibleRow() || at.row < sheet->TopRow())
            sheet->ScrollTo(sheet->LeftCol(), std::min(at.row, sheet->MaxTopRow()));
    });
}

void TextSelectionDialog::pushText() {
    if (syncing_ || !model_) return;
    const int start = text_->hasSelectedText() ? text_->selectionStart() : text_->cursorPosition();
    model_->SetText(text_->text().toStdString(), start, static_cast<int>(text_->selectedText().size()));
}

void TextSelectionDialog::modelChanged() {
    if (!model_) return;
    syncing_ = true;
    const QString text = QString::fromStdString(model_->Text());
    if (text_->text() != text) text_->setText(text);
    if (model_->SelLength() > 0) text_->setSelection(model_->SelStart(), model_->SelLength());
    else text_->setCursorPosition(model_->SelStart());
    syncing_ = false;
    switch (model_->TakeRequest()) {
        case TextSelection::Request::ReturnToText: text_->setFocus(Qt::OtherFocusReason); break;
        // The table's own key handler is still running: the dialog closes after it.
        case TextSelection::Request::Ok: QTimer::singleShot(0, this, [this] { accept(); }); break;
        case TextSelection::Request::None: break;
    }
}

bool TextSelectionDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == table_ && e->type() == QEvent::KeyPress && model_ &&
        static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
        // Escape in the table goes back to the text; in the text box it is Cancel.
        model_->ReturnToText();
        return true;
    }
    return QDialog::eventFilter(watched, e);
}

void TextSelectionDialog::accept() {
    if (!model_) return QDialog::accept();
    // A character the radio cannot show keeps the dialog open with the text as typed.
    if (const auto refusal = model_->Refusal()) {
        message_->setText(QString::fromStdString(*refusal));
        message_->show();
        text_->setFocus(Qt::OtherFocusReason);
        return;
    }
    finish(true);
    QDialog::accept();
}

void TextSelectionDialog::reject() {
    finish(false);
    QDialog::reject();
}

void TextSelectionDialog::ownerGone() { reject(); }

void TextSelectionDialog::finish(bool ok) {
    if (!model_) return;
    model_->SetListener({});
    table_->setSheet(nullptr);
    model_ = nullptr;
    cuiSheet* owner = owner_;
    owner_ = nullptr;
    if (owner) owner->CloseTextSelection(ok);
}
