// SPDX-License-Identifier: MIT
// A compiled program for the Linux launcher to start itself. It records how it was started as the recording
// opener does (tests/support/recordingopener.h), into the folder named by TAVRIN_OPENER_RECORD: arg0 (the
// name it was started by) and each further argument in a file of its own, argc (the count after arg0),
// cwd, fds (its open descriptors), pid and sid (its process and session ids) and, last, done. Exits 90
// without the folder.
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include <dirent.h>
#include <unistd.h>

namespace {

void put(const std::string& path, const std::string& text)
{
    if (FILE* file = std::fopen(path.c_str(), "wb")) {
        std::fwrite(text.data(), 1, text.size(), file);
        std::fclose(file);
    }
}

// One line per descriptor, as `ls /proc/$$/fd` lists the shell's; the listing's own is left out.
std::string descriptors()
{
    std::string lines;
    DIR* dir = ::opendir("/proc/self/fd");
    if (!dir) {
        return lines;
    }
    const std::string own = std::to_string(::dirfd(dir));
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        if (name != "." && name != ".." && name != own) {
            lines += name + '\n';
        }
    }
    ::closedir(dir);
    return lines;
}

} // namespace

int main(int argc, char** argv)
{
    const char* folder = std::getenv("TAVRIN_OPENER_RECORD");
    if (!folder) {
        return 90;
    }
    const std::string out = folder;
    for (int i = 0; i < argc; ++i) {
        put(out + "/arg" + std::to_string(i), argv[i]);
    }
    put(out + "/argc", std::to_string(argc - 1) + '\n');
    std::unique_ptr<char, decltype(&std::free)> cwd(::getcwd(nullptr, 0), &std::free);
    put(out + "/cwd", std::string(cwd ? cwd.get() : "") + '\n');
    put(out + "/fds", descriptors());
    put(out + "/pid", std::to_string(::getpid()) + '\n');
    put(out + "/sid", std::to_string(::getsid(0)) + '\n');
    put(out + "/done", "");
    return 0;
}
