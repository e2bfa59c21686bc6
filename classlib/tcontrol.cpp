// SPDX-License-Identifier: MIT
#include "tcontrol.h"

#include "backend.h"
#include "tform.h"
#include "tpopupmenu.h"

#include <algorithm>
#include <climits>
#include <cmath>

// Keeps a control's state in portable fields and passes it to a platform peer. A setter stores the
// value and, where there is a peer, hands it on; AttachPeer takes ownership of the peer and
// InitPeer sends it the state set so far. Bounds stay in design units and become logical pixels on
// their way out, by the form's factor. User actions come the other way, from the backend into
// methods such as Click and Enter, which end in Fire or a virtual hook. A parent lists its
// controls without owning them; the owner destroys them.
ControlPeer::~ControlPeer() = default;

void ControlPeer::ValueChanged(int /*value*/)
{
}

void ControlPeer::SetName(const std::string& /*name*/)
{
}

void ControlPeer::SetGroup(ControlPeer* /*group*/)
{
}

TControl::TControl(TWinControl* parent, TComponent* owner) : TComponent(owner), m_parent(parent)
{
    if (m_parent) {
        m_parent->m_controls.push_back(this);
    }
}

TControl::~TControl()
{
    SetLabelFor(nullptr);
    if (m_labelledBy) {
        m_labelledBy->m_labelFor = nullptr;
    }
    // The platform control goes first, while the parent's still exists.
    m_peer.reset();
    // The parent must still be alive here. A form destroys its components last created first, so a
    // child goes before the container it was built on.
    if (m_parent) {
        auto& siblings = m_parent->m_controls;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
}

void TControl::AttachPeer(std::unique_ptr<ControlPeer> peer)
{
    m_peer = std::move(peer);
    InitPeer();
}

void TControl::InitPeer()
{
    // A null peer is allowed: the fields keep the state and the setters skip the platform.
    if (!m_peer) {
        return;
    }
    UpdateBounds();
    m_peer->SetText(m_caption);
    m_peer->SetEnabled(m_enabled);
    m_peer->SetTabStop(TabStop());
    m_peer->SetVisible(m_visible);
}

ControlPeer* TControl::Peer() const
{
    return m_peer.get();
}

TWinControl* TControl::Parent() const
{
    return m_parent;
}

TForm* TControl::ParentForm() const
{
    // Climbs to the control that has no parent. The cast gives null when that one is not a form,
    // so callers have to check.
    const TControl* control = this;
    while (control->m_parent) {
        control = control->m_parent;
    }
    return dynamic_cast<TForm*>(const_cast<TControl*>(control));
}

int TControl::Left() const
{
    return m_bounds.Left;
}

int TControl::Top() const
{
    return m_bounds.Top;
}

int TControl::Width() const
{
    return m_bounds.Width();
}

int TControl::Height() const
{
    return m_bounds.Height();
}

TRect TControl::BoundsRect() const
{
    return m_bounds;
}

void TControl::SetBounds(int left, int top, int width, int height)
{
    // A negative width or height is stored as 0, so the right and bottom edges never lie before
    // the left and top ones.
    const TRect bounds = TRect::FromBounds(left, top, std::max(0, width), std::max(0, height));
    if (bounds == m_bounds) {
        return;
    }
    m_bounds = bounds;
    UpdateBounds();
}

TRect TControl::Scale(const TRect& design) const
{
    const TForm* form = ParentForm();
    const double factor = form ? form->ScaleFactor() : 1.0;
    if (factor == 1.0) {
        return design;
    }
    // Edges are scaled, not sizes, so controls that touch in the design still touch and never overlap.
    const auto edge = [factor](int value) { return static_cast<int>(std::lround(value * factor)); };
    // At factor 1.25 a control from 10 to 33 gets the edges 13 and 41, and a neighbour starting at
    // 33 also starts at 41. Scaling the width instead, 23 to 29, would end it at 42, one pixel
    // over the neighbour.
    return { edge(design.Left), edge(design.Top), edge(design.Right), edge(design.Bottom) };
}

TRect TControl::ScaledBounds() const
{
    return Scale(m_bounds);
}

void TControl::UpdateBounds()
{
    if (m_peer) {
        m_peer->SetBounds(ScaledBounds());
    }
}

bool TControl::Visible() const
{
    return m_visible;
}

void TControl::SetVisible(bool visible)
{
    if (visible == m_visible) {
        return;
    }
    m_visible = visible;
    if (m_peer) {
        m_peer->SetVisible(visible);
    }
}

void TControl::Show()
{
    SetVisible(true);
}

void TControl::Hide()
{
    SetVisible(false);
}

bool TControl::Showing() const
{
    // The climb includes the form, so nothing on a hidden window counts as showing.
    for (const TControl* control = this; control; control = control->m_parent) {
        if (!control->m_visible) {
            return false;
        }
    }
    return true;
}

bool TControl::OutsideClientArea() const
{
    const TForm* form = ParentForm();
    if (!form || form == this) {
        return false;
    }
    TRect place = ScaledBounds();
    // Bounds are relative to the parent, so each container's origin is added on the way up. The
    // form's own is left out, because the result is compared with its client area.
    for (const TControl* parent = m_parent; parent && parent != form; parent = parent->m_parent) {
        const TRect origin = parent->ScaledBounds();
        place = { place.Left + origin.Left, place.Top + origin.Top, place.Right + origin.Left,
                  place.Bottom + origin.Top };
    }
    const TSize client = form->ClientSizePixels();
    if (client.Width <= 0 || client.Height <= 0) {
        return false; // no window on the platform yet to speak of
    }
    // Merely touching an edge counts as outside: a control at 20 in a group box at 300 starts at
    // 320, which is already beyond a client area 320 wide.
    return place.Left >= client.Width || place.Top >= client.Height || place.Right <= 0 || place.Bottom <= 0;
}

bool TControl::Enabled() const
{
    return m_enabled;
}

void TControl::SetEnabled(bool enabled)
{
    if (enabled == m_enabled) {
        return;
    }
    m_enabled = enabled;
    if (m_peer) {
        m_peer->SetEnabled(enabled);
    }
}

const std::string& TControl::Caption() const
{
    return m_caption;
}

void TControl::SetCaption(const std::string& caption)
{
    if (caption == m_caption) {
        return;
    }
    m_caption = caption;
    if (m_peer) {
        m_peer->SetText(caption);
    }
    // Runs once the field and the peer both have the new text, so an override that measures the
    // content gets the new size. An unchanged caption never gets this far.
    CaptionChanged();
}

void TControl::CaptionChanged()
{
}

void TControl::NameChanged()
{
    // Designed names a control after its constructor has attached the peer, so the name travels
    // this way; InitPeer does not send it.
    if (m_peer) {
        m_peer->SetName(Name());
    }
}

const std::string& TControl::Hint() const
{
    return m_hint;
}

void TControl::SetHint(const std::string& hint)
{
    if (hint == m_hint) {
        return;
    }
    m_hint = hint;
    if (m_peer) {
        m_peer->SetHint(hint);
    }
}

TColor TControl::FontColor() const
{
    return m_fontColor;
}

void TControl::SetFontColor(TColor color)
{
    if (color == m_fontColor) {
        return;
    }
    m_fontColor = color;
    if (m_peer) {
        m_peer->SetFontColor(color);
    }
}

TCursor TControl::Cursor() const
{
    return m_cursor;
}

void TControl::SetCursor(TCursor cursor)
{
    if (cursor == m_cursor) {
        return;
    }
    m_cursor = cursor;
    if (m_peer) {
        m_peer->SetCursor(cursor);
    }
}

bool TControl::TabStop() const
{
    return m_tabStop;
}

void TControl::SetTabStop(bool tabStop)
{
    m_tabStop = tabStop;
    if (m_peer) {
        // Sends the virtual TabStop() rather than the argument, so a subclass that overrides it
        // decides what the platform hears.
        m_peer->SetTabStop(TabStop());
    }
}

int TControl::TabOrder() const
{
    return m_tabOrder;
}

void TControl::SetTabOrder(int order)
{
    // The peer is not told: TabList reads the order whenever the form works out its Tab chain.
    m_tabOrder = order;
}

bool TControl::Focused() const
{
    return m_peer && m_peer->Focused();
}

// One hidden or disabled ancestor is enough to refuse. Being a tab stop is a separate matter,
// which AccessibleInfo adds for Focusable.
bool TControl::CanFocus() const
{
    for (const TControl* control = this; control; control = control->m_parent) {
        if (!control->m_visible || !control->m_enabled) {
            return false;
        }
    }
    return true;
}

void TControl::SetFocus(TFocusReason reason)
{
    if (m_peer) {
        m_peer->SetFocus(reason);
    }
}

void TControl::SetAccessibleName(const std::string& name, const std::string& description)
{
    m_accessibleName = name;
    m_accessibleDescription = description;
    if (m_peer) {
        m_peer->SetAccessibleName(name, description);
    }
}

void TControl::SetAccessibleGroup(TControl* group)
{
    m_accessibleGroup = group;
    if (m_peer) {
        m_peer->SetGroup(group ? group->Peer() : nullptr);
    }
}

TControl* TControl::AccessibleGroup() const
{
    return m_accessibleGroup;
}

void TControl::SetLabelFor(TControl* target)
{
    // The old pair is undone first, which also makes naming the same target twice work: otherwise
    // the step below would find this label as the target's former one and clear the pointer just
    // set.
    if (m_labelFor) {
        m_labelFor->m_labelledBy = nullptr;
    }
    m_labelFor = target;
    if (target) {
        if (target->m_labelledBy) {
            // Takes the target over from another label: if A names X and B is now set to X, A ends
            // up naming nothing and X points to B.
            target->m_labelledBy->m_labelFor = nullptr;
        }
        target->m_labelledBy = this;
    }
}

TControl* TControl::LabelFor() const
{
    return m_labelFor;
}

TControl* TControl::LabelledBy() const
{
    return m_labelledBy;
}

TAccessibleInfo TControl::AccessibleInfo() const
{
    TAccessibleInfo info;
    // A name given for assistive technology wins, then the label that names the control, then what the
    // control shows.
    if (!m_accessibleName.empty()) {
        info.Name = m_accessibleName;
    } else if (m_labelledBy) {
        info.Name = m_labelledBy->Caption();
    } else {
        info.Name = m_caption;
    }
    info.Description = m_accessibleDescription;
    info.Invisible = !Showing() || OutsideClientArea();
    for (const TControl* control = this; control; control = control->m_parent) {
        // A disabled container makes everything in it unavailable, although the control's own flag
        // stays true.
        info.Unavailable = info.Unavailable || !control->m_enabled;
    }
    info.Focusable = TabStop() && CanFocus();
    info.Focused = Focused();
    info.Group = m_accessibleGroup;
    return info;
}

// Clickable comes from the virtual AccessibleInfo, so a kind of control opts in by setting it
// there, as TBitBtn does. A hidden or disabled control ignores the request.
void TControl::AccessibleAction()
{
    // Asked for by another program: nothing a click of the user's could not do.
    if (AccessibleInfo().Clickable && CanFocus()) {
        Click();
    }
}

TSize TControl::ContentExtent() const
{
    // Without a peer nothing can be measured; the form's scale calculation skips an empty extent.
    return m_peer ? m_peer->ContentExtent() : TSize {};
}

bool TControl::SizedToContent() const
{
    return false;
}

void TControl::Click()
{
    Fire(OnClick);
}

void TControl::MouseMove()
{
    Fire(OnMouseMove);
}

bool TControl::KeyDown(const TKeyEvent& /*key*/)
{
    return false;
}

void TControl::Enter(TFocusReason reason)
{
    // The platform reports the first focus of a window just shown like any return to the window; only
    // the window knows it was hidden before.
    if (TForm* form = ParentForm(); form && form->m_entering) {
        // Show sets the flag when the window was hidden, and the first arrival uses it up whatever
        // its reason. A click that comes first therefore stays Mouse, and a later return to the
        // window stays Window.
        form->m_entering = false;
        if (reason == TFocusReason::Window) {
            reason = TFocusReason::Shown;
        }
    }
    DoEnter(reason);
}

void TControl::DoEnter(TFocusReason /*reason*/)
{
}

// FormKeyDown asks this before Tab moves the focus; an override that returns false keeps the focus
// where it is.
bool TControl::DoExit(TFocusReason /*reason*/, TControl* /*next*/)
{
    return true;
}

void TControl::ContextPopup(TPoint screen)
{
    if (TForm* form = ParentForm()) {
        if (TPopupMenu* menu = form->PopupMenu()) {
            // The menu pointer and the point are captured by value, and running through Fire puts
            // the popup inside the default error handler like any event.
            Fire([menu, screen] { menu->Popup(screen); });
        }
    }
}

TWinControl::TWinControl(TWinControl* parent, TComponent* owner) : TControl(parent, owner)
{
}

TWinControl::~TWinControl() = default;

const std::vector<TControl*>& TWinControl::Controls() const
{
    return m_controls;
}

std::vector<TControl*> TWinControl::TabList() const
{
    // Sorts a copy, so m_controls keeps the creation order that breaks ties.
    std::vector<TControl*> list = m_controls;
    // Controls without an order of their own come after the others, in creation order.
    std::stable_sort(list.begin(), list.end(), [](const TControl* a, const TControl* b) {
        // Any negative order counts as the largest: orders 2, -1, 0, -1 for A, B, C, D give C, A,
        // B, D.
        const int left = a->TabOrder() < 0 ? INT_MAX : a->TabOrder();
        const int right = b->TabOrder() < 0 ? INT_MAX : b->TabOrder();
        return left < right;
    });
    return list;
}

void TWinControl::UpdateBounds()
{
    TControl::UpdateBounds();
    // Children keep their design bounds, but their pixels depend on the form's scale, so they are
    // sent again; a nested container passes the call further down.
    for (TControl* child : m_controls) {
        child->UpdateBounds();
    }
}

// The form becomes the owner even when the parent is a group box. With no parent there is no owner
// either, and whoever created the control must delete it.
TGraphicControl::TGraphicControl(TWinControl* parent) : TControl(parent, parent ? parent->ParentForm() : nullptr)
{
    // Paint has no implementation while this constructor runs, so the peer must not draw until the
    // subclass is built.
    AttachPeer(Backend::CreateGraphicPeer(*this));
}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Invalidate()
{
    if (Peer()) {
        Peer()->Invalidate();
    }
}
