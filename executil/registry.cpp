// SPDX-License-Identifier: MIT
#include "registry.h"

#include <algorithm>
#include <memory>

namespace {

// The runtime's messages; the value name is always the empty one of the default value.
std::string invalidTypeMessage(const std::string& valueName)
{
    return "Ungültiger Datentyp für '" + valueName + "'";
}

std::string getDataFailedMessage(const std::string& valueName)
{
    return "Konnte Daten für '" + valueName + "' nicht holen";
}

} // namespace

TRegistry::TRegistry(ExecPlatform& platform, ExecPlatform::RegKey rootKey) : m_platform(platform), m_rootKey(rootKey)
{
}

TRegistry::~TRegistry()
{
    CloseKey();
}

bool TRegistry::OpenKeyReadOnly(const std::string& key)
{
    const bool relative = key.empty() || key.front() != '\\';
    const std::string subKey = relative ? key : key.substr(1);
    const ExecPlatform::RegKey base = relative && m_currentKey != 0 ? m_currentKey : m_rootKey;

    // Reading rights only: asking for all rights is refused to an ordinary account, which would then
    // find no association at all.
    ExecPlatform::RegKey opened = 0;
    if (!m_platform.regOpenKey(base, subKey, RegKeyRead, opened)) {
        return false;
    }
    CloseKey();
    m_currentKey = opened;
    return true;
}

void TRegistry::CloseKey()
{
    if (m_currentKey != 0) {
        m_platform.regCloseKey(m_currentKey);
        m_currentKey = 0;
    }
}

std::uint32_t TRegistry::DefaultValueType()
{
    std::uint32_t type = RegTypeNone;
    std::uint32_t size = 0;
    if (m_currentKey == 0 || !m_platform.regDefaultValueInfo(m_currentKey, type, size)) {
        return RegTypeNone;
    }
    return type;
}

std::string TRegistry::ReadDefaultString()
{
    const std::string valueName;
    std::uint32_t type = RegTypeNone;
    std::uint32_t size = 0;
    if (m_currentKey == 0 || !m_platform.regDefaultValueInfo(m_currentKey, type, size) || size == 0) {
        return {};
    }
    // One spare zero so text stored without its terminator still ends.
    auto data = std::make_unique<char[]>(std::size_t { size } + 1);
    std::uint32_t read = size;
    if (!m_platform.regReadDefaultValue(m_currentKey, type, data.get(), read) || read > size) {
        throw ERegistryException(getDataFailedMessage(valueName));
    }
    if (type != RegTypeString && type != RegTypeExpandString) {
        throw ERegistryException(invalidTypeMessage(valueName));
    }
    return std::string(data.get(), std::find(data.get(), data.get() + read, '\0'));
}
