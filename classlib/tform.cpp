// SPDX-License-Identifier: MIT
#include "tform.h"

#include "backend.h"
#include "tapplication.h"
#include "tpopupmenu.h"
#include "tradiobutton.h"

#include <algorithm>
#include <cmath>

namespace {

int scaled(int value, double factor)
{
    return static_cast<int>(std::lround(value * factor));
}

void forEachControl(const TWinControl& parent, const std::function<void(TControl&)>& visit)
{
    for (TControl* child : parent.Controls()) {
        visit(*child);
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) {
            forEachControl(*container, visit);
        }
    }
}

} // namespace

TForm::TForm(TComponent* owner) : TWinControl(nullptr, owner)
{
    // A window starts hidden; only Show or the event loop's start shows it.
    SetVisible(false);
    AttachPeer(Backend::CreateFormPeer(*this));
}

TForm::~TForm()
{
    // The controls go before the window they sit on.
    DestroyComponents();
}

void TForm::InitPeer()
{
    if (auto* peer = static_cast<FormPeer*>(Peer())) {
        peer->SetText(Caption());
        peer->SetVisible(false);
    }
}

TAccessibleInfo TForm::AccessibleInfo() const
{
    TAccessibleInfo info = TWinControl::AccessibleInfo();
    info.Role = TAccessibleRole::Window;
    return info;
}

void TForm::SetClientSize(int width, int height, bool fixed)
{
    m_clientSize = { width, height };
    m_outerSize = {};
    m_outerHeight = 0;
    m_maxClientHeight = 0;
    m_fixed = fixed;
    applyClientSize();
}

int TForm::ClientWidth() const
{
    return m_clientSize.Width;
}

int TForm::ClientHeight() const
{
    return m_clientSize.Height;
}

bool TForm::FixedSize() const
{
    return m_fixed;
}

void TForm::SetOuterSize(int width, int height, bool fixed)
{
    m_outerSize = { width, height };
    m_fixed = fixed;
    m_outerHeight = 0;
    m_maxClientHeight = 0;
    applyClientSize();
}

void TForm::SetOuterHeight(int height, int maxClientHeight)
{
    m_outerHeight = height;
    m_maxClientHeight = maxClientHeight;
    applyClientSize();
}

void TForm::SetDesignedFrame(TSize frame)
{
    m_designedFrame = frame;
    applyClientSize();
}

TSize TForm::clientSizeFor(double scale, const TRect& frame) const
{
    // A frame the platform shows is its own and is not scaled: only what the design gave grows with the
    // font. Where it shows none, the design's frame is part of the design and grows with it.
    const bool frameShown = frame != TRect {};
    const auto clientOf = [&](int outer, int platformFrame, int designedFrame) {
        return frameShown ? scaled(outer, scale) - platformFrame : scaled(outer - designedFrame, scale);
    };
    TSize client { scaled(m_clientSize.Width, scale), scaled(m_clientSize.Height, scale) };
    if (m_outerSize.Width > 0) {
        client = { clientOf(m_outerSize.Width, frame.Left + frame.Right, m_designedFrame.Width),
                   clientOf(m_outerSize.Height, frame.Top + frame.Bottom, m_designedFrame.Height) };
    }
    if (m_outerHeight > 0) {
        client.Height = clientOf(m_outerHeight, frame.Top + frame.Bottom, m_designedFrame.Height);
        // A platform frame thinner than the design's, or one that does not grow with the layout as the
        // design's frame would, leaves more client area than the design had.
        if (m_maxClientHeight > 0) {
            client.Height = std::min(client.Height, scaled(m_maxClientHeight, scale));
        }
    }
    return { std::max(1, client.Width), std::max(1, client.Height) };
}

void TForm::applyClientSize()
{
    auto* peer = static_cast<FormPeer*>(Peer());
    if (!peer) {
        return;
    }
    const TRect frame = peer->FrameMargins();
    const TSize client = clientSizeFor(m_scale, frame);
    m_appliedFrame = frame;
    // The designed size is the least a resizable window shows: smaller, its controls would be cut off.
    peer->SetClientSize(client, client, m_fixed);
    // A window that grew may reach past the edge of the screen.
    if (Visible()) {
        keepInsideWorkArea();
    }
}

TSize TForm::LaidOutClientSize() const
{
    const auto* peer = static_cast<const FormPeer*>(Peer());
    return peer ? clientSizeFor(measuredScale(), peer->FrameMargins()) : TSize {};
}

