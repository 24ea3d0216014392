/*
 * Tests RegFileSettings, a settings store kept as a registry export text file, with sections under
 * kRoot. Each test builds or writes a file, constructs a store on it (which loads the file), reads
 * or writes values and calls flush to save, then reopens or reads the raw file to check the
 * result. The rules checked are round trips of numbers and texts, that lines the program does not
 * own come back byte for byte, and that a save with no changes leaves the file identical. Texts
 * with line breaks are stored as UTF-16 hex. The tests also cover that an unreadable file is never
 * replaced, that a failed save leaves the old file, and a named instance lock and, on Windows, the
 * real registry store.
 */
#include "platform/InstanceLock.h"
#include "platform/SettingsStore.h"
#include "support/ScopedEnv.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <filesystem>
#include <random>
#include <set>

namespace {

using platform::SettingValue;
// Each section is a subkey of this root, written as "[root\Global]".
const std::string kRoot = "HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel";

TEST(RegFileSettings, RoundTripsTypesEscapesAndForeignSections) {
    testsupport::TempDir dir;
    const std::string path = dir.file("Vorn/Tarsel.reg");
    {
        platform::RegFileSettings s(path, kRoot);
        s.write("Global", "BBT", 753951);
        s.write("Global", "Neg", -2);
        s.write("Global", "Current Directory", std::string("C:\\Radio \"A\""));
        s.write("Ports", "COM7", std::string("/dev/ttyUSB3"));
        // Writes stay in memory until flush, which returns false when the file cannot be saved.
        ASSERT_TRUE(s.flush());
    }
    const std::string text = testsupport::readFile(path);
    EXPECT_NE(text.find("[HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel\\Global]\r\n"), std::string::npos);
    // The number is written as eight hex digits: 753951 is 0xb811f, so dword:000b811f.
    EXPECT_NE(text.find("\"BBT\"=dword:000b811f\r\n"), std::string::npos);
    // Backslashes and quotes inside a text are escaped with a backslash, and each line ends in
    // CRLF.
    EXPECT_NE(text.find("\"Current Directory\"=\"C:\\\\Radio \\\"A\\\"\"\r\n"), std::string::npos);

    // A section of another program and a value of another type survive a rewrite.
    testsupport::writeFile(path, text + "\r\n[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=hex:01,02\r\n");
    {
        platform::RegFileSettings s(path, kRoot);
        // Both the section and the value name are matched without regard to case.
        EXPECT_EQ(s.read("global", "bbt"), SettingValue(753951)) << "names ignore case";
        EXPECT_EQ(s.read("Global", "Neg"), SettingValue(-2));
        EXPECT_EQ(s.read("Global", "Current Directory"), SettingValue(std::string("C:\\Radio \"A\"")));
        EXPECT_EQ(s.read("Ports", "COM7"), SettingValue(std::string("/dev/ttyUSB3")));
        s.write("Global", "ComPort", 2);
        ASSERT_TRUE(s.flush());
    }
    // The other program's section and its hex value are written back unchanged after the rewrite.
    EXPECT_NE(testsupport::readFile(path).find("[HKEY_CURRENT_USER\\Software\\Other]\r\n\"X\"=hex:01,02"),
              std::string::npos);
}

const std::string kHeader = "Windows Registry Editor Version 5.00\r\n";
const std::string kGlobal = "[HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel\\Global]\r\n";
const std::string kPorts = "[HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel\\Ports]\r\n";

// A file with one damaged part: what the program still reads of it, and that the damaged
// part is written back unchanged when the program saves its own values.
TEST(RegFileSettings, DamagedFilesKeepWhatCannotBeRead) {
    // damaged is the text that must still appear after a save with changes. comPortRead says
    // whether Global\ComPort, which is 3 in every readable case, can be read. other is the
    // expected read of Global\Other.
    struct Case {
        const char* what;
        std::string text;
        std::string damaged;  // kept byte for byte
        bool comPortRead;
        std::optional<SettingValue> other;  // Global\Other, when it reads
    };
    const std::string good = kHeader + "\r\n" + kGlobal + "\"BBT\"=dword:000b811f\r\n\"ComPort\"=dword:00000003\r\n";
    // A value line before any section header is not read, which is why ComPort reads 3 and not 9
    // there. Values after a damaged section header are not read either. A wrapped hex value is
    // read as a ForeignValue holding its raw text. A file with no header is still read, and an
    // empty file yields nothing.
    const Case cases[] = {
        {"a name without quotes", good + "\r\n" + kPorts + "COM6=\"/dev/ttyUSB2\"\r\n\"COM7\"=\"/dev/ttyS1\"\r\n",
         "COM6=\"/dev/ttyUSB2\"\r\n", true, std::nullopt},
        {"a hex value wrapped over two lines",
         good + "\"Other\"=hex:01,02,\\\r\n  03,04\r\n", "\"Other\"=hex:01,02,\\\r\n  03,04\r\n", true,
         platform::ForeignValue{"hex:01,02,\\\r\n  03,04"}},
        {"a line break in a quoted folder name", good + "\"Other\"=\"C:\\\\Radio\nFiles\"\r\n",
         "\"Other\"=\"C:\\\\Radio\nFiles\"\r\n", true, SettingValue(std::string("C:\\Radio\nFiles"))},
        {"a quote never closed", good + "\"Other\"=\"C:\\\\Radio\r\n\"Next\"=dword:00000001\r\n",
         "\"Other\"=\"C:\\\\Radio\r\n", true, std::nullopt},
        {"a value line without a section",
         kHeader + "\"ComPort\"=dword:00000009\r\n\r\n" + kGlobal + "\"ComPort\"=dword:00000003\r\n",
         "\"ComPort\"=dword:00000009\r\n", true, std::nullopt},
        {"a damaged number", good + "\"Other\"=dword:0000zz01\r\n", "\"Other\"=dword:0000zz01\r\n", true,
         std::nullopt},
        {"a damaged section header",
         good + "[HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel\\Setup\r\n\"ModelType\"=dword:00000002\r\n",
         "[HKEY_CURRENT_USER\\Software\\Vorn\\Tarsel\\Setup\r\n\"ModelType\"=dword:00000002\r\n", true,
         std::nullopt},
        {"binary garbage", good + std::string("\x00\xff\x80\x1b[0m\"\\", 9) + "\r\n",
         std::string("\x00\xff\x80\x1b[0m\"\\", 9) + "\r\n", true, std::nullopt},
        {"no header", kGlobal + "\"ComPort\"=dword:00000003\r\n", kGlobal, true, std::nullopt},
        {"an empty file", "", "", false, std::nullopt},
        {"a line of 10 MB", good + std::string(10 << 20, 'x') + "\r\n", std::string(10 << 20, 'x') + "\r\n",
         true, std::nullopt},
        {"the last line without its end", good + "\"Other\"=dword:00000002", "\"Other\"=dword:00000002", true,
         SettingValue(2)},
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("s.reg");
    for (const Case& c : cases) {
        testsupport::writeFile(path, c.text);
        {
            platform::RegFileSettings s(path, kRoot);
            EXPECT_EQ(s.read("Global", "ComPort").has_value(), c.comPortRead) << c.what;
            if (c.comPortRead) {
                EXPECT_EQ(s.read("Global", "ComPort"), SettingValue(3)) << c.what;
            }
            EXPECT_EQ(s.read("Global", "Other"), c.other) << c.what;
            ASSERT_TRUE(s.flush()) << c.what;
        }
        // Even files with damage, with no header or that are empty must be reproduced exactly when
        // nothing was changed.
        EXPECT_EQ(testsupport::readFile(path), c.text) << c.what << ": a save without changes changes nothing";
        {
            platform::RegFileSettings s(path, kRoot);
            s.write("Global", "ComPort", 4);
            // Setup is a section none of the files has readably, so this also adds a new section.
            s.write("Setup", "ModelType", 5);
            ASSERT_TRUE(s.flush()) << c.what;
        }
        const std::string written = testsupport::readFile(path);
        EXPECT_NE(written.find(c.damaged), std::string::npos) << c.what;
        // Every save with changes leaves the file starting with the header, even when the original
        // lacked it or was empty.
        EXPECT_EQ(written.rfind(kHeader, 0), 0u) << c.what;
        platform::RegFileSettings again(path, kRoot);
        EXPECT_EQ(again.read("Global", "ComPort"), SettingValue(4)) << c.what;
        EXPECT_EQ(again.read("Setup", "ModelType"), SettingValue(5)) << c.what;
        EXPECT_EQ(again.read("Global", "Other"), c.other) << c.what;
    }
}

TEST(RegFileSettings, TellsWhichLinesItCannotRead) {
    testsupport::TempDir dir;
    testsupport::writeFile(dir.file("s.reg"), kHeader + "junk\r\n" + kPorts + "COM6=x\r\n\"COM7\"=\"y\"\r\n" +
                                                  "[HKEY_CURRENT_USER\\Software\\Other]\r\nanything\r\n");
    platform::RegFileSettings s(dir.file("s.reg"), kRoot);
    EXPECT_EQ(s.unreadableLines(), (std::vector<std::size_t>{2, 4})) << "another program's lines are its own";
}

TEST(RegFileSettings, TextsWithLineBreaksAreWrittenAsTheRegistryStoresThem) {
    testsupport::TempDir dir;
    const std::string path = dir.file("s.reg");
    // The folder name holds a line break, which a quoted text line cannot carry.
    const std::string folder = "/home/tech/odd\nname \xc3\xa9\xf0\x9f\x93\xbb";
    {
        platform::RegFileSettings s(path, kRoot);
        ASSERT_TRUE(s.write("Global", "Current Directory", folder));
        // A write that is refused returns false and never reaches the file.
        EXPECT_FALSE(s.write("Global", "Bad\nName", 1)) << "a name cannot hold a line break";
        // 0xff is not valid UTF-8, so the text cannot be turned into UTF-16 and is refused.
        EXPECT_FALSE(s.write("Global", "X", std::string("a\n\xff"))) << "not UTF-8: no form holds it";
        ASSERT_TRUE(s.flush());
    }
    const std::string text = testsupport::readFile(path);
    // UTF-16LE code units with the terminating zero: '/' is 2f,00; the line break 0a,00.
    EXPECT_NE(text.find("\"Current Directory\"=hex(1):2f,00,68,00"), std::string::npos) << text;
    EXPECT_NE(text.find("0a,00"), std::string::npos);
    EXPECT_NE(text.find(",3d,d8,fb,dc,00,00\r\n"), std::string::npos) << "a surrogate pair, then the zero";
    EXPECT_EQ(text.find("Bad"), std::string::npos);
    platform::RegFileSettings again(path, kRoot);
    EXPECT_EQ(again.read("Global", "Current Directory"), SettingValue(folder));
}

// A folder at the file's path exists but cannot be read as text, so loadFailed is set and flush
// refuses to replace it.
TEST(RegFileSettings, AFileThatCannotBeReadIsNeverReplaced) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir.file("s.reg"));  // exists, but reads as nothing
    platform::RegFileSettings s(dir.file("s.reg"), kRoot);
    s.write("Global", "ComPort", 2);
    EXPECT_TRUE(s.loadFailed());
    EXPECT_FALSE(s.flush());
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("s.reg")));
}

