// Every sheet of the demonstration radio to a PDF file, as a script runs it: the whole
// headless program, `trelvix --print-to-pdf OUT.pdf Demo_LMR_Mob.tdf`, from its start to its
// exit (start-up, loading the file, building each sheet for the printer and writing the
// pages). A technician prints a fleet this way, so the run should stay within 2 s.

#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

extern char** environ;

namespace {

// Runs the program once; false when it failed.
bool PrintDemoToPdf(double& seconds, std::uintmax_t& bytes) {
    const std::string bin = TRELVIX_BIN_DIR;
    const std::string program = bin + "/trelvix";
    if (!std::filesystem::exists(program)) return false;
    const std::filesystem::path sandbox = std::filesystem::temp_directory_path() / "trelvix-print-bench";
    std::filesystem::create_directories(sandbox);
    std::filesystem::permissions(sandbox, std::filesystem::perms::owner_all);
    setenv("XDG_CONFIG_HOME", sandbox.c_str(), 1);  // never the user's own settings
    setenv("XDG_RUNTIME_DIR", sandbox.c_str(), 1);
    const std::string out = (sandbox / "demo.pdf").string();
    const std::string file = bin + "/Demo_LMR_Mob.tdf";
    std::string flag = "--print-to-pdf";
    char* argv[] = {const_cast<char*>(program.c_str()), flag.data(), const_cast<char*>(out.c_str()),
                    const_cast<char*>(file.c_str()), nullptr};
    pid_t pid = 0;
    const auto start = std::chrono::steady_clock::now();
    if (posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return false;
    bytes = std::filesystem::file_size(out);
    return true;
}

void PrintAllSheetsOfTheDemoRadioToPdf(benchmark::State& state) {
    std::uintmax_t bytes = 0;
    for (auto _ : state) {
        double seconds = 0;
        if (!PrintDemoToPdf(seconds, bytes)) {
            state.SkipWithError("trelvix --print-to-pdf did not succeed");
            return;
        }
        state.SetIterationTime(seconds);
    }
    state.counters["pdf_kB"] = static_cast<double>(bytes) / 1024.0;
}
BENCHMARK(PrintAllSheetsOfTheDemoRadioToPdf)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

}  // namespace
