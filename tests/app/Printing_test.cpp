// The print commands of the controller: the no-printer message, a job of one sheet per tick
// behind the progress window, cancel, Print Sheet disabled on a sheet without pages, the
// bank and repeater-site titles and the sites printed after the bank sheet; and printing
// the sheets of every model kind changes no byte of an image, no setting and sends nothing,
// whatever the images hold.

#include "ControllerWorld.h"
#include "FakeView.h"
#include "app/cuiSheetTree.h"
#include "app/indMain.h"
#include "image/RecordAccessor.h"
#include "sheets/iuiSh_ChBank.h"
#include "platform/doubles/MemorySerial.h"
#include "support/RecordingSurface.h"
#include "values/KeyCodes.h"
#include "values/ProcessCell.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <sstream>

namespace {

using testsupport::RecordingSurface;
using testsupport::SurfaceLog;

// An A4 page at 300 dpi.
constexpr std::int32_t kDpi = 300, kWidth = 2480, kHeight = 3508;

// Stands in for the main window: it reports whether a printer is installed, counts printer setups
// and progress windows shown and closed, and hands the controller a RecordingSurface that writes
// into the shared log. The controller owns the returned surface, but the test still reads its
// pages through the log.
struct PrintView : FakeView {
    bool printer = true;
    bool setupCancelled = false;
    // Every surface choosePrinter makes writes into this one log. A test resets it with a fresh
    // SurfaceLog so that a second job counts from zero.
    std::shared_ptr<SurfaceLog> log = std::make_shared<SurfaceLog>();
    int setups = 0;
    int progressShown = 0, progressClosed = 0;
    PrintProgressModel progress;

    bool printerInstalled() const override { return printer; }
    std::unique_ptr<PrintSurface> choosePrinter() override {
        ++setups;
        // A null surface stands for a cancelled print setup. The controller must then begin no
        // document and start no job.
        if (setupCancelled) return nullptr;
        return std::make_unique<RecordingSurface>(kDpi, kWidth, kHeight, 1, log);
    }
    void showPrintProgress(const PrintProgressModel& p) override {
        ++progressShown;
        // Keeps the last model shown so that tests can check its caption and cancel texts.
        progress = p;
    }
    void closePrintProgress() override { ++progressClosed; }
};

class PrintingTest : public ::testing::Test, protected ControllerWorld {
protected:
    // The kind must be in settings before indMain is built, and members are initialised before
    // this body runs. That is why the controller is held in a unique_ptr and made here. Since view
    // is declared before controller, the controller is destroyed first.
    explicit PrintingTest(int kind = 4) {
        settings.modelType = kind;
        controller = std::make_unique<indMain>(settings, events);
        controller->SetDataDirectory(TRELVIX_BIN_DIR);
        controller->BuildMainWindow(view);
    }

    void OpenCommon() { controller->OpenSheetRef("[St_Common]GI_Sheet_Common"); }
    // The link of bank `bank`'s node in the tree.
    std::string BankLink(int bank) {
        std::string link;
        controller->Tree()->ForEach([&](cuiTreeNode& node, const ItemPath&) {
            if (node.Link().find("St_ChBank") != std::string::npos && node.BankNumber() == bank) link = node.Link();
        });
        return link;
    }
    // Runs the Print Sheet menu cell through ProcessCell on its own, so the test reads the state
    // flags the menu would show without building a menu.
    std::uint32_t PrintSheetState() {
        cmcCellObj cell;
        ParseCell(cell, "{(%CL_Menu_File_Print_Current)}", nullptr, nullptr);
        cmcCellCapsule r;
        r.cell = &cell;
        ProcessCell(controller->Cells(), r);
        return r.stateFlags;
    }
    // The print job moves one unit forward per tick, so each call moves it exactly one step.
    void Tick() { time.clock.advance(cuiMain::kTickMs); }
    // The label of a bank with bank bit A (a trunked bank) in its titles.
    static std::string Label() { return GTex().GetLine("GI_AppInd_MchSheet_Printer_SmarTrunk", 0); }

