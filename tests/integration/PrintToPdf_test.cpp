// trelvix --print-to-pdf as a script runs it: no display, no settings touched, the exit
// status and the reason on stderr; every page of the PDF framed. The page texts are read
// back with pdftotext.

#include "integration/ToolProcess.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using testsupport::runTool;
using testsupport::ScopedEnv;

// The text of each page, as pdftotext gives it (pages end with a form feed).
std::vector<std::string> PageTexts(const fs::path& pdf) {
    const std::string command = "pdftotext -layout '" + pdf.string() + "' - 2>/dev/null";
    FILE* pipe = ::popen(command.c_str(), "r");
    std::string text;
    if (pipe) {
        char buffer[4096];
        while (const std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
        ::pclose(pipe);
    }
    std::vector<std::string> pages;
    std::size_t from = 0;
    for (std::size_t ff = text.find('\f'); ff != std::string::npos; ff = text.find('\f', from)) {
        pages.push_back(text.substr(from, ff - from));
        from = ff + 1;
    }
    return pages;
}

class PrintToPdfTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("pdftotext -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "pdftotext (poppler-utils) is missing";
    }
    testsupport::TempDir dir;
    // Settings and the runtime directory in the sandbox, and no display at all.
    ScopedEnv config{"XDG_CONFIG_HOME", (dir.path() / "config").string()};
    ScopedEnv runtime{"XDG_RUNTIME_DIR", dir.path().string()};
    ScopedEnv display{"DISPLAY", ""};
    ScopedEnv platform{"QT_QPA_PLATFORM", "xcb"};  // the program chooses offscreen itself
};

TEST_F(PrintToPdfTest, EveryKindsInitialImageAndTheDemoRadioPrintFramedPages) {
    const fs::path bin = TRELVIX_BIN_DIR;
    const std::vector<std::string> files = {"Init_LMR.tdf",     "Init_LmrP25.tdf",     "Init_PMR.tdf",
                                            "Init_PMRB.tdf",    "Init_LMR_Mob.tdf",    "Init_LmrP25_Mob.tdf",
                                            "Init_PMR_Mob.tdf", "Init_PMRB_Mob.tdf",   "Demo_LMR_Mob.tdf"};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        const fs::path out = dir.path() / (file + ".pdf");
        const testsupport::ToolRun run = runTool("trelvix", {"--print-to-pdf", out.string(), (bin / file).string()});
        ASSERT_EQ(run.status, 0) << run.err;
        const std::vector<std::string> pages = PageTexts(out);
        ASSERT_GT(pages.size(), 10u);
        std::printf("%s: %zu pages\n", file.c_str(), pages.size());
        for (std::size_t i = 0; i < pages.size(); ++i) {
            const std::string& page = pages[i];
            EXPECT_NE(page.find("Trelvix 0.1"), std::string::npos) << "page " << i + 1;
            EXPECT_NE(page.find("Trelvix radio service tool"), std::string::npos) << "page " << i + 1;
        }
        // The sheets come in the tree's order, each under its own title.
        EXPECT_EQ(pages.front().rfind("Radio", 0), 0u) << pages.front().substr(0, 40);
    }
    EXPECT_FALSE(fs::exists(dir.path() / "config")) << "a setting was written";
}

TEST_F(PrintToPdfTest, WithoutAFileTheStoredKindsInitialImagePrints) {
    const fs::path out = dir.path() / "initial.pdf";
    const testsupport::ToolRun run = runTool("trelvix", {"--print-to-pdf", out.string()});
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_GT(PageTexts(out).size(), 10u);
    EXPECT_FALSE(fs::exists(dir.path() / "config"));
}

TEST_F(PrintToPdfTest, FailuresExitNonZeroWithTheReasonOnStderr) {
    // A file that cannot be read gives its data-file message, and no PDF.
    const fs::path out = dir.path() / "none.pdf";
    testsupport::ToolRun run =
        runTool("trelvix", {"--print-to-pdf", out.string(), (dir.path() / "missing.tdf").string()});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("The file cannot be opened"), std::string::npos) << run.err;
    EXPECT_FALSE(fs::exists(out));

    const fs::path garbage = dir.path() / "garbage.tdf";
    std::ofstream(garbage) << "not a data file\n";
    run = runTool("trelvix", {"--print-to-pdf", out.string(), garbage.string()});
    EXPECT_NE(run.status, 0);
    EXPECT_FALSE(run.err.empty());

    // A PDF that cannot be written.
    run = runTool("trelvix", {"--print-to-pdf", (dir.path() / "no" / "such" / "dir.pdf").string()});
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("could not be written"), std::string::npos) << run.err;

    run = runTool("trelvix", {"--print-to-pdf"});
    EXPECT_EQ(run.status, 64);
    EXPECT_NE(run.err.find("Usage"), std::string::npos);
    EXPECT_FALSE(fs::exists(dir.path() / "config"));
}

}  // namespace