// Random files made of lines of every kind. Whatever the program writes, every line it
// does not own comes back byte for byte and in order; what it wrote reads back.
TEST(RegFileSettings, PropertyEveryLineTheProgramDoesNotOwnSurvives) {
    struct Owned {
        const char* subkey;
        const char* name;
        SettingValue value;
    };
    const Owned writes[] = {
        {"Global", "BBT", 753951},
        {"Global", "ComPort", 4},
        {"Global", "Current Directory", std::string("C:\\Radio \"x\"\nnext")},
        {"Window Position", "Left", -5},
        {"Setup", "ModelType", 2},
    };
    const char* sections[] = {"Global", "Window Position", "Setup", "Ports"};
    // A fixed seed makes every round reproducible, so a failing round number can be replayed.
    std::mt19937 rng(20261213);
    auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
    auto randomBytes = [&](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) {
            char c = static_cast<char>(rng() & 0xFF);
            // Random bytes never contain a line feed, so a random line never splits into two
            // lines.
            if (c == '\n') c = 'n';
            s += c;
        }
        return s;
    };
    testsupport::TempDir dir;
    const std::string path = dir.file("s.reg");
    for (int round = 0; round < 300; ++round) {
        // Lines the program must keep, and the file.
        std::vector<std::string> kept;
        std::string text;
        std::set<std::string> ownedUsed;
        // Tracks which section the following value lines fall under, so the test knows whether a
        // value line belongs to the program.
        int context = -1;  // -1 none, 0..3 a section of ours, 4 another program's
        // Three rounds in four start with the header.
        if (pick(4) != 0) text += kHeader;
        const int lines = pick(30);
        for (int l = 0; l < lines; ++l) {
            // One line in five ends with a bare line feed instead of CRLF.
            const std::string end = pick(5) == 0 ? "\n" : "\r\n";
            std::string line;
            bool owned = false;
            switch (pick(9)) {
                case 0:
                    context = pick(5);
                    line = context == 4 ? "[HKEY_CURRENT_USER\\Software\\Other]"
                                        : "[" + kRoot + "\\" + sections[context] + "]";
                    break;
                case 1:
                    context = -1;
                    // A header with no closing bracket; the values after it are not the program's.
                    line = "[" + kRoot + "\\Global";  // damaged: its values are not read
                    break;
                case 2: {
                    const Owned& w = writes[pick(5)];
                    // A value line is owned only under a section of ours that matches the value's
                    // subkey. The same name elsewhere is kept like any foreign line.
                    const bool ours = context >= 0 && context < 4 && sections[context] == std::string(w.subkey);
                    const std::string key = std::string(w.subkey) + "\\" + w.name;
                    if (ours && ownedUsed.count(key)) break;  // one line of a value, so it is the one rewritten
                    line = std::string("\"") + w.name + "\"=dword:0000002a";
                    owned = ours;
                    if (ours) ownedUsed.insert(key);
                    break;
                }
                case 3: line = "\"Zed" + std::to_string(pick(3)) + "\"=\"kept \\\"as\\\" is\""; break;
                // Cases 4 and 6 put a line end inside one logical line, so one kept entry spans
                // two lines of the file.
                case 4: line = "\"Blob\"=hex:01,02,\\" + end + "  03,04"; break;
                case 5: line = "COM" + std::to_string(pick(9)) + "=\"/dev/ttyUSB0\""; break;
                case 6: line = "\"Dir\"=\"C:\\\\open" + end + "folder\""; break;
                case 7: line = pick(2) ? "" : "; a comment"; break;
                default: line = randomBytes(pick(40)); break;
            }
            // In about one round in three, the last line has no line end.
            if (l == lines - 1 && pick(3) == 0) {
                text += line;  // the last line without its end
            } else {
                text += line + end;
            }
            if (!owned) kept.push_back(line);
        }
        // One round in ten replaces the whole file with random bytes, which must then survive as a
        // single block.
        if (pick(10) == 0) {
            text = randomBytes(pick(200));
            kept = {text};
        }
        testsupport::writeFile(path, text);
        {
            platform::RegFileSettings s(path, kRoot);
            ASSERT_TRUE(s.flush());
        }
        ASSERT_EQ(testsupport::readFile(path), text) << "a save without changes: round " << round;
        {
            platform::RegFileSettings s(path, kRoot);
            for (const Owned& w : writes) ASSERT_TRUE(s.write(w.subkey, w.name, w.value));
            ASSERT_TRUE(s.flush());
        }
        const std::string written = testsupport::readFile(path);
        // The kept lines, in order, each whole (a line kept may span lines of the file).
        std::size_t at = 0;
        // Each kept line is searched for from the end of the previous match, so both their
        // presence and their order are checked.
        for (const std::string& k : kept) {
            const std::size_t found = written.find(k, at);
            ASSERT_NE(found, std::string::npos) << "round " << round << " lost: " << k;
            at = found + k.size();
        }
        platform::RegFileSettings again(path, kRoot);
        for (const Owned& w : writes) EXPECT_EQ(again.read(w.subkey, w.name), w.value) << "round " << round;
        // Saving the same values again changes nothing.
        for (const Owned& w : writes) again.write(w.subkey, w.name, w.value);
        ASSERT_TRUE(again.flush());
        EXPECT_EQ(testsupport::readFile(path), written) << "round " << round;
    }
}

