// SPDX-License-Identifier: MIT
#include "tlabel.h"

#include "backend.h"
#include "tform.h"

#include <algorithm>
#include <utility>

TLabel::TLabel(TWinControl* parent, const std::string& caption)
    : TControl(parent, parent ? parent->ParentForm() : nullptr)
{
    SetCaption(caption);
    AttachPeer(Backend::CreateLabelPeer(*this));
}

TLabel::~TLabel() = default;

void TLabel::SetAutoSize(bool autoSize)
{
    m_autoSize = autoSize;
    UpdateBounds();
}

bool TLabel::SizedToContent() const
{
    // An auto-sized label widens its own bounds to fit the text, so only one of fixed size has to
    // be measured against its designed box.
    return !m_autoSize;
}

const std::vector<std::string>& TLabel::SampleTexts() const
{
    return m_sampleTexts;
}

void TLabel::SetSampleTexts(std::vector<std::string> texts)
{
    // Only stored: the bounds stay as they are until something lays the label out again.
    m_sampleTexts = std::move(texts);
}

void TLabel::UpdateBounds()
{
    if (!Peer()) {
        return;
    }
    TRect bounds = ScaledBounds();
    if (m_autoSize) {
        const TSize content = ContentExtent();
        bounds.Right = bounds.Left + content.Width;
        // The width follows the text both ways, but the height never drops below the scaled
        // design: text 13 high in a box of 17 keeps 17.
        bounds.Bottom = bounds.Top + std::max(content.Height, Scale(BoundsRect()).Height());
    }
    Peer()->SetBounds(bounds);
}

void TLabel::CaptionChanged()
{
    // A label of fixed size keeps its box whatever the new caption is.
    if (m_autoSize) {
        UpdateBounds();
    }
}

void TLabel::SetFocusControl(TControl* control)
{
    SetLabelFor(control);
    // The cast relies on the constructor having attached a label peer. Null clears the link;
    // otherwise the control's peer is read now, so it must be attached already.
    static_cast<LabelPeer*>(Peer())->SetFocusControl(control ? control->Peer() : nullptr);
}

bool TLabel::IsLink() const
{
    return m_link;
}

void TLabel::SetLink(bool link)
{
    m_link = link;
    // The tab stop follows the link both ways: SetLink(false) also takes the label out of the Tab
    // order.
    SetTabStop(link);
    static_cast<LabelPeer*>(Peer())->SetLink(link);
}

TColor TLabel::ShownColor(bool highContrast) const
{
    if (!highContrast) {
        return FontColor();
    }
    if (m_link) {
        return clHotLight;
    }
    // A system colour is kept as it is; a fixed one gives way to the window text colour.
    return IsSystemColor(FontColor()) ? FontColor() : clWindowText;
}

TAccessibleInfo TLabel::AccessibleInfo() const
{
    TAccessibleInfo info = TControl::AccessibleInfo();
    info.Role = m_link ? TAccessibleRole::Link : TAccessibleRole::StaticText;
    // Text to read, not to change, as screen readers announce static text.
    info.ReadOnly = !m_link;
    info.Clickable = m_link;
    return info;
}

bool TLabel::KeyDown(const TKeyEvent& key)
{
    if (!m_link || !key.Plain() || (key.Key != TKey::Return && key.Key != TKey::Space)) {
        return false;
    }
    // Used either way: passed on, Enter would reach the window and click its default button. A held
    // key repeats; one opened page is enough.
    if (!key.AutoRepeat) {
        Click();
    }
    return true;
}
