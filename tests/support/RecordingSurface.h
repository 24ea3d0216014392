#pragma once
// A print surface that records what is drawn, page by page, and measures texts from the
// font's height (half of it a character, all of it a line, never below `floor`), so that a
// smaller font gives smaller cells as a printer's would.

#include "sheets/PrintSheets.h"

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

class HeightMetrics final : public TextMetrics {
public:
    explicit HeightMetrics(std::int32_t floor = 1) : floor_(floor) {}
    TextExtent MeasureLine(const cmcFont& font, std::string_view line) const override {
        const std::int32_t h = std::max(floor_, std::abs(font.height));
        return {static_cast<std::int32_t>(line.size()) * (h / 2), h};
    }

private:
    std::int32_t floor_;
};

struct DrawnText {
    std::int32_t x = 0, y = 0;
    std::string text;
    std::int32_t fontHeight = 0;
    cmcColour colour = 0;
};

struct RecordedPage {
    std::vector<DrawnText> texts;
    std::vector<std::pair<PrintRect, cmcColour>> fills;
    int polygons = 0;
    // The texts drawn at (x, y) or containing `part`.
    const DrawnText* Find(const std::string& part) const {
        for (const DrawnText& t : texts)
            if (t.text.find(part) != std::string::npos) return &t;
        return nullptr;
    }
};

// What a job did with the document, kept apart from the surface so that it outlives it.
struct SurfaceLog {
    int begun = 0;
    int ended = 0;
    bool refuseBegin = false;
    std::vector<RecordedPage> pages;
};

class RecordingSurface final : public PrintSurface {
public:
    RecordingSurface(std::int32_t dpi, std::int32_t width, std::int32_t height, std::int32_t floor = 1,
                     std::shared_ptr<SurfaceLog> log = std::make_shared<SurfaceLog>())
        : log(std::move(log)), dpi_(dpi), width_(width), height_(height), metrics_(floor) {}

    std::shared_ptr<SurfaceLog> log;

    std::int32_t Dpi() const override { return dpi_; }
    std::int32_t PageWidth() const override { return width_; }
    std::int32_t PageHeight() const override { return height_; }
    const TextMetrics& Metrics() const override { return metrics_; }
    bool BeginDocument() override {
        ++log->begun;
        return !log->refuseBegin;
    }
    void NewPage() override { log->pages.emplace_back(); }
    void EndDocument() override { ++log->ended; }
    void SetClip(const PrintRect*) override {}
    void FillRect(const PrintRect& rect, cmcColour colour) override { Page().fills.emplace_back(rect, colour); }
    void DrawText(std::int32_t x, std::int32_t y, std::string_view text, const cmcFont& font,
                  cmcColour colour) override {
        Page().texts.push_back({x, y, std::string(text), font.height, colour});
    }
    void FillPolygon(const std::vector<PrintPoint>&, cmcColour) override { ++Page().polygons; }

private:
    // The first page needs no NewPage: it is the document's first sheet of paper.
    RecordedPage& Page() {
        if (log->pages.empty()) log->pages.emplace_back();
        return log->pages.back();
    }
    std::int32_t dpi_, width_, height_;
    HeightMetrics metrics_;
};

}  // namespace testsupport
