/*
 * Tests the serial port layer: how a COM number maps to a device path, and, outside Windows, how
 * cmcComm opens a pseudo-terminal through the termios backend. A COM number is looked up in the
 * environment first, then in stored settings, then among the devices present in a folder. The
 * failure texts for a refused open must name the device, and for permission errors the group.
 * PtySerialTest drives every port test through a PollLoop installed as the scheduler, and
 * loop.runUntil keeps cmcComm's transmit and receive work running while the test waits.
 * OtherHolder forks a second process that holds the port, so a refused open can be checked across
 * processes.
 */
#include "comm/cmcComm.h"
#include "platform/SerialPort.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#ifndef _WIN32
#include "platform/posix/PollLoop.h"
#include "platform/posix/SerialPosix.h"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <map>
#include <vector>

namespace {

// Only ttyUSB, ttyACM and ttyS names count as devices; ttySX and tty5 are created but not counted,
// so six devices are present and COM 7 finds nothing.
TEST(ComPortMapping, EnvironmentThenSettingsThenPresentDevices) {
    testsupport::TempDir dev;
    for (const char* name : {"ttyS10", "ttyS2", "ttyS0", "ttyACM0", "ttyUSB1", "ttyUSB0", "ttySX", "tty5"}) {
        testsupport::writeFile(dev.file(name), "");
    }
    std::map<std::string, std::string> environment = {{"TRELVIX_COM2", "/dev/pts/7"}};
    std::map<int, std::string> stored = {{2, "/dev/stored2"}, {3, "/dev/stored3"}};
    platform::ComPortSources sources;
    sources.deviceDirectory = dev.path().string();
    // Both lookups capture the maps by reference, so clearing a map further down changes what
    // resolveComPort sees from then on.
    sources.environment = [&](const std::string& n) -> std::optional<std::string> {
        auto it = environment.find(n);
        return it == environment.end() ? std::nullopt : std::optional(it->second);
    };
    sources.stored = [&](int n) -> std::optional<std::string> {
        auto it = stored.find(n);
        return it == stored.end() ? std::nullopt : std::optional(it->second);
    };
    const auto d = [&](const char* name) { return dev.file(name); };
    // COM 1 is in neither source, so it falls through to the first present device.
    EXPECT_EQ(platform::resolveComPort(1, sources), d("ttyUSB0"));
    EXPECT_EQ(platform::resolveComPort(2, sources), "/dev/pts/7") << "the environment first";
    // COM 3 has a stored entry and no environment entry, so the stored path wins over the third
    // device.
    EXPECT_EQ(platform::resolveComPort(3, sources), "/dev/stored3") << "then the settings";
    // Otherwise COM n is the n-th present device: ttyUSB0, ttyUSB1, ttyACM0, ttyS0, ttyS2, ttyS10.
    EXPECT_EQ(platform::resolveComPort(4, sources), d("ttyS0"));
    // Compared as text, "ttyS10" would sort before "ttyS2"; counted numerically it is the sixth
    // device.
    EXPECT_EQ(platform::resolveComPort(6, sources), d("ttyS10")) << "numeric order, not text order";
    EXPECT_EQ(platform::resolveComPort(7, sources), "");
    environment.clear();
    EXPECT_EQ(platform::resolveComPort(2, sources), "/dev/stored2");
    stored.clear();
    // With both sources empty, COM 2 is the second present device.
    EXPECT_EQ(platform::resolveComPort(2, sources), d("ttyUSB1"));
    // Counting starts at 1, so COM 0 matches nothing.
    EXPECT_EQ(platform::resolveComPort(0, sources), "");
}

#ifndef _WIN32  // the termios backend, its error texts and a pseudo-terminal as the cable
// serialOpenFailure only formats text from a path and an errno, so EACCES is passed in without any
// real open failing.
TEST(SerialOpenFailure, PermissionNamesTheDeviceAndTheGroup) {
    testsupport::TempDir dir;
    const std::string path = dir.file("ttyUSB0");
    testsupport::writeFile(path, "");
    const group* g = ::getgrgid(::getgid());
    ASSERT_NE(g, nullptr);
    const std::string text = platform::serialOpenFailure(path, EACCES);
    EXPECT_NE(text.find(path), std::string::npos) << text;
    EXPECT_NE(text.find("Permission denied"), std::string::npos) << text;
    // The expected group is the test process's own group, quoted.
    EXPECT_NE(text.find("'" + std::string(g->gr_name) + "'"), std::string::npos) << text;
    EXPECT_NE(text.find("usermod -aG"), std::string::npos) << text;
    EXPECT_NE(platform::serialOpenFailure("/dev/nothing", ENOENT).find("/dev/nothing"), std::string::npos);
}

// A real pseudo-terminal stands for the cable.
class PtySerialTest : public ::testing::Test {
protected:
    // The master end is non-blocking so the test's own reads never stall. grantpt and unlockpt
    // must succeed before the slave path from ptsname can be opened.
    void SetUp() override {
        master = ::posix_openpt(O_RDWR | O_NOCTTY | O_NONBLOCK);
        ASSERT_GE(master, 0);
        ASSERT_EQ(::grantpt(master), 0);
        ASSERT_EQ(::unlockpt(master), 0);
        path = ::ptsname(master);
    }
    void TearDown() override { ::close(master); }