    PrintView view;
    std::unique_ptr<indMain> controller;
};

// Both commands must show the same error box and must never ask for a printer (setups stays 0).
// The image is compared byte for byte against a copy taken before.
TEST_F(PrintingTest, WithoutAPrinterPrintShowsTheMessageAndChangesNothing) {
    view.printer = false;
    OpenCommon();
    const cmcEeprom before = controller->CurrentImage();
    controller->PrintCurrent();
    controller->PrintAll(0);
    ASSERT_EQ(dialogs.dialogs.messages.size(), 2u);
    for (const platform::MessageRequest& m : dialogs.dialogs.messages) {
        EXPECT_EQ(m.text, GTex().GetBlock("GI_Sys_Printer_NoPrinter"));
        EXPECT_EQ(m.icon, platform::DlgIcon::Error);
        EXPECT_EQ(m.caption, GTex().GetLine("GI_Sys_AppTitle_ADJ", 0));
    }
    EXPECT_EQ(view.setups, 0);
    EXPECT_FALSE(controller->PrintJobRunning());
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(std::memcmp(before.Data(), controller->CurrentImage().Data(), static_cast<std::size_t>(before.Size())), 0);
    EXPECT_FALSE(controller->Modified());
}

// With no sheet open, neither command reaches the printer setup. A cancelled setup is asked once,
// begins no document, shows no message and leaves the window enabled.
TEST_F(PrintingTest, NothingHappensWithoutASheetOrAfterACancelledSetup) {
    controller->CloseSheet();
    controller->PrintCurrent();
    controller->PrintAll(0);
    EXPECT_EQ(view.setups, 0);
    OpenCommon();
    view.setupCancelled = true;
    controller->PrintCurrent();
    EXPECT_EQ(view.setups, 1);
    EXPECT_FALSE(controller->PrintJobRunning());
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.log->begun, 0);
    EXPECT_TRUE(dialogs.dialogs.messages.empty());
}

// PrintCurrent only sets the job up and disables the window. The document begins on the first
// tick, and one tick is enough to print and close a single sheet.
TEST_F(PrintingTest, PrintSheetRunsOnTheNextTickBehindTheProgressWindow) {
    OpenCommon();
    controller->PrintCurrent();
    ASSERT_TRUE(controller->PrintJobRunning());
    EXPECT_FALSE(view.enabled);
    EXPECT_EQ(view.progressShown, 1);
    EXPECT_EQ(view.progress.caption, GTex().GetLine("GI_Sys_Printer_PrintingDialog", 0));
    EXPECT_EQ(view.progress.cancel, GTex().GetLine("GI_Sys_Printer_PrintingDialog", 2));
    EXPECT_EQ(view.log->begun, 0) << "the document begins with the job's first tick";
    Tick();
    EXPECT_FALSE(controller->PrintJobRunning());
    EXPECT_EQ(view.log->begun, 1);
    EXPECT_EQ(view.log->ended, 1);
    EXPECT_GE(view.log->pages.size(), 1u);
    EXPECT_NE(view.log->pages[0].Find("Common"), nullptr);
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.progressClosed, 1);
    // The status line names the page count: with 3 pages recorded, it must contain "3".
    EXPECT_NE(controller->Status().text.find(std::to_string(view.log->pages.size())), std::string::npos);
}

// The first run checks that the job takes exactly one tick per node. The second run cancels after
// two ticks; the next tick ends the job without another page but still ends the document once.
// progressClosed reaches 2 because both jobs close the window.
TEST_F(PrintingTest, PrintAllPrintsOneTreeNodePerTickAndCancelStillEndsTheDocument) {
    OpenCommon();
    const std::size_t nodes = controller->PrintRefs(true).size();
    ASSERT_GT(nodes, 100u);
    controller->PrintAll(0);
    // With 150 nodes, this runs 149 ticks, so the job must still be running until the 150th.
    for (std::size_t i = 0; i + 1 < nodes; ++i) Tick();
    EXPECT_TRUE(controller->PrintJobRunning()) << "one node per tick";
    Tick();
    EXPECT_FALSE(controller->PrintJobRunning());
    EXPECT_EQ(view.log->ended, 1);
    const std::size_t all = view.log->pages.size();

    *view.log = SurfaceLog{};
    controller->PrintAll(0);
    Tick();
    Tick();
    const std::size_t printed = view.log->pages.size();
    controller->CancelPrint();
    Tick();
    EXPECT_FALSE(controller->PrintJobRunning());
    EXPECT_EQ(view.log->pages.size(), printed) << "no page after the cancel";
    EXPECT_LT(printed, all);
    EXPECT_EQ(view.log->begun, 1);
    EXPECT_EQ(view.log->ended, 1);
    EXPECT_TRUE(view.enabled);
    EXPECT_EQ(view.progressClosed, 2);
}

