// SPDX-License-Identifier: MIT
// Opens a document, program or address the way the desktop shell would.
#pragma once

#include <cstdint>
#include <string>

class ExecPlatform;

// Owner window of the shell's own messages; opaque here.
using TWnd = std::uintptr_t;
// What ExecFile hands back: a process handle owned by the caller, or 0.
using TExecHandle = std::uintptr_t;

// Launches FileName with the verb Operation on the platform the build chose; 0 on failure.
// The one raised error is the registry wrapper's, for an association command of a non-text type.
TExecHandle ExecFile(TWnd Wnd, const std::string& Operation, const std::string& FileName, const std::string& Params,
                     const std::string& DefaultDir, int ShowCmd);
// Releases what ExecFile returned. 0 is harmless.
void CloseExecHandle(TExecHandle h);

// The same two routines against an explicit platform (tests pass a fake).
TExecHandle ExecFile(ExecPlatform& platform, TWnd Wnd, const std::string& Operation, const std::string& FileName,
                     const std::string& Params, const std::string& DefaultDir, int ShowCmd);
void CloseExecHandle(ExecPlatform& platform, TExecHandle h);

// The backend the build chose for this machine.
ExecPlatform& DefaultExecPlatform();