void TForm::keepInsideWorkArea()
{
    auto* peer = static_cast<FormPeer*>(Peer());
    if (!peer) {
        return;
    }
    const TRect area = peer->WorkArea();
    // At a fractional scale logical pixels are rounded from the device's, and a move can land a device
    // pixel short of the edge: measured again, the rest is made up.
    for (int pass = 0; pass < 3; ++pass) {
        const TRect outer = peer->OuterRect();
        const TPoint place = PlaceInside(outer, area);
        if (place == TPoint { outer.Left, outer.Top }) {
            return;
        }
        peer->MoveTo(place);
    }
}

TPoint PlaceInside(const TRect& outer, const TRect& area)
{
    if (area.Width() <= 0 || area.Height() <= 0) {
        return { outer.Left, outer.Top }; // no screen to speak of
    }
    // Back from the far edge first, then from the near one, so a window larger than the area keeps its
    // start inside.
    const auto axis = [](int start, int size, int areaStart, int areaEnd) {
        return std::max(areaStart, std::min(start, areaEnd - size));
    };
    return { axis(outer.Left, outer.Width(), area.Left, area.Right),
             axis(outer.Top, outer.Height(), area.Top, area.Bottom) };
}

TRect TForm::OuterRect() const
{
    const auto* peer = static_cast<const FormPeer*>(Peer());
    return peer ? peer->OuterRect() : TRect {};
}

TRect TForm::WorkArea() const
{
    const auto* peer = static_cast<const FormPeer*>(Peer());
    return peer ? peer->WorkArea() : TRect {};
}

TSize TForm::ClientSizePixels() const
{
    const auto* peer = static_cast<const FormPeer*>(Peer());
    if (!peer) {
        return {};
    }
    const TRect outer = peer->OuterRect();
    const TRect frame = peer->FrameMargins();
    return { outer.Width() - frame.Left - frame.Right, outer.Height() - frame.Top - frame.Bottom };
}

void TForm::SetPosition(Position position)
{
    m_position = position;
}

void TForm::SetDesignedPlace(int left, int top)
{
    m_designedPlace = { left, top };
    if (auto* peer = static_cast<FormPeer*>(Peer())) {
        peer->MoveTo(m_designedPlace);
        // A hidden window is checked when it is shown, at the size it then has.
        if (Visible()) {
            keepInsideWorkArea();
        }
    }
}

void TForm::SetDefaultButton(TControl* button)
{
    if (auto* old = dynamic_cast<ButtonPeer*>(m_defaultButton ? m_defaultButton->Peer() : nullptr)) {
        old->SetDefault(false);
    }
    m_defaultButton = button;
    if (auto* peer = dynamic_cast<ButtonPeer*>(button ? button->Peer() : nullptr)) {
        peer->SetDefault(true);
    }
}

TControl* TForm::DefaultButton() const
{
    return m_defaultButton;
}

void TForm::SetActiveControl(TControl* control)
{
    if (control) {
        // Before the first showing this only tells the platform where the focus starts.
        control->SetFocus(TFocusReason::Window);
    }
}

void TForm::SetPopupMenu(TPopupMenu* menu)
{
    m_popupMenu = menu;
}

TPopupMenu* TForm::PopupMenu() const
{
    return m_popupMenu;
}

void TForm::Show()
{
    auto* peer = static_cast<FormPeer*>(Peer());
    if (!peer) {
        return;
    }
    if (!m_scaled) {
        ScaleToContent();
    }
    if (!m_shownBefore && m_position == Position::ScreenCenter) {
        // Placed before it is first mapped: a window manager places a window where it asks to be at its
        // mapping, and a move that follows can race that placement. Where the frame is known only later,
        // the window sits lower by half its title bar.
        applyClientSize();
        const TRect area = peer->WorkArea();
        const TRect outer = peer->OuterRect();
        // Never above or left of the work area: the title bar stays within reach.
        peer->MoveTo({ std::max(area.Left, area.Left + (area.Width() - outer.Width()) / 2),
                       std::max(area.Top, area.Top + (area.Height() - outer.Height()) / 2) });
    }
    // Its place from before (the designed one, or where the user left it) may lie off the screens there are
    // now, or the window may have grown since.
    keepInsideWorkArea();
    m_shownBefore = true;
    m_entering = !Visible();
    SetVisible(true);
    peer->ShowActivate();
    // The frame is known once the window is up; a size given with the frame is right only now. Only
    // then: a size the user gave the window stays.
    FrameChanged();
}

void TForm::SetCloseByEscape(bool closes)
{
    m_closeByEscape = closes;
}

void TForm::Close()
{
    m_entering = false;
    Hide();
    if (Application && Application->MainForm() == this) {
        Application->Terminate();
    }
}

bool TForm::Active() const
{
    const auto* peer = static_cast<const FormPeer*>(Peer());
    return peer && peer->Active();
}

void TForm::TitleBarClose()
{
    Close();
}

