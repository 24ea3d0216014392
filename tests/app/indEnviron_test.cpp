/*
 * Tests indEnviron, which loads the program's settings from a SettingsTree when it is the first
 * instance and writes them back on SaveOnce or at destruction. Most tests fill a store with
 * storeValid, spoil or change one value, construct an indEnviron over the store and an instance
 * lock, and then check the loaded fields or what the store holds after the object's scope ends.
 * The cases cover defaults, clamping, a wrong or missing marker value, single damaged values, a
 * hand-edited settings file, recent files, edit window positions, failing saves and lock failures.
 * A failed save or lock is reported on standard error, and as a warning box with the overlay's
 * text when the call asks for one.
 */
#include "app/indEnviron.h"

#include "overlay/cmcGTex.h"
#include "platform/doubles/ScriptedDialogs.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace {

using platform::SettingValue;

// Every indEnviron gets this screen size; the default window size and position derive from it.
constexpr ScreenSize kScreen{1024, 768};

// A complete, valid stored state, as the first run of the program writes it.
void storeValid(platform::SettingsTree& s) {
    // BBT holds a marker value; as WithoutTheRightMarkerEverythingIsDefault shows, any other
    // value, or none, makes every setting load as its default.
    s.write("Global", "BBT", 753951);
    s.write("Global", "ComPort", 3);
    s.write("Global", "ComSpeedHigh", 1);
    s.write("Global", "Current Directory", std::string("/home/tech/radios"));
    // Ten recent entries are written empty, so a test that stores paths overwrites entries rather
    // than adding them.
    for (int i = 0; i < 10; ++i) s.write("Recent File List", "Recent" + std::to_string(i), std::string());
    s.write("View Option", "FontSize Percentage", 150);
    s.write("View Option", "Toolbar Visible", 0);
    s.write("Window Position", "Left", 10);
    s.write("Window Position", "Top", 20);
    s.write("Window Position", "Width", 640);
    s.write("Window Position", "Height", 480);
    s.write("Window Position", "SplitterV", 3);
    s.write("Setup", "ModelType", 2);
}

class indEnvironTest : public ::testing::Test {
protected:
    // The attached overlay supplies the words the message-box tests look for; install is built
    // before this body runs and makes the overlay current for the fixture.
    indEnvironTest() { overlay.AttachFile(std::string(TRELVIX_SOURCE_DIR) + "/data/Trelvix.OVL"); }
    cmcGTex overlay;  // the message box's caption
    ScopedGTex install{overlay};
    platform::SettingsTree store;
    platform::MemoryInstanceLock lock;
};

TEST_F(indEnvironTest, EmptyStoreGivesDefaultsAndWritesEverythingAtExit) {
    {
        // The inner scope ends before the store is read, so the destructor's save has already run.
        indEnviron env(indEnviron::kMutexName, store, lock, kScreen);
        ASSERT_TRUE(env.IsFirstInstance());
        EXPECT_EQ(env.comPort, 1);
        EXPECT_EQ(env.fontSizePercentage, 100);
        EXPECT_EQ(env.modelType, 4);
        // 1,024 x 768: 800 x 600 at 112, 50.
        EXPECT_EQ(env.width, 800);
        EXPECT_EQ(env.height, 600);
        EXPECT_EQ(env.left, 112);
        EXPECT_EQ(env.top, 50);
        EXPECT_EQ(env.splitterV, 200);
    }
    // At destruction the marker and every value are written, the ten recent entries as empty
    // strings and model type as its default 4.
    EXPECT_EQ(store.read("Global", "BBT"), SettingValue(753951));
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(store.read("Recent File List", "Recent" + std::to_string(i)), SettingValue(std::string()));
    EXPECT_EQ(store.read("Setup", "ModelType"), SettingValue(4));
}