// refuseBegin makes BeginDocument fail. The controller must show the failure text on that tick,
// enable the window again and never call EndDocument.
TEST_F(PrintingTest, ADocumentThePrinterRefusesIsReportedAndTheWindowComesBack) {
    OpenCommon();
    view.log->refuseBegin = true;
    controller->PrintCurrent();
    Tick();
    EXPECT_FALSE(controller->PrintJobRunning());
    EXPECT_TRUE(view.enabled);
    ASSERT_EQ(dialogs.dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.dialogs.messages[0].text, GTex().GetBlock("GI_Sys_Printer_Failed"));
    EXPECT_EQ(view.log->ended, 0) << "a document that never began is not ended";
}

// The first bank with no records opens a sheet without pages, where Print Sheet carries
// kStateDisabled; the common sheet clears the flag. Enter on the same cell then starts a job just
// as the menu would.
TEST_F(PrintingTest, PrintSheetIsDisabledOnASheetWithoutPagesAndEnterPrints) {
    int empty = -1;
    // The loop stops at the first empty bank because the condition tests empty < 0. If no bank is
    // empty, empty stays -1 and the assertion below fails.
    for (int bank = 0; bank < RecordAccessor::kBanks && empty < 0; ++bank)
        if (controller->Cells().Records().bankCount(bank) == 0) empty = bank;
    ASSERT_GE(empty, 0);
    controller->OpenSheetRef(BankLink(empty));
    EXPECT_NE(PrintSheetState() & kStateDisabled, 0u);
    OpenCommon();
    EXPECT_EQ(PrintSheetState() & kStateDisabled, 0u);
    cmcCellObj cell;
    ParseCell(cell, "{(%CL_Menu_File_Print_Current)}", nullptr, nullptr);
    controller->RunCell(cell, cellkey::kEnter);
    EXPECT_TRUE(controller->PrintJobRunning());
}

// The repeater sites are the BIIS kinds'.
class BiisPrintingTest : public PrintingTest {
protected:
    // Kind 7 is the BIIS PMR kind, the one whose tree has the trunking sheets.
    BiisPrintingTest() : PrintingTest(7) {}
};

// Marks bank 0 as trunked and gives repeater sites 0 and 5 some repeaters, with 3 as the displayed
// repeater list. The titles are the first text drawn on each page. Printing must leave the
// displayed list at 3 when it is done.
TEST_F(BiisPrintingTest, BankAndSiteTitlesAndTheSitesFollowTheBankSheet) {
    RecordAccessor records(controller->CurrentImage());
    ASSERT_GT(records.bankCount(0), 0);
    // The test expects these setters to change the image the controller prints from.
    records.setBankBitA(0, true);
    records.setRepeaterCount(0, 2);
    records.setRepeaterCount(5, 1);
    controller->Cells().Records().setRepeaterList(3);
    OpenCommon();
    RecordingSurface surface(kDpi, kWidth, kHeight);
    ASSERT_GT(controller->PrintAllTo(surface), 0);
    std::vector<std::string> titles;
    for (const testsupport::RecordedPage& page : surface.log->pages) titles.push_back(page.texts.front().text);
    auto count = [&](const std::string& title) { return std::count(titles.begin(), titles.end(), title); };
    // Banks count from one in titles: bank 0 prints as "Bank 1: ".
    const std::string bankName = "Bank 1: ";
    EXPECT_TRUE(std::any_of(titles.begin(), titles.end(), [&](const std::string& t) {
        return t.rfind(bankName, 0) == 0 && t.find(Label()) != std::string::npos;
    }));
    // Sites count from one as well, padded to two places: indices 0 and 5 print as "Site:  1" and
    // "Site:  6".
    EXPECT_EQ(count("Repeaters (Site:  1)"), 1);
    EXPECT_EQ(count("Repeaters (Site:  6)"), 1);
    // The sites come right after the bank sheet, and the repeater node prints no more.
    const auto firstSite = std::find(titles.begin(), titles.end(), "Repeaters (Site:  1)");
    // Guards the step back to the page before the first site page.
    ASSERT_NE(firstSite, titles.begin());
    EXPECT_EQ(*(firstSite - 1), "Banks");
    EXPECT_EQ(controller->Cells().Records().repeaterList(), 3) << "the list on display comes back";
}

