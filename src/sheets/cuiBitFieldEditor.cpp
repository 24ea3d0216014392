/*
 * Builds a private sheet over a fragment made from the field's bit range, sends that sheet's value
 * requests to the working copy of the bits, and ends the edit through five entry points that all
 * finish in Close. Once closed_ is set, every later entry does nothing. Apply runs at most once
 * and commits only when the bits changed.
 */
#include "sheets/cuiBitFieldEditor.h"

cuiBitFieldEditor::cuiBitFieldEditor(cuiSheet& owner, SheetPos cell, const BitFieldRequest& field,
                                     const TextMetrics* metrics)
    : owner_(owner),
      cell_(cell),
      bits_(field),
      lines_(BitFieldFragment(bits_.First(), bits_.Last(), field.labelStyle)),
      site_(owner.Site()) {
    // The store keeps the c_str pointers of lines_, so pointers_ is filled only after lines_ holds
    // its strings, and lines_ must not change afterwards.
    for (const std::string& line : lines_) pointers_.push_back(line.c_str());
    store_.AttachLines(pointers_.data());
    sheet_ = std::make_unique<cuiSheet>(site_, store_, kBitFieldSheet);
    sheet_->SetMetrics(metrics);
    // Set before Show so that Show keeps this callback instead of installing its default one.
    sheet_->SetValueCallback([this](cmcCellCapsule& request) { return bits_.Process(request); });
    sheet_->Show();
}

cuiBitFieldEditor::~cuiBitFieldEditor() { OwnerGone(); }

void cuiBitFieldEditor::Ok() {
    if (closed_) return;
    Apply();
    Close();
}

void cuiBitFieldEditor::Cancel() {
    if (closed_) return;
    cancelled_ = true;
    Close();
}

void cuiBitFieldEditor::FrameClosed() { Close(); }

void cuiBitFieldEditor::CommitRequested() {
    if (closed_) return;
    if (!cancelled_) Apply();
    Close();
}

void cuiBitFieldEditor::OwnerGone() {
    if (closed_) return;
    cancelled_ = true;
    Close();
}

void cuiBitFieldEditor::Apply() {
    if (applied_) return;
    applied_ = true;
    // Unchanged bits are no edit: nothing to commit, no step for the history.
    if (bits_.Changed()) owner_.CommitBitField(cell_, bits_.Bits());
}

void cuiBitFieldEditor::Close() {
    if (closed_) return;
    // Set before Halt and the closer run, so a call that re-enters during closing returns at once.
    closed_ = true;
    sheet_->Halt();
    if (closer_) {
        // The closer is moved out before it is called, so it runs once even if calling it ends
        // this editor's life.
        auto close = std::move(closer_);
        closer_ = nullptr;
        close();
    }
}