TEST_F(indEnvironTest, ClampsOnLoad) {
    struct Case {
        const char* subkey;
        const char* name;
        std::int32_t stored;
        std::int32_t indEnviron::*member;
        std::int32_t loaded;
    };
    // Out-of-range values clamp: ComPort to 1..256, the font size to 25..1000, and the two
    // switches to 0 or 1. The model type keeps its low 8 bits as a signed byte: 0x1FF keeps 0xFF,
    // which is -1. SplitterV 3 loads unchanged.
    const Case cases[] = {
        {"Global", "ComPort", 0, &indEnviron::comPort, 1},
        {"Global", "ComPort", 300, &indEnviron::comPort, 256},
        {"View Option", "FontSize Percentage", 10, &indEnviron::fontSizePercentage, 25},
        {"View Option", "FontSize Percentage", 5000, &indEnviron::fontSizePercentage, 1000},
        {"View Option", "Toolbar Visible", 7, &indEnviron::toolbarVisible, 1},
        {"Global", "ComSpeedHigh", -3, &indEnviron::comSpeedHigh, 0},
        {"Global", "ComSpeedHigh", 9, &indEnviron::comSpeedHigh, 1},
        {"Setup", "ModelType", 0x1FF, &indEnviron::modelType, -1},  // low 8 bits, signed
        {"Window Position", "SplitterV", 3, &indEnviron::splitterV, 3},
    };
    // Each case uses a fresh store and lock, so no stored value carries into the next case.
    for (const Case& c : cases) {
        platform::SettingsTree s;
        storeValid(s);
        s.write(c.subkey, c.name, c.stored);
        platform::MemoryInstanceLock l;
        indEnviron env(indEnviron::kMutexName, s, l, kScreen);
        EXPECT_EQ(env.*c.member, c.loaded) << c.name << " = " << c.stored;
        // A clamped value does not stop the others loading: the directory still comes from
        // storeValid.
        EXPECT_EQ(env.currentDirectory, "/home/tech/radios");
    }
}

TEST_F(indEnvironTest, WithoutTheRightMarkerEverythingIsDefault) {
    // false stores a wrong marker and true removes it; both give the same defaults.
    for (const bool missing : {false, true}) {
        platform::SettingsTree s;
        storeValid(s);
        if (missing) {
            s.removeValue("Global", "BBT");
        } else {
            s.write("Global", "BBT", 1);
        }
        {
            platform::MemoryInstanceLock l;
            indEnviron env(indEnviron::kMutexName, s, l, kScreen);
            EXPECT_EQ(env.comPort, 1);
            EXPECT_EQ(env.width, 800);
            EXPECT_EQ(env.currentDirectory, "");
            // A change made during the run is part of what the destructor saves.
            env.fontSizePercentage = 120;  // a change during the run
        }
        // The defaults, with the change, replace what was stored.
        EXPECT_EQ(s.read("Global", "BBT"), SettingValue(753951));
        EXPECT_EQ(s.read("Global", "ComPort"), SettingValue(1));
        EXPECT_EQ(s.read("View Option", "FontSize Percentage"), SettingValue(120));
    }
}

// One value missing or damaged costs that value alone: the rest of what the user set loads.
TEST_F(indEnvironTest, ADamagedValueTakesItsDefaultAlone) {
    struct Case {
        const char* what;
        void (*spoil)(platform::SettingsTree&);
        std::int32_t comPort, width, height;
        const char* directory;
    };
    // Each case spoils one value: without Height, the height falls to its default of 600 while
    // Width keeps the stored 640; a ComPort stored as text is not parsed and falls to 1; a
    // directory stored as an integer falls to empty.
    const Case cases[] = {
        {"missing integer", [](platform::SettingsTree& s) { s.removeValue("Window Position", "Height"); }, 3, 640,
         600, "/home/tech/radios"},
        {"integer stored as text", [](platform::SettingsTree& s) { s.write("Global", "ComPort", std::string("3")); },
         1, 640, 480, "/home/tech/radios"},
        {"directory stored as integer", [](platform::SettingsTree& s) { s.write("Global", "Current Directory", 5); },
         3, 640, 480, ""},
        {"another value missing", [](platform::SettingsTree& s) { s.removeValue("Global", "ComPort"); }, 1, 640,
         480, "/home/tech/radios"},
    };
    for (const Case& c : cases) {
        platform::SettingsTree s;
        storeValid(s);
        c.spoil(s);
        platform::MemoryInstanceLock l;
        indEnviron env(indEnviron::kMutexName, s, l, kScreen);
        EXPECT_EQ(env.comPort, c.comPort) << c.what;
        EXPECT_EQ(env.width, c.width) << c.what;
        EXPECT_EQ(env.height, c.height) << c.what;
        EXPECT_EQ(env.currentDirectory, c.directory) << c.what;
        // The values that no case touches keep their stored 150 and 2.
        EXPECT_EQ(env.fontSizePercentage, 150) << c.what;
        EXPECT_EQ(env.modelType, 2) << c.what;
    }
}

