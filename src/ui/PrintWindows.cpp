/*
 * Connects the printing core to Qt's paint devices. QtPrintSurface draws on a QPagedPaintDevice
 * through one QPainter, and the factory functions build it on a PDF writer, on a printer the user
 * picks, or inside the print preview. A caller opens the surface with BeginDocument, draws, calls
 * NewPage between pages and ends with EndDocument; the destructor also ends a painter still
 * active. The progress window only passes Cancel to its callback. PrintToPdf runs the controller
 * without a visible window and writes every page to a PDF file from the command line.
 */
#include "ui/PrintWindows.h"

#include "app/MainView.h"
#include "app/indEnviron.h"
#include "app/indMain.h"
#include "overlay/cmcGTex.h"
#include "platform/Dialogs.h"
#include "platform/FatalStop.h"
#include "platform/InstanceLock.h"
#include "platform/SettingsStore.h"
#include "ui/ProcessStores.h"
#include "ui/UiColours.h"

#include <QApplication>
#include <QLabel>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPolygon>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>

#include <cstdio>
#include <cstring>

// --- The surface ----------------------------------------------------------------------------

QtPrintSurface::QtPrintSurface(QPagedPaintDevice& device, std::shared_ptr<void> owned)
    : owned_(std::move(owned)), device_(device) {}

// A painter still active is ended here, so a surface dropped before EndDocument still ends its
// painter.
QtPrintSurface::~QtPrintSurface() {
    if (painter_.isActive()) painter_.end();
}

// Only the vertical logical resolution is reported; the page size is the device's, in its own
// pixels.
std::int32_t QtPrintSurface::Dpi() const { return device_.logicalDpiY(); }
std::int32_t QtPrintSurface::PageWidth() const { return device_.width(); }
std::int32_t QtPrintSurface::PageHeight() const { return device_.height(); }

// Returns false when QPainter cannot begin on the device.
bool QtPrintSurface::BeginDocument() { return painter_.begin(&device_); }
void QtPrintSurface::NewPage() { device_.newPage(); }
void QtPrintSurface::EndDocument() {
    if (painter_.isActive()) painter_.end();
}

void QtPrintSurface::SetClip(const PrintRect* clip) {
    if (!clip) {
        painter_.setClipping(false);
        return;
    }
    painter_.setClipRect(QRect(clip->left, clip->top, clip->Width(), clip->Height()));
}

void QtPrintSurface::FillRect(const PrintRect& rect, cmcColour colour) {
    painter_.fillRect(QRect(rect.left, rect.top, rect.Width(), rect.Height()), ToQColor(colour));
}

