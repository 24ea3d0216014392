/*
 * Keeps one instance running by holding an exclusive flock on a lock file named after the
 * instance, in XDG_RUNTIME_DIR or else /tmp. The open descriptor is the lock, so release and the
 * destructor drop it by closing.
 */
#include "platform/InstanceLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace platform {

namespace {

class FlockInstanceLock : public InstanceLock {
public:
    ~FlockInstanceLock() override { release(); }

    LockResult acquire(const std::string& name) override {
        release();
        std::string file;
        // Slashes and spaces become underscores so the name stays one file name, for example "a/b
        // c" gives "a_b_c.lock".
        for (char c : name) file += (c == '/' || c == ' ') ? '_' : c;
        file += ".lock";
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        std::string path;
        int openError = 0;
        // An unset or empty XDG_RUNTIME_DIR is skipped; when both opens fail, the path and error
        // reported are those of /tmp.
        for (const std::string& dir : {std::string(runtime && *runtime ? runtime : ""), std::string("/tmp")}) {
            if (dir.empty()) continue;
            path = dir + "/" + file;
            fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
            if (fd_ >= 0) break;
            openError = errno;
        }
        if (fd_ < 0) return fail(path, openError);
        int rc;
        // LOCK_NB makes a lock held elsewhere fail at once instead of waiting; only an interrupted
        // call is retried.
        do {
            rc = ::flock(fd_, LOCK_EX | LOCK_NB);
        } while (rc != 0 && errno == EINTR);
        if (rc == 0) return LockResult::Acquired;
        // errno is saved before close, which could overwrite it.
        const int error = errno;
        ::close(fd_);
        fd_ = -1;
        if (error == EWOULDBLOCK) return LockResult::Held;
        return fail(path, error);
    }

    void release() override {
        if (fd_ >= 0) ::close(fd_);  // closing drops the lock; the file stays for the next run
        fd_ = -1;
    }

    std::string failure() const override { return failure_; }

private:
    LockResult fail(const std::string& path, int error) {
        failure_ = path + ": " + std::strerror(error);
        return LockResult::Failed;
    }

    int fd_ = -1;
    std::string failure_;
};

}  // namespace

std::unique_ptr<InstanceLock> makeSystemInstanceLock() { return std::make_unique<FlockInstanceLock>(); }

}  // namespace platform
