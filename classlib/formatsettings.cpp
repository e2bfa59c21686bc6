// SPDX-License-Identifier: MIT
#include "formatsettings.h"

#include "backend.h"

#include <map>

namespace {

struct State
{
    TFormatSettings settings;
    bool read = false;
    int nextId = 0;
    std::map<int, std::function<void()>> listeners;
};

State& state()
{
    static State instance;
    return instance;
}

TFormatSettings readSettings()
{
    TFormatSettings settings = Backend::ReadFormatSettings();
    // Derived here, not by the platforms: the separator is always the pattern's own.
    settings.DateSeparator = DateSeparatorOfPattern(settings.ShortDatePattern);
    return settings;
}

} // namespace

const TFormatSettings& FormatSettings()
{
    State& s = state();
    if (!s.read) {
        s.read = true;
        s.settings = readSettings();
    }
    return s.settings;
}

void UpdateFormatSettings()
{
    State& s = state();
    s.settings = readSettings();
    s.read = true;
    // A listener may add or remove listeners; the copy keeps the walk valid.
    const auto listeners = s.listeners;
    for (const auto& [id, listener] : listeners) {
        if (s.listeners.count(id)) {
            listener();
        }
    }
}

int AddFormatSettingsListener(std::function<void()> listener)
{
    State& s = state();
    const int id = s.nextId++;
    s.listeners.emplace(id, std::move(listener));
    return id;
}

void RemoveFormatSettingsListener(int id)
{
    state().listeners.erase(id);
}
