// SPDX-License-Identifier: MIT
// A small registry object over the platform's key operations: one root, one current key.
#pragma once

#include "execplatform.h"
#include "sysutils.h"

#include <string>

// Raised for a value that cannot be read as text.
class ERegistryException : public Exception
{
public:
    using Exception::Exception;
};

class TRegistry
{
public:
    explicit TRegistry(ExecPlatform& platform, ExecPlatform::RegKey rootKey = ExecPlatform::RegLocalMachine);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens an existing key for reading and makes it the current one. A path starting with "\" is taken
    // from the root, any other from the current key (or the root while none is open). On failure the
    // current key stays as it was.
    bool OpenKeyReadOnly(const std::string& key);
    void CloseKey();

    // Stored type of the current key's default value; RegTypeNone when it has none.
    std::uint32_t DefaultValueType();

    // The current key's default value as text: empty when missing or empty, plain and expandable strings
    // as stored (nothing expanded). Raises ERegistryException for any other type with data, or when the
    // data cannot be read after its size was known.
    std::string ReadDefaultString();

private:
    ExecPlatform& m_platform;
    ExecPlatform::RegKey m_rootKey;
    ExecPlatform::RegKey m_currentKey = 0; // 0 while no key is open
};