// The bank sheet's title is read from the image each time, so flipping bank bit A changes the
// title and its colour without reopening the sheet.
TEST_F(PrintingTest, OnScreenATrunkedBanksTitleSaysSoInAqua) {
    controller->OpenSheetRef(BankLink(0));
    ASSERT_TRUE(controller->Sheet() && controller->Sheet()->grid);
    const auto* bank = dynamic_cast<const iuiSh_ChBank*>(controller->Sheet()->grid.get());
    ASSERT_NE(bank, nullptr);
    RecordAccessor records(controller->CurrentImage());
    records.setBankBitA(0, false);
    EXPECT_EQ(bank->Title().find(Label()), std::string::npos);
    EXPECT_EQ(bank->TitleTextColour(), cmcColour{0x00FFFF});  // yellow
    records.setBankBitA(0, true);
    EXPECT_NE(bank->Title().find(Label()), std::string::npos) << bank->Title();
    EXPECT_EQ(bank->TitleTextColour(), cmcColour{0xFFFF00});  // aqua
}

// --- Printing changes nothing ----------------------------------------------------------

std::string SettingsText(indEnviron& s, const platform::SettingsTree& store) {
    // Only the names of the stored entries go into the text, not their values. The comparison
    // therefore catches an entry added or removed, while the environment fields and recent items
    // are compared by value.
    std::ostringstream out;
    out << s.validity << ' ' << s.comPort << ' ' << s.comSpeedHigh << ' ' << s.currentDirectory << ' '
        << s.fontSizePercentage << ' ' << s.toolbarVisible << ' ' << s.modelType << ' ';
    for (int i = 0; i < s.RecentCount(); ++i) out << s.RecentItem(i) << ';';
    for (const auto& [subkey, values] : store.subkeys())
        for (const auto& [name, value] : values) out << subkey << '/' << name << ';';
    return out.str();
}

// Keeps no drawing, only whether every page carried its frame texts: a random image fills
// every bank, and thousands of pages of recorded cells would cost gigabytes.
class FrameCheckingSurface final : public PrintSurface {
public:
    std::int32_t Dpi() const override { return kDpi; }
    std::int32_t PageWidth() const override { return kWidth; }
    std::int32_t PageHeight() const override { return kHeight; }
    const TextMetrics& Metrics() const override { return metrics_; }
    bool BeginDocument() override { return true; }
    // A page is counted only when something was drawn on it. A NewPage or EndDocument with nothing
    // drawn since the last one adds no page.
    void NewPage() override { Close(); }
    void EndDocument() override { Close(); }
    void SetClip(const PrintRect*) override {}
    void FillRect(const PrintRect&, cmcColour) override { drawn_ = true; }
    void DrawText(std::int32_t, std::int32_t, std::string_view text, const cmcFont&, cmcColour) override {
        drawn_ = true;
        if (text == right_) rightSeen_ = true;
        if (text == maker_) makerSeen_ = true;
    }
    void FillPolygon(const std::vector<PrintPoint>&, cmcColour) override {}
    int pages = 0;
    int unframed = 0;

private:
    void Close() {
        if (!drawn_) return;
        ++pages;
        // A page missing either the program title or the maker text counts as unframed, and the
        // test expects none.
        if (!rightSeen_ || !makerSeen_) ++unframed;
        drawn_ = rightSeen_ = makerSeen_ = false;
    }
    testsupport::HeightMetrics metrics_{1};
    std::string right_ = GTex().GetLine("GI_Sys_AppTitleRev_ADJ", 0);
    std::string maker_ = GTex().GetLine("GI_Sys_Maker", 0);
    bool drawn_ = false, rightSeen_ = false, makerSeen_ = false;
};

