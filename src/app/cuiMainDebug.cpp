// The debug windows of the controller: the compare window, the EEPROM debug window and
// the free debug window. None of them changes a byte of the current image; the compare
// and Set Comp move only the comparison point.

#include "app/cuiMain.h"
#include "overlay/cmcGTex.h"
#include "sheets/cuiSheet.h"

void cuiMain::RunDebugCompare() {
    DebugCompareModel m;
    m.caption = GTex().GetLine("GI_AppInd_DebugCompare", 0);
    m.closeText = GTex().GetLine("GI_AppInd_DebugCompare", 1);
    m.text = DebugCompareText(reference_, current_, GTex().GetLine("GI_AppInd_DebugCompare", 2));
    // The next compare starts from here, so that it lists only what changes from now on.
    reference_.Assign(current_);
    if (DebugView* windows = DebugWindows()) windows->showCompare(m);
}

void cuiMain::OpenEepromDebug() {
    DebugView* windows = DebugWindows();
    if (!windows) return;
    cuiSheet* sheet = sheets_.OpenWindowSheet(kEeDebugSheet, view_->sheetMetrics());
    if (!eeDebug_) eeDebug_ = std::make_unique<cuiEeDebug>(events_, sheet);
    EepromDebugModel m;
    m.caption = GTex().GetLine("GI_Sys_AppTitle_ADJ", 0);
    m.closeText = GTex().GetLine("GI_AppInd_Button_OkCancel", 0);
    m.setCompText = GTex().GetLine("GI_AppInd_EeDebug_Buttons", 0);
    m.redrawText = GTex().GetLine("GI_AppInd_EeDebug_Buttons", 1);
    m.sheet = sheet;
    m.host = &sheets_;
    windows->showEepromDebug(m);
}

void cuiMain::OnEepromDebugSetComp() {
    // The comparison point moves on the next drain; the dump is drawn again at once.
    events_.Post(EvMsg::ReferenceFromCurrent);
    events_.Send(EvMsg::WarningCheckDone);
}

void cuiMain::OnEepromDebugRedraw() { events_.Post(EvMsg::TreeChanged); }

void cuiMain::OnEepromDebugClose() {
    eeDebug_.reset();
    sheets_.CloseWindowSheet(kEeDebugSheet);
}

void cuiMain::OpenFreeDebug() {
    DebugView* windows = DebugWindows();
    if (!windows) return;
    if (!freeDebug_) freeDebug_ = std::make_unique<cuiFreeDebug>(events_, windows);
    windows->showFreeDebug({GTex().GetLine("GI_AppInd_FreeDebug", 0), freeDebug_->Lines()});
}

void cuiMain::CloseDebugWindows() {
    if (eeDebug_) OnEepromDebugClose();
    freeDebug_.reset();
}