// The settings file as a technician edits it by hand: a line the program cannot read costs
// nothing at the next start, and is still there after the program wrote its settings.
TEST_F(indEnvironTest, AHandEditedSettingsFileLosesNothing) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Tarsel.reg");
    // RegFileSettings keeps the tree as registry-export text under this root key.
    const std::string root = "HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel";
    {
        platform::RegFileSettings file(path, root);
        storeValid(file);
        // This value sits in a subkey indEnviron does not load, and it must still be there after
        // the program's later save.
        file.write("Ports", "COM7", std::string("/dev/ttyS1"));
        ASSERT_TRUE(file.flush());
    }
    // Each line is one the reader cannot take as a value.
    const std::string handEdits[] = {
        "COM6=\"/dev/ttyUSB2\"\r\n",                  // a name without quotes
        "\"Note\"=hex:41,42,\\\r\n  43\r\n",          // a value wrapped by the registry editor
        "\"Odd\"=\"a folder\nwith a line break\"\r\n",  // as an older save wrote it
    };
    std::string text = testsupport::readFile(path);
    const std::string ports = "[" + root + "\\Ports]\r\n";
    // Each edit goes right after the Ports header line and its CRLF; inserting at the same spot
    // each time leaves the edits in reverse order, which the checks below do not depend on.
    for (const std::string& edit : handEdits) text.insert(text.find(ports) + ports.size(), edit);
    testsupport::writeFile(path, text);
    {
        platform::RegFileSettings file(path, root);
        platform::MemoryInstanceLock l;
        indEnviron env(indEnviron::kMutexName, file, l, kScreen);
        // The unreadable lines do not stop the other values from loading.
        EXPECT_EQ(env.comPort, 3);
        EXPECT_EQ(env.currentDirectory, "/home/tech/radios");
        env.comPort = 5;
        // A directory containing a line break checks that the save writes it so that the next load
        // gets it back whole.
        env.currentDirectory = "/home/tech/new\nline";
        ASSERT_TRUE(env.SaveOnce(false));
    }
    const std::string written = testsupport::readFile(path);
    // Every hand-edited line is still in the rewritten file verbatim, and COM7 reads back as it
    // was written.
    for (const std::string& edit : handEdits) EXPECT_NE(written.find(edit), std::string::npos) << edit;
    platform::RegFileSettings file(path, root);
    EXPECT_EQ(file.read("Ports", "COM7"), SettingValue(std::string("/dev/ttyS1")));
    platform::MemoryInstanceLock l;
    indEnviron env(indEnviron::kMutexName, file, l, kScreen);
    EXPECT_EQ(env.comPort, 5);
    EXPECT_EQ(env.currentDirectory, "/home/tech/new\nline");
}

TEST_F(indEnvironTest, RecentFilesIgnoreCaseAndKeepTheLastRead) {
    storeValid(store);
    store.write("Recent File List", "Recent0", std::string("C:\\A.txt"));
    store.write("Recent File List", "Recent1", std::string("/b.tdf"));
    store.write("Recent File List", "Recent2", std::string("c:\\a.TXT"));
    indEnviron env(indEnviron::kMutexName, store, lock, kScreen);
    // Duplicates compare without case: the later one read, Recent2, stays and Recent0 is dropped,
    // leaving /b.tdf and then c:\a.TXT.
    ASSERT_EQ(env.RecentCount(), 2);
    EXPECT_EQ(env.RecentItem(0), "/b.tdf");
    EXPECT_EQ(env.RecentItem(1), "c:\\a.TXT");
    // An index past the end gives an empty string.
    EXPECT_EQ(env.RecentItem(2), "");
    // A path that matches an entry apart from case moves to the front under its new spelling, and
    // the count stays 2.
    env.RecentAddFront("/B.TDF");
    EXPECT_EQ(env.RecentCount(), 2);
    EXPECT_EQ(env.RecentItem(0), "/B.TDF");
    // Twelve more paths cap the list at ten, newest first.
    for (int i = 0; i < 12; ++i) env.RecentAddFront("/f" + std::to_string(i));
    EXPECT_EQ(env.RecentCount(), 10);
    EXPECT_EQ(env.RecentItem(0), "/f11");
}