// Installs the in-memory serial ports for each test's lifetime. Any opening of or write to COM1
// during printing then shows up in the line's records.
class PrintChangesNothingTest : public ::testing::TestWithParam<int>, protected ControllerWorld {
protected:
    platform::MemorySerialPorts ports;
    platform::ScopedSerialPorts installPorts{ports};
};

TEST_P(PrintChangesNothingTest, PrintingEverySheetChangesNoImageNoSettingAndSendsNothing) {
    const int kind = GetParam();
    struct Image {
        const char* name;
        std::function<void(cmcEeprom&)> fill;
    };
    const Image images[] = {
        {"initial", nullptr},
        {"all 0x00", [](cmcEeprom& image) { image.Fill(0x00); }},
        {"all 0xFF", [](cmcEeprom& image) { image.Fill(0xFF); }},
        {"random", [](cmcEeprom& image) {
             // The fixed seed gives the same random image on every run, so a failure can be
             // repeated.
             std::mt19937 random(7);
             for (std::int32_t i = 0; i < image.Size(); ++i) image.Data()[i] = static_cast<std::uint8_t>(random());
         }},
    };
    for (const Image& image : images) {
        SCOPED_TRACE(testing::Message() << "model kind " << kind << ", " << image.name);
        settings.modelType = kind;
        indMain controller(settings, events);
        controller.SetDataDirectory(TRELVIX_BIN_DIR);
        FakeView view;
        controller.BuildMainWindow(view);
        // The "initial" image has no fill and keeps the bytes the controller starts with.
        if (image.fill) image.fill(controller.CurrentImage());
        // Making the radio image equal to the current one lets both be checked against a copy
        // taken before printing.
        controller.RadioImage() = controller.CurrentImage();
        controller.OpenSheetRef("[St_Common]GI_Sheet_Common");
        const cmcEeprom current = controller.CurrentImage();
        const cmcEeprom radio = controller.RadioImage();
        const std::string settingsBefore = SettingsText(settings, store);
        const int list = controller.Cells().Records().repeaterList();
        platform::MemoryLine& line = ports.line("memory:COM1");
        // Clears what earlier rounds recorded on the line, so opens and writes show only this
        // round's printing.
        line = platform::MemoryLine{};

        // Every sheet the tree reaches; of the 128 banks, which share one sheet kind, the
        // first, one in the middle and the last.
        FrameCheckingSurface surface;
        const std::int32_t pages = controller.PrintTo(surface, TreeSheets(controller, true));
        EXPECT_GT(pages, 0);
        time.clock.advance(300);  // the deferred work of anything the pages touched

        EXPECT_EQ(std::memcmp(current.Data(), controller.CurrentImage().Data(), static_cast<std::size_t>(current.Size())), 0);
        EXPECT_EQ(std::memcmp(radio.Data(), controller.RadioImage().Data(), static_cast<std::size_t>(radio.Size())), 0);
        EXPECT_EQ(SettingsText(settings, store), settingsBefore);
        EXPECT_EQ(controller.Cells().Records().repeaterList(), list);
        EXPECT_TRUE(line.opens.empty()) << "printing opened the serial line";
        EXPECT_TRUE(line.written.empty());
        EXPECT_FALSE(controller.Modified());
        // Every page is framed: the program on the right of its header and the maker below.
        EXPECT_EQ(surface.pages, pages);
        EXPECT_EQ(surface.unframed, 0);
        // Clears the dialogs so messages from one image do not carry into the next round.
        dialogs.dialogs.messages.clear();
    }
}

// Runs kinds 0 to 7, naming the cases Kind0 to Kind7.
INSTANTIATE_TEST_SUITE_P(EveryModelKind, PrintChangesNothingTest, ::testing::Range(0, 8),
                         [](const ::testing::TestParamInfo<int>& info) { return "Kind" + std::to_string(info.param); });

}  // namespace