void QtPrintSurface::DrawText(std::int32_t x, std::int32_t y, std::string_view text, const cmcFont& font,
                              cmcColour colour) {
    painter_.setFont(metrics_.FontOf(font));
    painter_.setPen(ToQColor(colour));
    // The core gives the top of the text; adding the font's ascent turns it into the baseline that
    // drawText expects. Example: y = 100 with an ascent of 40 draws at baseline 140.
    painter_.drawText(x, y + metrics_.MetricsOf(font).ascent(),
                      QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void QtPrintSurface::FillPolygon(const std::vector<PrintPoint>& points, cmcColour colour) {
    QPolygon polygon;
    for (const PrintPoint& p : points) polygon << QPoint(p.x, p.y);
    // save and restore keep the empty pen and the fill brush from carrying over into later drawing
    // calls.
    painter_.save();
    painter_.setPen(Qt::NoPen);
    painter_.setBrush(ToQColor(colour));
    painter_.drawPolygon(polygon);
    painter_.restore();
}

// --- Printers, files and the preview -------------------------------------------------------

namespace {

constexpr int kPdfDpi = 600;

// Pages are laid out from the paper's corner: the margins are the overlay's.
void WholePaper(QPrinter& printer) {
    // Full-page mode puts the origin at the paper's corner rather than at the printable area's.
    printer.setFullPage(true);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
}

}  // namespace

std::unique_ptr<PrintSurface> MakePdfSurface(const std::string& path) {
    // The writer's shared_ptr passes into the surface as its owned object, keeping the device
    // alive for the surface. The reference is taken before the move, and moving the shared_ptr
    // leaves the writer where it is.
    auto writer = std::make_shared<QPdfWriter>(QString::fromStdString(path));
    // At 600 dots per inch on A4 without margins, page coordinates run across the whole sheet.
    writer->setResolution(kPdfDpi);
    writer->setPageSize(QPageSize(QPageSize::A4));
    writer->setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    writer->setCreator(QString::fromStdString(GTex().GetLine("GI_Sys_AppTitleRev_ADJ", 0)));
    QPdfWriter& device = *writer;
    return std::make_unique<QtPrintSurface>(device, std::move(writer));
}

bool PrinterInstalled() { return !QPrinterInfo::availablePrinterNames().isEmpty(); }

std::unique_ptr<PrintSurface> ChoosePrinter(QWidget* parent) {
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get(), parent);
    // Cancelling the dialog returns null, and no surface is made.
    if (dialog.exec() != QDialog::Accepted) return nullptr;
    // The zero margins and the single copy are set after the dialog, so they override whatever the
    // user chose there.
    WholePaper(*printer);
    printer->setCopyCount(1);
    QPrinter& device = *printer;
    return std::make_unique<QtPrintSurface>(device, std::move(printer));
}

std::unique_ptr<PrintSurface> ChoosePdfFile() {
    cmcGTex& text = GTex();
    platform::FileRequest request;
    request.defaultExtension = text.GetLine("GI_Sys_Dialog_FPdf", 0);
    request.filters = platform::FileFiltersFromPairs(text.GetLine("GI_Sys_Dialog_FPdf", 1));
    // No path means the user cancelled, and null comes back.
    const std::optional<std::string> path = platform::dialogs().saveFile(request);
    if (!path) return nullptr;
    return MakePdfSurface(*path);
}

void ShowPrintPreview(QWidget* parent, const std::function<void(PrintSurface&)>& render) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    WholePaper(printer);
    QPrintPreviewDialog preview(&printer, parent);
    // The preview may ask for its pages more than once. Each request renders anew on a surface
    // over the printer it passes, owning nothing. The reference capture holds because exec returns
    // only after the preview closes.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview, [&](QPrinter* pages) {
        WholePaper(*pages);
        QtPrintSurface surface(*pages);
        render(surface);
    });
    preview.exec();
}

// --- The progress window -------------------------------------------------------------------

PrintProgressWindow::PrintProgressWindow(QWidget* parent, const std::string& caption, const std::string& label,
                                         const std::string& cancel, std::function<void()> onCancel)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), onCancel_(std::move(onCancel)) {
    setWindowTitle(QString::fromStdString(caption));
    label_ = new QLabel(QString::fromStdString(label), this);
    label_->setTextFormat(Qt::PlainText);
    label_->adjustSize();
    button_ = new QPushButton(QString::fromStdString(cancel), this);
    button_->setDefault(true);
    connect(button_, &QPushButton::clicked, this, [this] { reject(); });
    // The sizes follow the label: the window twice its width and three times the label and
    // the button high, the button 1.2 times the label wide.
    const int lw = label_->width(), lh = label_->height();
    const int bh = button_->sizeHint().height();
    const int bw = static_cast<int>(lw * 1.2);
    const int cw = 2 * lw, ch = 3 * (lh + bh);
    setFixedSize(cw, ch);
    label_->move((cw - lw) / 2, 2 * lh);
    button_->setGeometry((cw - bw) / 2, ch - bh * 3 / 2, bw, bh);
    // The window is centred on the parent's frame when there is a parent; otherwise Qt places it.
    if (parent) move(parent->geometry().center() - QPoint(cw / 2, ch / 2));
}

// QDialog::reject is not called, so Cancel alone never hides the window; with no callback it does
// nothing.
void PrintProgressWindow::reject() {
    // Escape and the button ask the job to stop; the window closes when the job has ended.
    if (onCancel_) onCancel_();
}

