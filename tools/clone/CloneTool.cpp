/*
 * Runs clone operations (identify, read, write) against a radio on a serial port, and checks or
 * lists data files, from the command line. Each port operation first picks the port with UsePort.
 * It then starts one asynchronous session call through Run, which turns the poll loop until the
 * session's completion callback hands back an outcome, drawing a progress bar on the error stream
 * meanwhile. ExitStatus turns that outcome into the process exit code. Read, and the file commands
 * through LoadFile, need the model kind's initial image that InitialImage loads from beside the
 * executable. Interrupt may come at any time: it cancels session work and sets a flag that later
 * steps test.
 */
#include "CloneTool.h"

#include "app/CloneWriteGuards.h"
#include "app/ModelRules.h"
#include "image/FileMessages.h"
#include "image/cmcIcfFile.h"
#include "image/RadioText.h"
#include "image/RecordAccessor.h"
#include "overlay/cmcGTex.h"
#include "platform/FatalStop.h"
#include "values/CloneInfoText.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <regex>

namespace {

// Masks to the low 16 bits before formatting, so -1 prints as "FFFF" and the output is always four
// upper-case digits.
std::string Hex4(std::int32_t v) {
    char t[8];
    std::snprintf(t, sizeof t, "%04X", static_cast<unsigned>(v & 0xFFFF));
    return t;
}

std::string JsonString(const std::string& s) {
    std::string out = "\"";
    // The byte is unsigned so that bytes above 0x7F are not negative and never fall into the c <
    // 0x20 branch.
    for (unsigned char c : s) {
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            default:
                if (c < 0x20) {
                    char t[8];
                    std::snprintf(t, sizeof t, "\\u%04X", c);
                    out += t;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

// Drops trailing spaces only; tabs and other whitespace stay.
std::string TrimmedRight(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
}

std::string Lines(const std::string& text, const std::string& separator) {
    std::string out = text;
    // The next search starts past the inserted separator, so a separator is never rescanned; with
    // the empty separator Check uses, lines are joined, e.g. "A\nB" gives "AB".
    for (std::size_t at = out.find('\n'); at != std::string::npos; at = out.find('\n', at + separator.size())) {
        out.replace(at, 1, separator);
    }
    return out;
}

}  // namespace

// The session shares the tool's model rules and works on images of cmcEeprom::kImageSize bytes.
CloneTool::CloneTool(platform::PollLoop& loop, std::ostream& out, std::ostream& err)
    : loop_(loop), out_(out), err_(err), session_(rules_, cmcEeprom::kImageSize) {}

// The flag is set even if the session then finishes normally, so ExitStatus still reports
// kInterrupted, and Read and Write stop before their next step.
void CloneTool::Interrupt() {
    interrupted_ = true;
    session_.CancelAny();
}

// "COMn" in any letter case with 1 to 3 digits selects numbered port n when n is 1..256 ("com3"
// gives 3; "COM0" and "COM300" fail); any other non-empty text is used as a device path. A failure
// prints the not-started message naming the port.
bool CloneTool::UsePort(const std::string& port) {
    static const std::regex com("[Cc][Oo][Mm]([0-9]{1,3})");
    std::smatch m;
    bool used = false;
    if (std::regex_match(port, m, com)) {
        const int n = std::stoi(m[1].str());
        used = n >= 1 && n <= 256 && session_.UsePort(n);
    } else {
        used = !port.empty() && session_.UsePortPath(port);
    }
    if (!used) err_ << platform::formatOne(GTex().GetLine("GI_AppMess_CloneNotStarted", 1), port) << "\n";
    return used;
}

// Redraws only when the bar is enabled. An ordinary call draws only while the session marks its
// progress visible and the filled cell count has changed; the last call always draws and ends the
// line.
void CloneTool::DrawProgress(bool last) {
    if (!progressBar_) return;
    const CloneProgress p = session_.Progress();
    if (!p.visible && !last) return;
    // Clamping to kCells keeps the dot padding count from going negative.
    const int cells = std::min(p.Filled(), CloneProgress::kCells);
    // Run closes the bar only when lastCells_ is non-negative.
    if (cells == lastCells_ && !last) return;
    lastCells_ = cells;
    // The 64-bit product keeps done * 100 from overflowing; done 300 of total 1200 gives 25, and a
    // zero total gives 0.
    const int percent = p.total > 0 ? static_cast<int>(100LL * p.done / p.total) : 0;
    err_ << "\r[" << std::string(static_cast<std::size_t>(cells), '#')
         << std::string(static_cast<std::size_t>(CloneProgress::kCells - cells), '.') << "] " << percent << "%";
    if (last) err_ << "\n";
    err_.flush();
}

// start receives a callback that stores the outcome; if start returns false, the session's
// NotStarted outcome is returned without turning the loop. Otherwise a timer redraws the bar every
// 100 ms and the loop runs one step at a time, each waiting up to 100 ms, until the callback has
// fired.
CloneOutcome CloneTool::Run(const std::function<bool(CloneSession::Done)>& start) {
    std::optional<CloneOutcome> outcome;
    // The callback captures the local outcome by reference, so it must fire before Run returns.
    if (!start([&](CloneOutcome& o) { outcome = std::move(o); })) return session_.NotStarted();
    auto bar = loop_.createTimer([this] { DrawProgress(false); });
    if (progressBar_) bar->start(100);
    while (!outcome) loop_.runOnce(100);
    bar->stop();
    // The closing draw happens only if some draw set lastCells_, so no bare newline is printed
    // when no bar was shown.
    if (lastCells_ >= 0) DrawProgress(true);
    return std::move(*outcome);
}

// Cancellation or an interrupt wins over a decline, and a decline over the session status, whose
// integer value is returned otherwise.
int CloneTool::ExitStatus(const CloneOutcome& outcome) {
    if (!outcome.message.empty()) err_ << outcome.message << "\n";
    if (outcome.status == CloneStatus::Cancelled || interrupted_) return kInterrupted;
    if (outcome.declined) return kDeclined;
    return static_cast<int>(outcome.status);
}

// The file name comes from the text table for kind and is joined to the executable's directory,
// with a slash added when missing. The image is sized to kImageSize before reading. A read error
// prints the error text and the path and returns false.
bool CloneTool::InitialImage(int kind, cmcEeprom& image) {
    std::string dir = platform::executableDirectory();
    if (!dir.empty() && dir.back() != '/') dir += '/';
    const std::string path = dir + GTex().GetLine("GI_App_InitialFile", kind);
    image.Resize(cmcEeprom::kImageSize);
    if (const int code = documents_.ReadInitialImage(path, image); code != 0) {
        err_ << overlayBlock(fileErrorKey(code)) << "\n" << path << "\n";
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- identify

int CloneTool::Identify(const std::string& port, bool json) {
    // Identify: prints the radio's model, codes, info fields, options and first readable address
    // range, as one JSON object or as "name: value" lines.
    if (!UsePort(port)) return kUsageError;
    const CloneOutcome outcome = Run([this](CloneSession::Done d) { return session_.Identify(std::move(d)); });
    if (!outcome.ok()) return ExitStatus(outcome);
    // Dereferenced only after a successful outcome, which this relies on to have stored an
    // identity.
    const CloneIdentity& id = *session_.LastIdentity();
    const cloneinfo::Block b(id.block);
    const std::string model = Lines(cloneinfo::Model(b), ", ");
    const std::vector<std::string> options = cloneinfo::Options(b);
    // Only the first range is printed, and front() needs the list to be non-empty.
    const AddressRangeList range = session_.ReadRanges(id.EndAddress());
    const std::string first = Hex4(range.front().start), last = Hex4(range.front().end);
    struct Field {
        const char* name;
        std::string value;
    };
    const Field fields[] = {
        {"model", model},
        {"modelCode", Hex4(id.modelCode)},
        {"revision", cloneinfo::Revision(b)},
        {"serialNumber", cloneinfo::SerialNumber(b)},
        {"comment1", TrimmedRight(cloneinfo::Comment(b, 1))},
        {"comment2", TrimmedRight(cloneinfo::Comment(b, 2))},
        {"overVoltage", cloneinfo::OverVoltage(b)},
        {"checksum", cloneinfo::CheckSum(b)},
    };
    if (json) {
        out_ << "{";
        // Each field is followed by a comma, and the options array always comes next, so the
        // object never ends in a stray comma.
        for (const Field& f : fields) out_ << JsonString(f.name) << ":" << JsonString(f.value) << ",";
        out_ << "\"options\":[";
        for (std::size_t i = 0; i < options.size(); ++i) out_ << (i ? "," : "") << JsonString(options[i]);
        out_ << "],\"addressRange\":{\"start\":" << JsonString(first) << ",\"end\":" << JsonString(last) << "}}\n";
    } else {
        for (const Field& f : fields) out_ << f.name << ": " << f.value << "\n";
        std::string joined;
        for (const std::string& o : options) joined += (joined.empty() ? "" : "; ") + o;
        out_ << "options: " << joined << "\n" << "addressRange: " << first << "-" << last << "\n";
    }
    return 0;
}

// ---------------------------------------------------------------- read

int CloneTool::Read(const std::string& port, const std::string& outFile) {
    if (!UsePort(port)) return kUsageError;
    // The same checks as the program's read: the maker identity against an image of this
    // family, then the newer-data lock.
    cmcEeprom reference;
    // Both checks in the lambda compare against this default-kind image, captured by reference, so
    // the check must only run inside this call.
    if (!InitialImage(model::kDefaultKind, reference)) return FileError::FileOpen;
    session_.SetImageCheck([&reference](const cmcEeprom& received) {
        if (model::checkMakerIdentity(received, reference, true) != 0) return CloneStatus::ImageCheck;
        if (model::newerDataLocked(received.Data(), static_cast<std::size_t>(received.Size())))
            return CloneStatus::NewerData;
        return CloneStatus::Success;
    });
    CloneOutcome outcome = Run([this](CloneSession::Done d) { return session_.Read(std::move(d)); });
    // A read that succeeded but was interrupted writes no file.
    if (!outcome.ok() || interrupted_) return ExitStatus(outcome);
    // The kind the image's own bits name, prepared with that kind's initial image and saved
    // as the program's Save does: atomically, so a failure leaves no partial file.
    cmcEeprom image = std::move(outcome.image);
    int kind = rules_.RebuildWorkingArea(image);
    // A kind the rules cannot name falls back to the default kind.
    if (!model::isKind(kind)) kind = model::kDefaultKind;
    cmcEeprom initial;
    if (!InitialImage(kind, initial)) return FileError::FileOpen;
    documents_.PrepareLoaded(image, initial, kind);
    const SaveResult saved = documents_.Save(outFile, image, initial, kind);
    // An overflow is reported with its own message and the FileAccess code, before the general
    // error path.
    if (saved.outcome == SaveResult::Outcome::Overflow) {
        err_ << GTex().GetBlock("GI_AppMess_SaveOverflow") << "\n";
        return FileError::FileAccess;
    }
    if (!saved.ok()) {
        err_ << overlayBlock(fileErrorKey(saved.code)) << "\n";
        return saved.code;
    }
    return 0;
}

// ---------------------------------------------------------------- write

int CloneTool::LoadFile(const std::string& file, LoadResult& loaded, cmcEeprom& initial) {
    // As the program's Open: the file's checks, then the model kind from the file itself.
    loaded = documents_.Load(file, cmcEeprom(cmcEeprom::kImageSize));
    // A failed load prints the headline and the specific error text and returns the load's own
    // code.
    if (!loaded.ok()) {
        err_ << overlayBlock("GI_Mess_FileErr_Headline") << "\n" << overlayBlock(fileErrorKey(loaded.code)) << "\n";
        return loaded.code;
    }
    // An unknown kind in the file falls back to the default kind, and that kind's initial image is
    // loaded.
    if (!model::isKind(loaded.modelKind)) loaded.modelKind = model::kDefaultKind;
    if (!InitialImage(loaded.modelKind, initial)) return FileError::FileOpen;
    documents_.PrepareLoaded(loaded.image, initial, loaded.modelKind);
    return 0;
}

int CloneTool::Write(const std::string& port, const std::string& inFile, bool highSpeed) {
    if (!UsePort(port)) return kUsageError;
    LoadResult loaded;
    cmcEeprom initial;
    if (const int code = LoadFile(inFile, loaded, initial); code != 0) return code;
    // An interrupt during the load stops before any guard or port work.
    if (interrupted_) return kInterrupted;
    // The program's guards, before the port is touched.
    const std::string refused = clonewrite::refusal(
        loaded.image, [&] { return clonewrite::warningErrors(loaded.image, loaded.modelKind); });
    // A non-empty refusal is a text key; the write is declined with its text and the port is never
    // used.
    if (!refused.empty()) {
        err_ << GTex().GetBlock(refused) << "\n";
        return kDeclined;
    }
    CloneSession::WriteRequest request;
    request.image = &loaded.image;
    request.initial = &initial;
    request.modelKind = loaded.modelKind;
    // Any kind that is not mobile is sent as handheld.
    request.handheld = !model::isMobile(loaded.modelKind);
    request.highSpeed = highSpeed;
    // Every radio identity is accepted without asking.
    request.confirm = [](const CloneIdentity&) { return true; };  // --yes
    const CloneOutcome outcome =
        Run([this, &request](CloneSession::Done d) { return session_.Write(request, std::move(d)); });
    // Success is printed on standard output; ExitStatus still prints any outcome message.
    if (outcome.ok()) out_ << GTex().GetBlock("GI_Mess_CloneWrite_Succeeded") << "\n";
    return ExitStatus(outcome);
}

// ---------------------------------------------------------------- check and list

int CloneTool::Check(const std::string& file) {
    LoadResult loaded;
    cmcEeprom initial;
    if (const int code = LoadFile(file, loaded, initial); code != 0) return code;
    // The model name is printed on one line, its lines joined with nothing between them.
    out_ << file << ": " << Lines(GTex().GetLine("GI_AppInd_ModelTree", loaded.modelKind), "") << "\n";
    return 0;
}

int CloneTool::List(const std::string& file) {
    LoadResult loaded;
    cmcEeprom initial;
    if (const int code = LoadFile(file, loaded, initial); code != 0) return code;
    // The channels of the banks in bank order; a channel is in use when it has a receive
    // frequency.
    RecordAccessor records(loaded.image);
    // Channel records are read in the layout the model kind names.
    const int kind = model::channelRecordKind(loaded.modelKind);
    for (int n = 0; n < records.totalChannels(); ++n) {
        // Channels the records mark invalid are skipped.
        if (!records.channelValid(n)) continue;
        records.load(kind, n);
        char line[128];
        // Channel and bank numbers are printed 1-based, and the line is cut at 127 characters.
        std::snprintf(line, sizeof line, "%3d  bank %3d  %-16s  RX %11.6f  TX %11.6f", n + 1,
                      records.bankOfChannel(n) + 1, TrimmedRight(radioToDisplay(records.name)).c_str(),
                      records.get(Fld::Mch_FreqR) / 1e6, records.get(Fld::Mch_FreqT) / 1e6);
        out_ << line << "\n";
    }
    return 0;
}
