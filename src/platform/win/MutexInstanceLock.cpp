// The single-instance rule on Windows: a named mutex that exists while the first
// instance runs.

#include "platform/InstanceLock.h"

#include <windows.h>

namespace platform {

namespace {

std::string systemMessage(DWORD error) {
    char* text = nullptr;
    const DWORD n = FormatMessageA(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, error, 0, reinterpret_cast<char*>(&text), 0, nullptr);
    std::string message = n && text ? std::string(text, n) : "error " + std::to_string(error);
    if (text) LocalFree(text);
    while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' '))
        message.pop_back();
    return message;
}

class MutexInstanceLock : public InstanceLock {
public:
    ~MutexInstanceLock() override { release(); }

    LockResult acquire(const std::string& name) override {
        release();
        HANDLE h = CreateMutexA(nullptr, FALSE, name.c_str());
        if (h == nullptr) {
            const DWORD error = GetLastError();
            // The mutex exists and belongs to a process this one may not open (another
            // user's session, or one run as administrator): that is a running instance.
            if (error == ERROR_ACCESS_DENIED) return LockResult::Held;
            failure_ = name + ": " + systemMessage(error);
            return LockResult::Failed;
        }
        if (GetLastError() == ERROR_ALREADY_EXISTS) {
            // Another holder has it. Keeping this handle would keep the mutex alive after
            // that holder ends, so no later attempt could ever succeed.
            CloseHandle(h);
            return LockResult::Held;
        }
        mutex_ = h;
        return LockResult::Acquired;
    }

    void release() override {
        if (mutex_) CloseHandle(mutex_);
        mutex_ = nullptr;
    }

    std::string failure() const override { return failure_; }

private:
    HANDLE mutex_ = nullptr;
    std::string failure_;
};

}  // namespace

std::unique_ptr<InstanceLock> makeSystemInstanceLock() { return std::make_unique<MutexInstanceLock>(); }

}  // namespace platform
