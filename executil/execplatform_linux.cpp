// SPDX-License-Identifier: MIT
// Desktop Linux backend: presents itself as the Windows 95 family so the extended shell launch runs. That
// launch starts a program the user may run itself, as the shell starts an .exe, and hands everything else
// (documents, addresses, directories) to the desktop's opener. There is no registry and no process
// creation from a command line here. Unlike the shell, neither shows a message when it can't open
// something: the failures are reported to the listener instead, the opener's as soon as it gives up.
#include "execplatform.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

bool equalsIgnoringAsciiCase(const std::string& a, const char* b)
{
    const std::size_t length = std::strlen(b);
    if (a.size() != length) {
        return false;
    }
    for (std::size_t i = 0; i < length; ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool isDriveRoot(const std::string& dir)
{
    if (dir.size() != 3 || dir[1] != ':' || (dir[2] != '\\' && dir[2] != '/')) {
        return false;
    }
    const char drive = dir[0];
    return (drive >= 'a' && drive <= 'z') || (drive >= 'A' && drive <= 'Z');
}

bool isDirectory(const std::string& path)
{
    struct stat info = {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The directory the opener starts in; empty means "stay in the current one".
std::string mappedDirectory(const std::string& dir)
{
    if (isDriveRoot(dir)) {
        return "/";
    }
    if (dir.empty() || !isDirectory(dir)) {
        return {};
    }
    return dir;
}

// A posix_spawn helper object, destroyed on every path once its init succeeded.
template<class T, int (*Init)(T*), int (*Destroy)(T*)>
class SpawnObject
{
public:
    SpawnObject()
    {
        m_ok = Init(&m_object) == 0;
    }
    ~SpawnObject()
    {
        if (m_ok) {
            Destroy(&m_object);
        }
    }
    SpawnObject(const SpawnObject&) = delete;
    SpawnObject& operator=(const SpawnObject&) = delete;

    bool ok() const
    {
        return m_ok;
    }
    T* get()
    {
        return &m_object;
    }

private:
    T m_object;
    bool m_ok = false;
};

using SpawnActions
    = SpawnObject<posix_spawn_file_actions_t, ::posix_spawn_file_actions_init, ::posix_spawn_file_actions_destroy>;
using SpawnAttributes = SpawnObject<posix_spawnattr_t, ::posix_spawnattr_init, ::posix_spawnattr_destroy>;

// The path a relative name stands for: it is resolved in the directory the launch runs in, as the opener
// resolves it. Empty when there is none.
std::string absolutePath(const std::string& file, const std::string& dir)
{
    if (file.empty() || file.front() == '/') {
        return file;
    }
    std::string base = dir;
    if (base.empty()) {
        std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
        if (!current) {
            return {};
        }
        base = current.get();
    }
    if (base.back() != '/') {
        base += '/';
    }
    return base + file;
}

// True for a regular file the user may run that is a program: an executable of the system (ELF) or a
// script that names its interpreter ("#!"). A text file that merely has its execute bit set is none. A
// program the user may run but not read (mode 0711) is one too: the system runs it without reading it
// for us, and the opener would refuse it.
bool isProgram(const std::string& path)
{
    if (path.empty() || ::access(path.c_str(), X_OK) != 0) {
        return false;
    }
    // Without O_NONBLOCK, opening a FIFO would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) {
        struct stat info = {};
        return errno == EACCES && ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    }
    struct stat info = {};
    char head[4] = {};
    ssize_t got = 0;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
        while ((got = ::read(fd, head, sizeof head)) < 0 && errno == EINTR) { }
    }
    ::close(fd);
    constexpr char elfMagic[4] = { 0x7f, 'E', 'L', 'F' };
    return (got >= 2 && head[0] == '#' && head[1] == '!') || (got == 4 && std::memcmp(head, elfMagic, 4) == 0);
}

// Starts argv[0] with argv, in `dir` (the current directory when empty), never through a shell, in a
// session of its own: a player the bell started must not end with the terminal the clock was started
// from, nor take its Ctrl+C. With searchPath a bare name is looked up on PATH; without, `path` is the
// file itself. Returns the new pid, or 0 with `error` set when it does not start.
pid_t spawnDetached(const char* path, char* const argv[], const std::string& dir, bool searchPath, int& error)
{
    error = 0;
    SpawnActions actions;
    SpawnAttributes attributes;
    if (!actions.ok() || !attributes.ok()) {
        error = ENOMEM;
        return 0;
    }
    if (!dir.empty() && (error = ::posix_spawn_file_actions_addchdir_np(actions.get(), dir.c_str())) != 0) {
        return 0;
    }
    // Descriptors of ours that lack close-on-exec (from libraries we do not control) stay with us.
    if ((error = ::posix_spawn_file_actions_addclosefrom_np(actions.get(), STDERR_FILENO + 1)) != 0) {
        return 0;
    }
    // The child must not inherit a blocked signal mask or an ignored SIGPIPE from this process.
    sigset_t noSignals;
    sigemptyset(&noSignals);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    if ((error = ::posix_spawnattr_setsigmask(attributes.get(), &noSignals)) != 0
        || (error = ::posix_spawnattr_setsigdefault(attributes.get(), &defaults)) != 0
        || (error = ::posix_spawnattr_setflags(attributes.get(),
                                               POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSID))
            != 0) {
        return 0;
    }

    pid_t pid = 0;
    error = searchPath ? ::posix_spawnp(&pid, path, actions.get(), attributes.get(), argv, environ)
                       : ::posix_spawn(&pid, path, actions.get(), attributes.get(), argv, environ);
    return error == 0 ? pid : 0;
}

constexpr const char* Opener = "xdg-open";

// The desktop's opener with the file as its one argument.
pid_t spawnOpener(const std::string& file, const std::string& dir, int& error)
{
    std::string program = Opener;
    std::string argument = file;
    // A relative name such as "-x" would be read as an option.
    if (!argument.empty() && argument.front() == '-') {
        argument.insert(0, "./");
    }
    char* argv[] = { program.data(), argument.data(), nullptr };
    return spawnDetached(program.c_str(), argv, dir, true, error);
}

// A program by its absolute path, which is also its name in argv: a script's interpreter gets that path
// as its first argument, and a relative "-x" there would be read as an option.
pid_t spawnProgram(std::string path, const std::string& dir, int& error)
{
    char* argv[] = { path.data(), nullptr };
    return spawnDetached(path.c_str(), argv, dir, false, error);
}

// The opener's verdict within this time counts as its answer about the file. Later it was running the
// application it chose (some desktops' openers wait for it), whose end is no news of ours.
constexpr std::chrono::seconds OpenerAnswersWithin { 10 };

// Why the opener gave up, by its documented exit status; empty for success.
std::string openerReason(int status)
{
    if (WIFSIGNALED(status)) {
        return std::string(Opener) + " was ended by signal " + std::to_string(WTERMSIG(status));
    }
    switch (WIFEXITED(status) ? WEXITSTATUS(status) : 0) {
    case 0:
        return {};
    case 1:
        return std::string(Opener) + " refused the name";
    case 2:
        return "it does not exist";
    case 3:
        return "no application is set up to open it";
    case 4:
        return "the application for it could not open it";
    case 5:
        return "there is no permission to read it";
    default:
        return std::string(Opener) + " failed with status " + std::to_string(WEXITSTATUS(status));
    }
}

class LinuxExecPlatform final : public ExecPlatform
{
public:
    // Paths here are bytes, and counted so.
    std::uint32_t currentDirectory(std::string& directory, std::uint32_t maxLength) override
    {
        std::unique_ptr<char, decltype(&std::free)> current(::getcwd(nullptr, 0), &std::free);
        if (!current) {
            return 0;
        }
        const auto length = static_cast<std::uint32_t>(std::strlen(current.get()));
        if (length + 1 > maxLength) {
            return length + 1;
        }
        directory = current.get();
        return length;
    }

    bool versionInfo(std::uint32_t structSize, std::uint32_t& platformId) override
    {
        if (structSize != VersionInfoSize) {
            return false;
        }
        platformId = PlatformWin32Windows;
        return true;
    }

    bool shellExecuteEx(ShellExecuteRequest& request) override
    {
        if (request.cbSize != ShellExecuteRequestSize || !equalsIgnoringAsciiCase(request.verb, "open")) {
            return false;
        }
        // The opener takes one file and nothing else, so parameters and the show state have no place; the
        // callers pass none to a program either.
        const std::string dir = mappedDirectory(request.directory);
        const std::string program = absolutePath(request.file, dir);
        const bool itself = isProgram(program);
        int error = 0;
        const pid_t pid = itself ? spawnProgram(program, dir, error) : spawnOpener(request.file, dir, error);
        if (pid <= 0) {
            if (itself) {
                reportFailure(request.file, std::error_code(error, std::generic_category()).message());
            } else if (error == ENOENT) {
                reportFailure(request.file,
                              std::string(Opener) + ", which opens files and addresses, is not installed (xdg-utils)");
            } else {
                reportFailure(request.file,
                              std::string(Opener) + " could not be started: "
                                  + std::error_code(error, std::generic_category()).message());
            }
            return false;
        }
        const TExecHandle handle = adopt(pid, itself ? std::string() : request.file);
        if ((request.mask & ShellExecuteMaskNoCloseProcess) != 0) {
            request.process = handle;
        } else {
            closeHandle(handle);
        }
        return true;
    }

    std::uintptr_t shellExecute(TWnd, const char*, const char*, const char*, const char*, int) override
    {
        return 0; // an instance value of 0 reports failure
    }

    bool regOpenKey(RegKey, const std::string&, std::uint32_t, RegKey&) override
    {
        return false;
    }

    bool regDefaultValueInfo(RegKey, std::uint32_t&, std::uint32_t&) override
    {
        return false;
    }

    bool regReadDefaultValue(RegKey, std::uint32_t&, char*, std::uint32_t&) override
    {
        return false;
    }

    void regCloseKey(RegKey) override
    {
    }

    ExecStartupInfo startupInfo() override
    {
        return {};
    }

    bool createProcess(const CreateProcessRequest&, ProcessHandles&) override
    {
        return false;
    }

    bool closeHandle(TExecHandle handle) override
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        return m_shared->children.erase(handle) != 0;
    }

    void setFailureListener(FailureListener listener) override
    {
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        m_shared->listener = std::move(listener);
    }

    void reportFailure(const std::string& file, const std::string& reason) override
    {
        m_shared->report(file, reason);
    }

private:
    // What the reapers share with the launcher. Each reaper holds it as long as it runs, so it outlives
    // the launcher at exit.
    struct Shared
    {
        std::mutex mutex;
        FailureListener listener;
        std::map<TExecHandle, pid_t> children;
        TExecHandle lastHandle = 0;

        // Under the lock, so a listener replaced is never called once the replacement has returned.
        void report(const std::string& file, const std::string& reason)
        {
            const std::lock_guard<std::mutex> lock(mutex);
            if (listener) {
                listener(LaunchFailureMessage(file, reason));
            }
        }
    };

    // Hands the child to a reaper of its own so it never lingers as a zombie, whether or not anyone
    // closes the handle, and files it under a new handle. Handles are counters, not pids: a pid may be
    // reused once the child is reaped. For the opener (`openedFile` not empty) the reaper also listens
    // for its verdict on the file.
    TExecHandle adopt(pid_t pid, std::string openedFile)
    {
        try {
            std::thread([shared = m_shared, pid, file = std::move(openedFile)] {
                const auto started = std::chrono::steady_clock::now();
                int status = 0;
                pid_t reaped = 0;
                while ((reaped = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) { }
                if (reaped != pid || file.empty() || std::chrono::steady_clock::now() - started > OpenerAnswersWithin) {
                    return;
                }
                if (const std::string reason = openerReason(status); !reason.empty()) {
                    shared->report(file, reason);
                }
            }).detach();
        } catch (const std::system_error&) {
            // Out of threads: the child has started all the same; it stays unreaped until we exit.
        }
        const std::lock_guard<std::mutex> lock(m_shared->mutex);
        const TExecHandle handle = ++m_shared->lastHandle;
        m_shared->children.emplace(handle, pid);
        return handle;
    }

    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

} // namespace

ExecPlatform& DefaultExecPlatform()
{
    static LinuxExecPlatform platform;
    return platform;
}