    int master = -1;
    std::string path;
    platform::PollLoop loop;
    // Members are destroyed in reverse order, so this scheduler scope ends before the loop it
    // refers to.
    platform::ScopedScheduler useLoop{loop};
};

TEST_F(PtySerialTest, RawExclusiveAndNonBlocking) {
    cmcComm comm;
    // The settings string gives speed, parity, data bits and stop bits. tcgetattr on the master
    // then reads the settings that the open applied to the terminal.
    ASSERT_TRUE(comm.openPath(path, "38400,N,8,1")) << comm.openError();
    termios t{};
    ASSERT_EQ(::tcgetattr(master, &t), 0);
    EXPECT_EQ(::cfgetospeed(&t), static_cast<speed_t>(B38400));
    EXPECT_EQ(t.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    // With no parity bit, one stop bit and no hardware handshake, only 8N1 framing is left.
    EXPECT_EQ(t.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(t.c_iflag & (IXON | IXOFF), 0u);
    // With canonical mode and echo off, bytes pass through one at a time and unchanged.
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u);

    cmcComm second;
    // A second cmcComm on the same path is refused while the first holds it, and its error names
    // the path.
    EXPECT_FALSE(second.openPath(path, "9600,N,8,1")) << "the port is ours alone";
    EXPECT_NE(second.openError().find(path), std::string::npos);

    std::uint8_t buffer[16];
    // The read returns 0 at once rather than blocking, because the port is non-blocking.
    EXPECT_EQ(comm.read(buffer, 16), 0) << "nothing waits: no waiting";
    const std::uint8_t bytes[] = {0xFE, 0xFE, 0xEE, 0xEF, 0xFD};
    comm.send(bytes, 5);
    // The bytes reach the other side when the terminal has passed them on: wait for them
    // with poll(2) (the loop keeps the transmit pump going meanwhile), then read.
    std::vector<std::uint8_t> got;
    loop.runUntil(
        [&] {
            pollfd p{master, POLLIN, 0};
            std::uint8_t chunk[8];
            // poll with a zero timeout checks without blocking, so each pass of the loop stays
            // short.
            const ssize_t n = ::poll(&p, 1, 0) == 1 ? ::read(master, chunk, sizeof chunk) : 0;
            if (n > 0) got.insert(got.end(), chunk, chunk + n);
            return got.size() >= 5;
        },
        2000);
    EXPECT_EQ(got, std::vector<std::uint8_t>(bytes, bytes + 5));
    // 0x11 and 0x13 are the XON and XOFF codes; software flow control is off, so they must arrive
    // as ordinary data.
    ASSERT_EQ(::write(master, "\x11\x13\xFD", 3), 3);
    loop.runUntil([&] { return comm.inQueue() == 3; }, 2000);
    EXPECT_EQ(comm.read(buffer, 16), 3) << "flow-control bytes are data";
    EXPECT_EQ(buffer[0], 0x11);
    comm.close();
    // After close the port can be opened again by another object.
    EXPECT_TRUE(second.openPath(path, "9600,N,8,1")) << "free again after close";
}

// Another process holding the port the way another serial program would: the advisory
// lock, the terminal's exclusive mode, or both. It keeps the port until told to let go,
// then reports through its exit status whether its exclusive mode was still set.
class OtherHolder {
public:
    // Bit flags, so Lock | Exclusive asks for both.
    enum Hold { Lock = 1, Exclusive = 2 };

    // The child opens the port, takes the requested holds and reports 'y' or 'n' on the ready
    // pipe. It then blocks on the release pipe. If a pipe cannot be made, nothing is forked and
    // holding() stays false.
    OtherHolder(const std::string& path, int hold) {
        int ready[2], release[2];
        if (::pipe(ready) != 0 || ::pipe(release) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
            bool ok = fd >= 0;
            if (ok && (hold & Lock)) ok = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (ok && (hold & Exclusive)) ok = ::ioctl(fd, TIOCEXCL) == 0;
            const char state = ok ? 'y' : 'n';
            // Exit status 3 means the pipes failed, so finish() reports false.
            if (::write(ready[1], &state, 1) != 1) ::_exit(3);
            char go = 0;
            // The parent never writes to this pipe: closing its end makes this read return 0, and
            // that is the signal to let go.
            if (::read(release[0], &go, 1) < 0) ::_exit(3);
            int held = 0;
            // Exit status 1 means something cleared this process's exclusive mode while it held
            // the port.
            if ((hold & Exclusive) && (::ioctl(fd, TIOCGEXCL, &held) != 0 || held == 0)) ::_exit(1);
            // The mode belongs to the terminal, which the test's end of the line keeps
            // alive: a well-behaved holder gives it back.
            if (hold & Exclusive) ::ioctl(fd, TIOCNXCL);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        release_ = release[1];
        char state = 0;
        // Blocks until the child has taken its holds, so the test never races the child's open.
        holding_ = ::read(ready[0], &state, 1) == 1 && state == 'y';
        ::close(ready[0]);
    }
    ~OtherHolder() {
        // Releases and reaps a child that finish() has not handled, for example after a failed
        // assertion.
        if (pid_ > 0 && release_ >= 0) finish();
    }

    bool holding() const { return holding_; }
    // Lets go and says whether the exclusive mode this process set survived until then.
    bool finish() {
        ::close(release_);
        release_ = -1;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        // Only exit status 0 counts: the child saw its exclusive mode still set and cleared it
        // itself.
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool holding_ = false;
};

// For each kind of hold, the open must be refused with "in use" and the path. The failed open and
// close must leave the other process's exclusive mode untouched, and the port must open once that
// process has gone.
TEST_F(PtySerialTest, APortAnotherProcessHoldsIsRefusedAndKeepsItsHold) {
    // These tests run as the superuser, whom the exclusive mode alone does not stop.
    struct Case {
        const char* what;
        int hold;
    };
    for (const Case& c : {Case{"advisory lock", OtherHolder::Lock}, Case{"exclusive mode", OtherHolder::Exclusive},
                          Case{"both", OtherHolder::Lock | OtherHolder::Exclusive}}) {
        SCOPED_TRACE(c.what);
        OtherHolder other(path, c.hold);
        ASSERT_TRUE(other.holding());
        {
            cmcComm comm;
            EXPECT_FALSE(comm.openPath(path, "9600,N,8,1"));
            EXPECT_NE(comm.openError().find("in use"), std::string::npos) << comm.openError();
            EXPECT_NE(comm.openError().find(path), std::string::npos) << comm.openError();
            comm.close();
        }
        EXPECT_TRUE(other.finish()) << "the other process's exclusive mode was cleared";
    }
    cmcComm comm;
    EXPECT_TRUE(comm.openPath(path, "9600,N,8,1")) << "free once the other process has let go: " << comm.openError();
    comm.close();
    int held = 0;
    // A fresh descriptor reads the terminal's exclusive flag after cmcComm has closed.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ioctl(fd, TIOCGEXCL, &held), 0);
    EXPECT_EQ(held, 0) << "the mode this program set is cleared when it closes";
    ::close(fd);
}

TEST_F(PtySerialTest, AMissingDeviceSaysSo) {
    cmcComm comm;
    // A path that does not exist still gives an error naming it.
    EXPECT_FALSE(comm.openPath("/dev/trelvix-no-such-port", "9600,N,8,1"));
    EXPECT_NE(comm.openError().find("/dev/trelvix-no-such-port"), std::string::npos);
}

#endif

}  // namespace
