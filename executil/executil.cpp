// SPDX-License-Identifier: MIT
// The three launch strategies, one per platform family, written against ExecPlatform.
#include "executil.h"

#include "execplatform.h"
#include "registry.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>

ExecPlatform::~ExecPlatform() = default;

std::optional<std::string> ExecPlatform::expandEnvironmentStrings(const std::string& text)
{
    return text;
}

void ExecPlatform::setFailureListener(FailureListener listener)
{
    m_failureListener = std::move(listener);
}

void ExecPlatform::reportFailure(const std::string& file, const std::string& reason)
{
    if (m_failureListener) {
        m_failureListener(LaunchFailureMessage(file, reason));
    }
}

std::string LaunchFailureMessage(const std::string& file, const std::string& reason)
{
    // A NUL would end the text wherever it is shown; what comes before it is what the user typed last.
    const std::string shown = file.substr(0, file.find('\0'));
    return "Could not open \"" + shown + "\": " + reason + ".";
}

namespace {

// Room for the current directory in characters, terminator included.
constexpr std::uint32_t CurrentDirBufferSize = 257;
// The plain shell launch gets at most this many characters of each string.
constexpr std::size_t ShellStringMax = 255;

TExecHandle ExecViaShellEx(ExecPlatform& platform, TWnd Wnd, const std::string& Operation, const std::string& FileName,
                           const std::string& Params, const std::string& DefaultDir, int ShowCmd)
{
    ShellExecuteRequest request;
    request.cbSize = ShellExecuteRequestSize;
    request.mask = ShellExecuteMaskNoCloseProcess;
    request.wnd = Wnd;
    request.verb = Operation;
    request.file = FileName;
    request.parameters = Params;
    request.directory = DefaultDir;
    request.show = ShowCmd;
    if (!platform.shellExecuteEx(request)) {
        return 0;
    }
    return request.process;
}

// The first ShellStringMax characters of `text` (UTF-8: a character may take several bytes, and none is
// cut in two), zero-terminated.
std::unique_ptr<char[]> shellStringCopy(const std::string& text)
{
    std::size_t end = 0;
    for (std::size_t characters = 0; end < text.size() && characters < ShellStringMax; ++characters) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
            ++end;
        }
    }
    auto buffer = std::make_unique<char[]>(end + 1); // zero-filled, so always terminated
    std::memcpy(buffer.get(), text.data(), end);
    return buffer;
}

TExecHandle ExecViaShell(ExecPlatform& platform, TWnd Wnd, const std::string& Operation, const std::string& FileName,
                         const std::string& Params, const std::string& DefaultDir, int ShowCmd)
{
    const auto operation = shellStringCopy(Operation);
    const auto file = shellStringCopy(FileName);
    const auto params = shellStringCopy(Params);
    const auto dir = shellStringCopy(DefaultDir);
    platform.shellExecute(Wnd, operation.get(), file.get(), params.get(), dir.get(), ShowCmd);
    // Design decision: the plain launch reports an instance value (above 32 on success), which is no
    // handle. Returning it would let CloseExecHandle close whatever handle happens to bear that number,
    // so this strategy reports 0 whether or not the launch worked.
    return 0;
}

// The extension as the runtime finds it: from the last "." that follows the last "\" or ":", dot
// included. "/" is no delimiter, so "http://example.org/a.b/c" gives ".b/c" and "x.com" addresses
// look like programs.
std::string extractFileExt(const std::string& fileName)
{
    const auto pos = fileName.find_last_of(".\\:");
    if (pos == std::string::npos || fileName[pos] != '.') {
        return {};
    }
    return fileName.substr(pos);
}

bool sameTextAscii(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        auto upper = [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; };
        if (upper(a[i]) != upper(b[i])) {
            return false;
        }
    }
    return true;
}

