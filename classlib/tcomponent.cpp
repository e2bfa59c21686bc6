// SPDX-License-Identifier: MIT
#include "tcomponent.h"

#include "tapplication.h"

#include <algorithm>

// Keeps a tree of named objects: the constructor enters an object in its owner's list, and the
// destructor first destroys what the object owns and then leaves that list.
TComponent::TComponent(TComponent* owner) : m_owner(owner)
{
    if (m_owner) {
        m_owner->m_components.push_back(this);
    }
}

TComponent::~TComponent()
{
    DestroyComponents();
    if (m_owner) {
        auto& siblings = m_owner->m_components;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TComponent::DestroyComponents()
{
    // Each destructor takes itself off the list.
    while (!m_components.empty()) {
        // Looked up afresh on each pass, since the destructor changes the vector.
        delete m_components.back();
    }
}

TComponent* TComponent::Owner() const
{
    return m_owner;
}

const std::string& TComponent::Name() const
{
    return m_name;
}

void TComponent::SetName(std::string name)
{
    m_name = std::move(name);
    NameChanged();
}

void TComponent::NameChanged()
{
}

TComponent* TComponent::FindComponent(std::string_view name) const
{
    for (TComponent* component : m_components) {
        // Compares direct components, not theirs in turn; of duplicates the earliest created wins.
        if (component->m_name == name) {
            return component;
        }
    }
    return nullptr;
}

void TComponent::Fire(const TNotifyEvent& event)
{
    if (!event) {
        return;
    }
    Guarded(event);
}
