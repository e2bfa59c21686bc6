// SPDX-License-Identifier: MIT
// The root of the class library: a named object owned by another, which destroys what it owns.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// An event: a plain callable the form wires to its handler. The class library runs it inside the
// application's default error handler, so nothing a handler raises unwinds into the platform's frames.
using TNotifyEvent = std::function<void()>;

class TComponent
{
public:
    explicit TComponent(TComponent* owner = nullptr);
    virtual ~TComponent();
    TComponent(const TComponent&) = delete;
    TComponent& operator=(const TComponent&) = delete;

    TComponent* Owner() const;
    // The designer's name ("Label1"); tests and assistive tools find controls by it.
    const std::string& Name() const;
    void SetName(std::string name);

    TComponent* FindComponent(std::string_view name) const;

protected:
    // Destroys the owned components, last created first. A window calls it before its own platform
    // window goes, so no control outlives the window it sits on.
    void DestroyComponents();
    // Runs an event inside the application's default handler; an empty event does nothing.
    static void Fire(const TNotifyEvent& event);
    virtual void NameChanged();

private:
    TComponent* m_owner;
    std::string m_name;
    std::vector<TComponent*> m_components;
};