TEST_F(indEnvironTest, EditWindowPositionsNeedAllFiveValues) {
    storeValid(store);
    for (const char* f : {"Left", "Top", "Width", "Height", "WindowState"})
        store.write("EditForm Position", std::string("GI_Sheet_Win_AD_") + f, 11);
    for (const char* f : {"Left", "Top", "Width", "Height"})
        store.write("EditForm Position", std::string("GI_Sheet_Win_X_") + f, 5);
    {
        indEnviron env(indEnviron::kMutexName, store, lock, kScreen);
        // X has no WindowState value, so it gets no position at all.
        EXPECT_EQ(env.FindEditWindowPos("GI_Sheet_Win_X"), nullptr) << "four of five values: no position";
        const EditWindowPos* ad = env.FindEditWindowPos("GI_Sheet_Win_AD");
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->width, 11);
        // topRow is not among the stored values and reads as -1.
        EXPECT_EQ(ad->topRow, -1);
        // The position is stored at destruction under its name with suffixed value names, and AD's
        // stored values are still there.
        env.StoreEditWindowPos({"GI_Sheet_Win_New", 1, 2, 3, 4, 0, 0, 0, 0, 2, 1});
    }
    EXPECT_EQ(store.read("EditForm Position", "GI_Sheet_Win_New_WindowState"), SettingValue(2));
    EXPECT_EQ(store.read("EditForm Position", "GI_Sheet_Win_AD_Left"), SettingValue(11));
}

// A store that refuses the write of one value name, or whose flush fails.
struct FailingStore : platform::SettingsTree {
    std::string refused;
    bool flushFails = false;
    int flushes = 0;
    bool write(const std::string& subkey, const std::string& name, const SettingValue& value) override {
        // A refused name returns false without storing; every other write goes through to the
        // tree.
        return name != refused && SettingsTree::write(subkey, name, value);
    }
    bool flush() override {
        // Flushes are counted so the tests can check how many saves reached the store.
        ++flushes;
        return !flushFails;
    }
};

TEST_F(indEnvironTest, AFailedSaveWritesWhatItCanAndSaysSoOnStandardError) {
    struct Case {
        const char* what;
        const char* refused;
        bool flushFails;
    };
    for (const Case& c : {Case{"refused write", "ComPort", false}, Case{"failed flush", "", true}}) {
        platform::ScopedScriptedDialogs dlg;
        FailingStore s;
        s.refused = c.refused;
        s.flushFails = c.flushFails;
        // Standard error is captured across the destructor, where the save happens.
        testing::internal::CaptureStderr();
        {
            platform::MemoryInstanceLock l;
            indEnviron env(indEnviron::kMutexName, s, l, kScreen);
            env.fontSizePercentage = 120;
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The save at destruction reports its failure only on standard error.
        EXPECT_NE(err.find("settings could not be saved"), std::string::npos) << c.what << ": " << err;
        EXPECT_TRUE(dlg.dialogs.messages.empty()) << c.what << ": no window left for a box at destruction";
        EXPECT_EQ(s.read("View Option", "FontSize Percentage"), SettingValue(120)) << c.what << ": the rest is written";
        // A refused ComPort write does not stop the rest from being written, and flush is still
        // called, once.
        EXPECT_EQ(s.flushes, 1) << c.what;
    }
}

TEST_F(indEnvironTest, SaveWhileTheWindowIsThereShowsABoxAndHappensOnce) {
    for (bool flushFails : {false, true}) {
        platform::ScopedScriptedDialogs dlg;
        FailingStore s;
        s.flushFails = flushFails;
        testing::internal::CaptureStderr();
        {
            platform::MemoryInstanceLock l;
            indEnviron env(indEnviron::kMutexName, s, l, kScreen);
            // SaveOnce returns whether the flush succeeded; with true, a failure also shows a box.
            EXPECT_EQ(env.SaveOnce(true), !flushFails);
            // A second call returns true even after a failed first call, and it writes nothing.
            EXPECT_TRUE(env.SaveOnce(true)) << "a second call writes nothing";
        }
        const std::string err = testing::internal::GetCapturedStderr();
        // The destructor does not save again after SaveOnce.
        EXPECT_EQ(s.flushes, 1) << "written once, not again at destruction";
        ASSERT_EQ(dlg.dialogs.messages.size(), flushFails ? 1u : 0u);
        // On success standard error stays empty; on failure the report goes both there and into
        // the box.
        EXPECT_EQ(err.empty(), !flushFails) << err;
        if (flushFails) {
            EXPECT_EQ(dlg.dialogs.messages[0].icon, platform::DlgIcon::Warning);
            // rfind with position 0 checks that the text starts with these words.
            EXPECT_EQ(dlg.dialogs.messages[0].text.rfind("The settings could not be saved to ", 0), 0u)
                << "the overlay's words: " << dlg.dialogs.messages[0].text;
        }
    }
}

TEST_F(indEnvironTest, SettingsFileThatCannotBeReplacedStaysAsItWasAndIsNamed) {
    TRELVIX_SKIP_WITHOUT_DISK_FULL();
    testsupport::TempDir dir;
    const std::string path = dir.file("Tarsel.reg");
    const std::string root = "HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel";
    {
        platform::RegFileSettings file(path, root);
        platform::MemoryInstanceLock l;
        indEnviron env(indEnviron::kMutexName, file, l, kScreen);
        // The first save creates the file whose bytes are kept for comparison.
        ASSERT_TRUE(env.SaveOnce(true));
    }
    const std::string before = testsupport::readFile(path);
    platform::ScopedScriptedDialogs dlg;
    platform::RegFileSettings file(path, root);
    platform::MemoryInstanceLock l;
    indEnviron env(indEnviron::kMutexName, file, l, kScreen);
    // The 4096-character directory makes the new file larger than the space DiskFull allows.
    env.currentDirectory = std::string(4096, 'x');
    {
        // While full is alive only before.size() + 100 bytes can be written, so the new contents
        // cannot fit.
        testsupport::DiskFull full(before.size() + 100);
        EXPECT_FALSE(env.SaveOnce(true));
    }
    // The failed save leaves the old file byte for byte, and the box names its path.
    EXPECT_EQ(testsupport::readFile(path), before);
    ASSERT_EQ(dlg.dialogs.messages.size(), 1u);
    EXPECT_NE(dlg.dialogs.messages[0].text.find(path), std::string::npos) << dlg.dialogs.messages[0].text;
}

TEST_F(indEnvironTest, SecondInstanceReadsAndWritesNothing) {
    storeValid(store);
    indEnviron first(indEnviron::kMutexName, store, lock, kScreen);
    // Only the subkey names are compared; first has not yet saved, so any change would come from
    // second.
    const auto before = store.subkeys();
    {
        platform::MemoryInstanceLock otherLock;
        // A separate lock object under the same mutex name does not make second the first
        // instance.
        indEnviron second(indEnviron::kMutexName, store, otherLock, kScreen);
        EXPECT_FALSE(second.IsFirstInstance());
        // Nothing is loaded, and the change below is not written at destruction.
        EXPECT_EQ(second.comPort, 1) << "nothing loaded";
        second.comPort = 9;
    }
    EXPECT_EQ(store.subkeys(), before);
}

}  // namespace