TEST(RegFileSettings, FailedFlushLeavesThePreviousFile) {
    TRELVIX_SKIP_WITHOUT_DISK_FULL();
    testsupport::TempDir dir;
    const std::string path = dir.file("s.reg");
    platform::RegFileSettings s(path, kRoot);
    s.write("Global", "BBT", 1);
    ASSERT_TRUE(s.flush());
    const std::string before = testsupport::readFile(path);
    s.write("Global", "Current Directory", std::string(4096, 'x'));
    {
        // While this object is in scope the save has at most 100 bytes more than the old file to
        // use, and the 4096-byte text needs more.
        testsupport::DiskFull full(before.size() + 100);  // the new text does not fit
        EXPECT_FALSE(s.flush());
    }
    EXPECT_EQ(testsupport::readFile(path), before);
    // Only the original file remains, so the failed save left no partial or temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "no temporary file left";
}

TEST(InstanceLock, SecondHolderOfANameIsRefusedUntilTheFirstLets) {
    testsupport::TempDir dir;
    // The lock file is created in XDG_RUNTIME_DIR, so pointing it at the temporary folder keeps
    // the test apart from other lock holders.
    testsupport::ScopedEnv runtimeDir("XDG_RUNTIME_DIR", dir.path().string());  // the lock file's folder
    auto first = platform::makeSystemInstanceLock();
    auto second = platform::makeSystemInstanceLock();
    EXPECT_EQ(first->acquire("Vorn Tarsel APP Exclusive Mutex"), platform::LockResult::Acquired);
    // Two lock objects in the same process still exclude each other by name.
    EXPECT_EQ(second->acquire("Vorn Tarsel APP Exclusive Mutex"), platform::LockResult::Held);
    first->release();
    EXPECT_EQ(second->acquire("Vorn Tarsel APP Exclusive Mutex"), platform::LockResult::Acquired);
}