void TForm::FrameChanged()
{
    const auto* peer = static_cast<const FormPeer*>(Peer());
    if (!peer || peer->FrameMargins() == m_appliedFrame) {
        return;
    }
    if (m_outerSize.Width > 0 || m_outerHeight > 0) {
        applyClientSize();
        return;
    }
    // The client size does not depend on the frame, but the frame adds to the window's outer size.
    m_appliedFrame = peer->FrameMargins();
    if (Visible()) {
        keepInsideWorkArea();
    }
}

void TForm::WorkAreaChanged()
{
    if (Visible()) {
        keepInsideWorkArea();
    }
}

double TForm::ScaleFactor() const
{
    return m_scale;
}

void TForm::ScaleToContent()
{
    m_scaled = true;
    m_scale = measuredScale();
    UpdateBounds();
}

double TForm::measuredScale() const
{
    struct Need
    {
        int start; // design edge
        int size; // design size
        int content; // logical pixels needed
    };
    std::vector<Need> needs;
    double factor = 1.0;
    forEachControl(*this, [&](TControl& control) {
        if (!control.SizedToContent()) {
            return;
        }
        const TSize content = control.ContentExtent();
        const TRect design = control.BoundsRect();
        for (const Need need : { Need { design.Left, design.Width(), content.Width },
                                 Need { design.Top, design.Height(), content.Height } }) {
            if (need.size > 0 && need.content > 0) {
                needs.push_back(need);
                factor = std::max(factor, static_cast<double>(need.content) / need.size);
            }
        }
    });
    // Edges are rounded one by one, so a box can come out a pixel short of factor x size: grow the factor
    // by the smallest step that gives every box its pixels.
    for (int round = 0; round < 8; ++round) {
        double wanted = factor;
        for (const Need& need : needs) {
            const int pixels = scaled(need.start + need.size, factor) - scaled(need.start, factor);
            if (pixels < need.content) {
                wanted = std::max(wanted, (need.content + 0.5) / need.size);
            }
        }
        if (wanted == factor) {
            break;
        }
        factor = wanted;
    }
    return factor;
}

void TForm::UpdateBounds()
{
    applyClientSize();
    for (TControl* child : Controls()) {
        child->UpdateBounds();
    }
}

void TForm::collectTabStops(const TWinControl& parent, std::vector<TControl*>& chain) const
{
    // Whether the window itself is shown does not matter: the order is the same before and after.
    for (TControl* control : parent.TabList()) {
        if (!control->Visible() || !control->Enabled()) {
            continue;
        }
        if (const auto* container = dynamic_cast<const TWinControl*>(control)) {
            collectTabStops(*container, chain);
        } else if (control->TabStop()) {
            chain.push_back(control);
        }
    }
}

std::vector<TControl*> TForm::TabChain() const
{
    std::vector<TControl*> chain;
    collectTabStops(*this, chain);
    return chain;
}

TControl* TForm::FindNextControl(TControl* from, bool forward) const
{
    const std::vector<TControl*> chain = TabChain();
    if (chain.empty()) {
        return nullptr;
    }
    const auto at = std::find(chain.begin(), chain.end(), from);
    if (at == chain.end()) {
        return forward ? chain.front() : chain.back();
    }
    const auto index = static_cast<std::size_t>(at - chain.begin());
    const std::size_t count = chain.size();
    return chain[forward ? (index + 1) % count : (index + count - 1) % count];
}

bool TForm::KeyDownAt(TControl& target, const TKeyEvent& key)
{
    TForm* form = target.ParentForm();
    if (!form || key.Key == TKey::Other) {
        return false;
    }
    TControl* focused = &target == form ? nullptr : &target;
    bool used = false;
    Guarded([&] { used = form->FormKeyDown(focused, key); });
    return used;
}

bool TForm::FormKeyDown(TControl* focused, const TKeyEvent& key)
{
    if (focused && focused != this && focused->KeyDown(key)) {
        return true;
    }
    if (key.Key == TKey::Tab && !key.Ctrl && !key.Alt) {
        if (TControl* next = FindNextControl(focused, !key.Shift)) {
            const TFocusReason reason = key.Shift ? TFocusReason::Backtab : TFocusReason::Tab;
            // Asked before the focus moves: a field that refuses to be left keeps it, and no one (a screen
            // reader least) hears of a focus the next control never really had.
            if (focused && focused != next && !focused->DoExit(reason, next)) {
                return true;
            }
            next->SetFocus(reason);
        }
        return true;
    }
    if (key.Key == TKey::Return && key.Plain() && m_defaultButton && m_defaultButton->Showing()
        && m_defaultButton->Enabled()) {
        m_defaultButton->Click();
        return true;
    }
    if (key.Key == TKey::Escape && key.Plain() && m_closeByEscape) {
        TitleBarClose();
        return true;
    }
    return false;
}