namespace {

// Its acquire always fails, and failure gives a fixed text for the reports to carry.
struct BrokenLock : platform::InstanceLock {
    platform::LockResult acquire(const std::string&) override { return platform::LockResult::Failed; }
    void release() override {}
    std::string failure() const override { return "/run/user/1000/Vorn_Tarsel.lock: Permission denied"; }
};

}  // namespace

TEST_F(indEnvironTest, ALockThatCannotBeTakenIsReportedAndTheProgramRuns) {
    storeValid(store);
    platform::ScopedScriptedDialogs dlg;
    BrokenLock broken;
    testing::internal::CaptureStderr();
    {
        indEnviron env(indEnviron::kMutexName, store, broken, kScreen);
        // A lock that cannot be taken does not mean another instance: settings load and the
        // program runs as the first.
        EXPECT_TRUE(env.IsFirstInstance()) << "not another instance: the user can work";
        EXPECT_EQ(env.comPort, 3) << "the settings load";
        // true asks for a box as well as the standard error line.
        env.ReportLockFailure(true);
    }
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("/run/user/1000/Vorn_Tarsel.lock: Permission denied"), std::string::npos) << err;
    ASSERT_EQ(dlg.dialogs.messages.size(), 1u);
    EXPECT_EQ(dlg.dialogs.messages[0].icon, platform::DlgIcon::Warning);
    EXPECT_NE(dlg.dialogs.messages[0].text.find("/run/user/1000/Vorn_Tarsel.lock: Permission denied"),
              std::string::npos);
    // The box opens with the overlay's words and carries the lock's failure text.
    EXPECT_EQ(dlg.dialogs.messages[0].text.rfind("The lock that keeps a second copy", 0), 0u) << "the overlay's words";

    // A lock that was taken says nothing.
    platform::ScopedScriptedDialogs quiet;
    platform::MemoryInstanceLock l;
    indEnviron env(indEnviron::kMutexName, store, l, kScreen);
    env.ReportLockFailure(true);
    EXPECT_TRUE(quiet.dialogs.messages.empty());
}
