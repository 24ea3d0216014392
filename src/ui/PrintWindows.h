#pragma once
// Printing in the skin: the print surface on a Qt paint device (a printer, a PDF file or the
// preview's pages), the system's printers and dialogs, the progress window of a job, and the
// headless form of the program that prints every sheet of a file to a PDF file.

#include "sheets/PrintSheets.h"
#include "ui/QtTextMetrics.h"

#include <QDialog>
#include <QPainter>

#include <functional>
#include <memory>
#include <string>

class QLabel;
class QPagedPaintDevice;
class QPushButton;
class QWidget;

// Draws pages on a paged device in its own dots, from the paper's corner.
class QtPrintSurface final : public PrintSurface {
public:
    // `owned` (may be null) is kept alive with the surface; `device` is where it draws.
    QtPrintSurface(QPagedPaintDevice& device, std::shared_ptr<void> owned = nullptr);
    ~QtPrintSurface() override;

    std::int32_t Dpi() const override;
    std::int32_t PageWidth() const override;
    std::int32_t PageHeight() const override;
    const TextMetrics& Metrics() const override { return metrics_; }
    bool BeginDocument() override;
    void NewPage() override;
    void EndDocument() override;
    void SetClip(const PrintRect* clip) override;
    void FillRect(const PrintRect& rect, cmcColour colour) override;
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const cmcFont& font,
                  cmcColour colour) override;
    void FillPolygon(const std::vector<PrintPoint>& points, cmcColour colour) override;

private:
    std::shared_ptr<void> owned_;
    QPagedPaintDevice& device_;
    QPainter painter_;
    QtTextMetrics metrics_;
};

// A PDF file of A4 pages at 600 dots per inch.
std::unique_ptr<PrintSurface> MakePdfSurface(const std::string& path);
// Whether the system has a printer installed.
bool PrinterInstalled();
// The system's printer setup dialog; the chosen printer's surface, or null when cancelled.
std::unique_ptr<PrintSurface> ChoosePrinter(QWidget* parent);
// The file dialog of Export PDF; a surface on the chosen file, or null when cancelled.
std::unique_ptr<PrintSurface> ChoosePdfFile();
// Qt's print preview, drawing its pages with `render` whenever it needs them.
void ShowPrintPreview(QWidget* parent, const std::function<void(PrintSurface&)>& render);

// The progress window of a print job: its Cancel button is both the default and the escape
// button; the window has no system buttons and sits over the main window.
class PrintProgressWindow final : public QDialog {
    Q_OBJECT

public:
    PrintProgressWindow(QWidget* parent, const std::string& caption, const std::string& label,
                        const std::string& cancel, std::function<void()> onCancel);
    QPushButton* cancelButton() const { return button_; }

protected:
    void reject() override;

private:
    QLabel* label_ = nullptr;
    QPushButton* button_ = nullptr;
    std::function<void()> onCancel_;
};

// `trelvix --print-to-pdf OUT.pdf [FILE]`: prints every sheet of FILE (without it, the
// initial image of the model kind last used) to OUT.pdf without a window or a display,
// without the single-instance lock and without changing a setting. Returns the exit code.
int PrintToPdf(int argc, char** argv);