// --- trelvix --print-to-pdf ------------------------------------------------------------------

namespace {

// The user's settings as they are, read and never written: the headless run changes none.
class ReadOnlySettings final : public platform::SettingsStore {
public:
    explicit ReadOnlySettings(platform::SettingsStore& store) : store_(store) {}
    bool hasSubkey(const std::string& subkey) const override { return store_.hasSubkey(subkey); }
    std::optional<platform::SettingValue> read(const std::string& subkey, const std::string& name) const override {
        return store_.read(subkey, name);
    }
    // Writes report success without storing anything, so code that saves settings carries on as
    // usual.
    bool write(const std::string&, const std::string&, const platform::SettingValue&) override { return true; }
    bool flush() override { return true; }

private:
    platform::SettingsStore& store_;
};

// A main window that is never shown: the controller builds its tree and sheets for it.
class HeadlessView final : public MainView {
public:
    // Every call is accepted and ignored; the view reports itself hidden but enabled, with no
    // stored bounds.
    void setTitle(const std::string&) override {}
    void showMenu(const ItemPath&, const std::vector<MenuItemModel>&) override {}
    void updateMenu(const ItemPath&, const std::vector<MenuItemModel>&) override {}
    void showToolbar(const std::vector<ToolButtonModel>&, bool) override {}
    void updateToolbar(const std::vector<ToolButtonModel>&, bool) override {}
    void showTree(const TreeNodeModel*) override {}
    void setTreeLook(const cmcFont&, std::uint32_t) override {}
    void updateTreeNode(const ItemPath&, const TreeNodeModel&) override {}
    void selectTreeNode(const ItemPath&) override {}
    void showStatus(const StatusModel&) override {}
    void showSheet(const std::string&, const std::string&) override {}
    void setTreePanelWidth(std::int32_t) override {}
    bool isVisible() const override { return false; }
    bool isEnabled() const override { return true; }
    void setEnabled(bool) override {}
    std::optional<WinRect> restoredBounds() const override { return std::nullopt; }
    std::int32_t treePanelWidth() const override { return 0; }
    void requestClose() override {}
};

}  // namespace

int PrintToPdf(int argc, char** argv) {
    // No display is needed: the offscreen platform draws fonts all the same.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    std::unique_ptr<platform::SettingsStore> userStore = platform::makeUserSettingsStore(indEnviron::kKeyPath);
    ReadOnlySettings store(*userStore);
    ProcessStores stores(store);
    // Messages go to standard error: there is no window to show them on.
    platform::ConsoleDialogs console;
    platform::ScopedDialogs useConsole(console);
    cmcGTex& text = GTex();
    // argc is checked first, so argv[1] exists before strcmp reads it. The accepted form is the
    // flag, the output path and an optional file to open; anything else prints the usage and exits
    // with 64.
    if (argc < 3 || argc > 4 || std::strcmp(argv[1], "--print-to-pdf") != 0) {
        std::fprintf(stderr, "%s\n", text.GetBlock("GI_Sys_PrintToPdf_Usage").c_str());
        return 64;
    }
    // A lock of this process alone: a running program keeps its own.
    platform::MemoryInstanceLock lock;
    indEnviron settings(indEnviron::kMutexName, store, lock, {1024, 768});
    cmcEvMan events;
    indMain controller(settings, events);
    HeadlessView view;
    controller.BuildMainWindow(view);
    // A file that fails to open ends the run with 1 before any PDF is made.
    if (argc == 4 && controller.OpenFile(argv[3]) != FileCommand::Done) return 1;
    std::unique_ptr<PrintSurface> surface = MakePdfSurface(argv[2]);
    // A negative page count marks a failed print, which ends with exit code 2; success returns 0.
    const std::int32_t pages = controller.PrintAllTo(*surface);
    surface.reset();  // the file is complete once its writer is gone
    if (pages < 0) {
        std::fprintf(stderr, "%s\n", platform::formatOne(text.GetLine("GI_Sys_PrintToPdf_Failed", 0), argv[2]).c_str());
        return 2;
    }
    return 0;
}