// The class's command with the file put in, as the shell fills a command: every "%1" and "%L" (the
// long name, which is all we have) is the file; "%2" to "%9", "%*" and "%~" stand for further arguments
// of the shell's own, of which there are none, so they go; any other "%" stays. A command without a
// place for the file gets it glued to its front, which makes a command line that fails unless the file
// itself is a program.
std::string fillCommand(const std::string& command, const std::string& FileName)
{
    std::string filled;
    bool placed = false;
    for (std::size_t i = 0; i < command.size(); ++i) {
        const char next = i + 1 < command.size() ? command[i + 1] : '\0';
        if (command[i] != '%') {
            filled += command[i];
        } else if (next == '1' || next == 'L' || next == 'l') {
            filled += FileName;
            placed = true;
            ++i;
        } else if ((next >= '2' && next <= '9') || next == '*' || next == '~') {
            ++i;
        } else {
            filled += command[i];
        }
    }
    return placed ? filled : FileName + filled;
}

// A full path (C:\dir\... or \\server\share\...), which the system takes as it stands, with no search.
bool isFullPath(const std::string& name)
{
    const bool drive = name.size() >= 3 && name[1] == ':' && name[2] == '\\'
        && ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z'));
    return drive || name.rfind("\\\\", 0) == 0;
}

// Whether the user chose a program of their own for files of extension Ext: the shell's per-user choice,
// or a type registered for this user alone. The machine's classes, all the lookup below reads, then name
// another program than the one the user sees open such a file.
bool userChoseProgram(ExecPlatform& platform, const std::string& Ext)
{
    if (Ext.empty()) {
        return false;
    }
    TRegistry user(platform, ExecPlatform::RegCurrentUser);
    return user.OpenKeyReadOnly("Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\FileExts\\" + Ext
                                + "\\UserChoice")
        || (user.OpenKeyReadOnly("\\Software\\Classes\\" + Ext) && user.DefaultValueType() == RegTypeString);
}

// Whether the user has a version of the machine's class of their own, which the shell prefers.
bool userHasClass(ExecPlatform& platform, const std::string& className)
{
    TRegistry user(platform, ExecPlatform::RegCurrentUser);
    return !className.empty() && user.OpenKeyReadOnly("Software\\Classes\\" + className);
}

// The association's command for Operation on files of extension Ext, with FileName put in; none when
// the extension, its class or the class's verb key is unknown, when the user has a class of that name of
// their own, or when an expandable command can't be expanded.
std::optional<std::string> associatedCommand(ExecPlatform& platform, const std::string& Ext,
                                             const std::string& Operation, const std::string& FileName)
{
    TRegistry reg(platform, ExecPlatform::RegLocalMachine);
    if (!reg.OpenKeyReadOnly("SOFTWARE\\CLASSES\\" + Ext) || reg.DefaultValueType() != RegTypeString) {
        return std::nullopt;
    }
    const std::string className = reg.ReadDefaultString();
    if (userHasClass(platform, className)) {
        return std::nullopt;
    }
    if (!reg.OpenKeyReadOnly("\\SOFTWARE\\CLASSES\\" + className + "\\Shell\\" + Operation)) {
        return std::nullopt;
    }
    if (!reg.OpenKeyReadOnly("Command")) {
        return std::nullopt;
    }
    // A missing value reads as empty text; the file then becomes the whole command, so a document
    // may be handed to process creation as it stands.
    const bool expandable = reg.DefaultValueType() == RegTypeExpandString;
    std::string cmd = reg.ReadDefaultString();
    // Windows keeps most of its own commands as expandable text ("%SystemRoot%\...\NOTEPAD.EXE %1"),
    // which process creation would take literally.
    if (expandable) {
        auto expanded = platform.expandEnvironmentStrings(cmd);
        if (!expanded) {
            return std::nullopt;
        }
        cmd = std::move(*expanded);
    }
    return fillCommand(cmd, FileName);
}

