#include "ui/BitFieldDialog.h"

#include "overlay/cmcGTex.h"
#include "sheets/cuiBitFieldEditor.h"
#include "ui/cuiGrid.h"

#include <QCloseEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

BitFieldDialog::BitFieldDialog(QWidget* owner, cuiBitFieldEditor& editor)
    : QDialog(owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      editor_(&editor) {
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(Q(GTex().GetLine("GI_Sys_AppTitle_ADJ", 0)));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    auto* panel = new QFrame(this);
    panel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    panel->setLineWidth(2);
    auto* inner = new QVBoxLayout(panel);
    inner->setContentsMargins(2, 2, 2, 2);
    grid_ = new cuiGrid(panel);
    grid_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    inner->addWidget(grid_);
    layout->addWidget(panel);
    auto* strip = new QHBoxLayout;
    strip->addStretch();
    ok_ = new QPushButton(Q(GTex().GetLine("GI_AppInd_Button_OkCancel", 0)), this);
    cancel_ = new QPushButton(Q(GTex().GetLine("GI_AppInd_Button_OkCancel", 1)), this);
    ok_->setDefault(true);
    ok_->setAutoDefault(true);
    cancel_->setAutoDefault(false);
    strip->addWidget(ok_);
    strip->addWidget(cancel_);
    layout->addLayout(strip);
    connect(ok_, &QPushButton::clicked, this, [this] {
        if (editor_) editor_->Ok();
    });
    connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });

    cuiSheet& sheet = editor.Sheet();
    // The grid shows the editor's sheet (the sheet measures with the grid's metrics), as
    // large as the sheet: a field of a few bits needs no scroll bars.
    sheet.SetMetrics(&grid_->metrics());
    grid_->setSheet(&sheet);
    grid_->setFixedSize(sheet.TotalWidth() + 2 * grid_->frameWidth() + 1,
                        sheet.TotalHeight() + 2 * grid_->frameWidth() + 1);
    // Enter is the default button's, as in every dialog; Space and a double click toggle.
    grid_->installEventFilter(this);
    editor.SetCloser([this] { editorClosed(); });
    grid_->setFocus();
}

BitFieldDialog::~BitFieldDialog() {
    // A window destroyed with its editor still open (its owner went first) closes the edit.
    if (cuiBitFieldEditor* e = editor_) {
        editor_ = nullptr;
        e->SetCloser(nullptr);
        e->FrameClosed();
    }
}

void BitFieldDialog::reject() {
    if (editor_) editor_->Cancel();
    else QDialog::reject();
}

void BitFieldDialog::closeEvent(QCloseEvent* e) {
    if (editor_) editor_->FrameClosed();
    e->accept();
    QDialog::closeEvent(e);
}

bool BitFieldDialog::eventFilter(QObject* watched, QEvent* e) {
    if (watched == grid_ && e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ok_->click();
            return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}

void BitFieldDialog::editorClosed() {
    editor_ = nullptr;
    grid_->setSheet(nullptr);
    // done() closes the window outside this call; the closed window deletes itself.
    done(QDialog::Rejected);
}
