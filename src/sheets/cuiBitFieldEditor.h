#pragma once
// The bit-field editor opened at a bit-set cell of a sheet: its own sheet over a fragment of
// its own (values/BitFieldEditor.h), whose cells show and toggle a working copy of the bits,
// and what ends the edit. OK applies the bits to the cell (one commit of the cell, so it is
// one user step like any other edit) and closes; Cancel closes without applying and stays
// cancelled; closing the window by its frame applies nothing. A commit request of the
// program (before a save, New or a clone write) applies unless the edit was cancelled; the
// owner sheet going away cancels. The skin shows the sheet and sets what closes its window.

#include "overlay/cmcGTex.h"
#include "sheets/cuiSheet.h"
#include "values/BitFieldEditor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class cuiBitFieldEditor {
public:
    // The editor of `field` for the cell at `cell` of `owner`; its sheet is built and shown.
    cuiBitFieldEditor(cuiSheet& owner, SheetPos cell, const BitFieldRequest& field, const TextMetrics* metrics);
    // An editor still open is cancelled and its window closed.
    ~cuiBitFieldEditor();
    cuiBitFieldEditor(const cuiBitFieldEditor&) = delete;
    cuiBitFieldEditor& operator=(const cuiBitFieldEditor&) = delete;

    cuiSheet& Sheet() { return *sheet_; }
    const BitFieldBits& Bits() const { return bits_; }
    // The fragment the sheet was built from.
    const std::vector<std::string>& Fragment() const { return lines_; }
    // Called once when the editor closes (the window goes; the sheet has let go of its view).
    void SetCloser(std::function<void()> close) { closer_ = std::move(close); }

    void Ok();             // the default button: apply, then close
    void Cancel();         // the cancel button (and Escape): cancelled, closed
    void FrameClosed();    // the window's frame closed it: closed, nothing applied
    void CommitRequested();  // the program commits edits in progress: apply unless cancelled, close
    void OwnerGone();      // the owner sheet is going away: cancelled, closed

    bool Closed() const { return closed_; }
    bool Cancelled() const { return cancelled_; }
    bool Applied() const { return applied_; }

private:
    // The editor sheet's site: reads as the owner's, tells the program nothing (its current
    // cell and popup are no business of the main window's menus).
    class Site final : public cuiSheetSite {
    public:
        explicit Site(cuiSheetSite& owner) : owner_(owner) {}
        CellContext* Cells() override { return owner_.Cells(); }
        RowConditions Conditions() const override { return owner_.Conditions(); }
        std::int32_t FontSizePercentage() const override { return owner_.FontSizePercentage(); }

    private:
        cuiSheetSite& owner_;
    };

    void Apply();
    void Close();

    cuiSheet& owner_;
    SheetPos cell_;
    BitFieldBits bits_;
    std::vector<std::string> lines_;
    std::vector<const char*> pointers_;
    cmcGTex store_;
    Site site_;
    std::unique_ptr<cuiSheet> sheet_;
    std::function<void()> closer_;
    bool closed_ = false;
    bool cancelled_ = false;
    bool applied_ = false;
};