TExecHandle ExecViaAssociation(ExecPlatform& platform, TWnd Wnd, const std::string& Operation,
                               const std::string& FileName, const std::string& Params, const std::string& DefaultDir,
                               int ShowCmd)
{
    const std::string ext = extractFileExt(FileName);
    std::string applicationName;
    std::string commandLine;
    if (sameTextAscii(ext, ".EXE") || sameTextAscii(ext, ".COM")) {
        // Unquoted, C:\Program Files\x.exe would first run C:\Program.exe, if anyone put one there: the
        // system tries each prefix up to a blank. Quoted, the name is one word; with the full path given as
        // the program too, the system runs that file and no other.
        if (isFullPath(FileName)) {
            applicationName = FileName;
        }
        commandLine = "\"" + FileName + "\" " + Params;
    } else if (!userChoseProgram(platform, ext)) {
        // A registered command keeps the system's own rules for its first word.
        if (const auto cmd = associatedCommand(platform, ext, Operation, FileName)) {
            commandLine = *cmd + " " + Params;
        }
    }

    if (!commandLine.empty()) {
        CreateProcessRequest request;
        request.applicationName = applicationName;
        request.commandLine = commandLine;
        request.currentDirectory = DefaultDir;
        request.inheritHandles = false;
        request.creationFlags = NormalPriorityClass;
        request.startup = platform.startupInfo();
        // Only the show state changes; without the matching flag the started program may ignore it, as it
        // always did.
        request.startup.showWindow = static_cast<std::uint16_t>(ShowCmd);

        ProcessHandles handles;
        if (platform.createProcess(request, handles)) {
            platform.closeHandle(handles.thread);
            return handles.process;
        }
    }
    // The lookup above knows only the machine's own classes in their oldest form. Where it starts nothing
    // (a web or mail address, whose "extension" is a server name's ending; a type the user chose a program
    // for; a store app; a command that doesn't run), the shell's own open does. With no name at all it would open
    // a folder window, which nobody asked for.
    if (FileName.empty()) {
        return 0;
    }
    return ExecViaShellEx(platform, Wnd, Operation, FileName, Params, DefaultDir, ShowCmd);
}

} // namespace

TExecHandle ExecFile(ExecPlatform& platform, TWnd Wnd, const std::string& Operation, const std::string& FileName,
                     const std::string& Params, const std::string& DefaultDir, int ShowCmd)
{
    // Every road hands the name on as a C string, which ends at a NUL: what would be opened is another
    // name than the one given.
    if (FileName.find('\0') != std::string::npos) {
        platform.reportFailure(FileName, "a file name cannot hold the character NUL");
        return 0;
    }
    std::string dir = DefaultDir;
    if (dir.empty()) {
        std::string current;
        const std::uint32_t length = platform.currentDirectory(current, CurrentDirBufferSize);
        if (length > 0 && length < CurrentDirBufferSize) {
            dir.assign(current.begin(), std::find(current.begin(), current.end(), '\0'));
        }
    }

    std::uint32_t platformId = 0;
    if (!platform.versionInfo(VersionInfoSize, platformId)) {
        return 0;
    }
    switch (platformId) {
    case PlatformWin32Windows:
        return ExecViaShellEx(platform, Wnd, Operation, FileName, Params, dir, ShowCmd);
    case PlatformWin32s:
        return ExecViaShell(platform, Wnd, Operation, FileName, Params, dir, ShowCmd);
    case PlatformWin32NT:
        return ExecViaAssociation(platform, Wnd, Operation, FileName, Params, dir, ShowCmd);
    default:
        return 0;
    }
}

void CloseExecHandle(ExecPlatform& platform, TExecHandle h)
{
    platform.closeHandle(h);
}

TExecHandle ExecFile(TWnd Wnd, const std::string& Operation, const std::string& FileName, const std::string& Params,
                     const std::string& DefaultDir, int ShowCmd)
{
    return ExecFile(DefaultExecPlatform(), Wnd, Operation, FileName, Params, DefaultDir, ShowCmd);
}

void CloseExecHandle(TExecHandle h)
{
    CloseExecHandle(DefaultExecPlatform(), h);
}