// The name is too long to be a file name, so acquire reports Failed, not Held. failure() must name
// it and add the system's reason.
TEST(InstanceLock, ALockThatCannotBeTakenSaysWhyAndWhere) {
    // A name no folder can hold a file of: not another instance, but a failure to report.
    const std::string name(300, 'x');
    auto lock = platform::makeSystemInstanceLock();
    EXPECT_EQ(lock->acquire(name), platform::LockResult::Failed);
    EXPECT_NE(lock->failure().find(name), std::string::npos) << lock->failure();
    EXPECT_GT(lock->failure().size(), name.size() + 10) << "with the system's reason: " << lock->failure();
}

}  // namespace

#ifdef _WIN32
namespace {

// The registry keeps the program's UTF-8 texts and names whatever the ANSI code page.
TEST(RegistrySettings, TextsOutsideTheCodePageComeBackUnchanged) {
    // The process id keeps the key separate from other test runs; the key is deleted at the end.
    const std::string key = "Software\\Vorn\\Tarsel Test " + std::to_string(GetCurrentProcessId());
    const std::string folder = "C:\\Kan\xC3\xA4le \xCE\xB1\xCE\xB2\xCE\xB3 \xE7\x84\xA1\xE7\xB7\x9A";
    {
        auto store = platform::makeUserSettingsStore(key);
        ASSERT_TRUE(store->write("Global", "Current Directory", folder));
        // The value name is non-ASCII UTF-8 as well, so names are checked as well as texts.
        ASSERT_TRUE(store->write("Recent File List", "\xCE\xB1", 7));
        EXPECT_EQ(store->read("Global", "Current Directory"), SettingValue(folder));
        EXPECT_EQ(store->read("Recent File List", "\xCE\xB1"), SettingValue(7));
    }
    // Stored as the text itself, which every other reader of the registry sees.
    wchar_t stored[64] = {};
    DWORD size = sizeof stored;
    // Widening one char at a time is enough here because the key is plain ASCII.
    const std::wstring subkey(key.begin(), key.end());
    ASSERT_EQ(RegGetValueW(HKEY_CURRENT_USER, (subkey + L"\\Global").c_str(), L"Current Directory", RRF_RT_REG_SZ,
                           nullptr, stored, &size),
              ERROR_SUCCESS);
    // Read back with the wide API, the value is the same text, not bytes in the ANSI code page.
    EXPECT_TRUE(std::wstring(stored) == L"C:\\Kan\u00e4le \u03b1\u03b2\u03b3 \u7121\u7dda");
    RegDeleteTreeA(HKEY_CURRENT_USER, key.c_str());
}

}  // namespace
#endif
