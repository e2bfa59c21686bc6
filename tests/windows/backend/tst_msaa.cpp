// SPDX-License-Identifier: MIT
// What a screen reader gets from the four windows through the system's accessibility interface (MSAA),
// asked the way one asks: AccessibleObjectFromWindow on a window, AccessibleChildren down the tree,
// events through a WinEvent hook. The windows are the program's own, made in this process over the fake
// clock and launcher, so the tree has fixed texts and a link's action can be counted; each accessible
// object leads back to its window and so to the control behind it.
#include "accessibletree.h"
#include "modalprobe.h"
#include "support.h"
#include "tbitbtn.h"
#include "tedit.h"
#include "tgauge.h"
#include "tlabel.h"
#include "tmaskedit.h"
#include "tradiobutton.h"
#include "win32peer.h"

#include <gtest/gtest.h>

#include <ole2.h>
#include <oleacc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// Bound by reference to the backend's own id, so the tests ask for the interface under the very id
// the backend uses, both in AccessibleObjectFromWindow and in each QueryInterface for an
// IAccessible.
const IID& iidAccessible = Win32::AccessibleIid;

// Owns one COM reference.
template<class Interface>
class Ref
{
public:
    Ref() = default;
    // Takes over the reference the caller already holds: there is no AddRef, so the destructor's
    // Release balances the caller's own and the caller must not release it as well.
    explicit Ref(Interface* pointer) : m_pointer(pointer)
    {
    }
    ~Ref()
    {
        if (m_pointer) {
            m_pointer->Release();
        }
    }
    // The source is emptied so that one reference is released once. Vectors of Ref depend on this
    // when they grow, as does the tree walk, which moves its entries out of the pending list.
    Ref(Ref&& other) noexcept : m_pointer(other.m_pointer)
    {
        other.m_pointer = nullptr;
    }
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    // Not provided, because assigning would first have to release the pointer already held. A Ref
    // gets its pointer when it is made or through out().
    Ref& operator=(Ref&&) = delete;
    Interface* operator->() const
    {
        return m_pointer;
    }
    Interface* get() const
    {
        return m_pointer;
    }
    // For a COM call's out parameter. The Ref must still be empty: the call writes straight over
    // the pointer, and a reference already held would not be released.
    Interface** out()
    {
        return &m_pointer;
    }
    explicit operator bool() const
    {
        return m_pointer != nullptr;
    }

private:
    Interface* m_pointer = nullptr;
};

// The id that means "the object itself" and not one of its simple children. It is a plain VT_I4
// holding nothing to free, so callers need no VariantClear.
VARIANT self()
{
    VARIANT id;
    VariantInit(&id);
    id.vt = VT_I4;
    id.lVal = CHILDID_SELF;
    return id;
}

// A text property; none is an empty text.
template<class Getter>
std::string textOf(const Getter& get)
{
    // The getter hands over ownership of the string, which is freed here once it has been copied.
    // A failure, and a success that leaves the pointer null, both give an empty text;
    // SysFreeString accepts null.
    BSTR text = nullptr;
    const HRESULT result = get(&text);
    std::string out = SUCCEEDED(result) && text ? Win32::Narrow(text) : std::string();
    SysFreeString(text);
    return out;
}

// A plain copy of what an object answered, holding no COM reference, so it can still be compared
// after the window has closed. The role starts at -1, which stands for a role that could not be
// read.
struct Node
{
    LONG role = -1;
    std::string name;
    std::string value;
    LONG state = 0;
    std::string action;
};

Node read(IAccessible* object)
{
    Node node;
    node.name = textOf([object](BSTR* text) { return object->get_accName(self(), text); });
    node.value = textOf([object](BSTR* text) { return object->get_accValue(self(), text); });
    node.action = textOf([object](BSTR* text) { return object->get_accDefaultAction(self(), text); });
    // Role and state come back in a VARIANT and are taken only as VT_I4. If the call fails or
    // answers in another type, the Node keeps its starting value: role -1, state 0.
    VARIANT number;
    VariantInit(&number);
    if (SUCCEEDED(object->get_accRole(self(), &number)) && number.vt == VT_I4) {
        node.role = number.lVal;
    }
    VariantInit(&number);
    if (SUCCEEDED(object->get_accState(self(), &number)) && number.vt == VT_I4) {
        node.state = number.lVal;
    }
    return node;
}

// Asks for the client area's object (OBJID_CLIENT), not the one for the whole window with its
// frame. A failure is recorded but does not stop the test, as gtest's ASSERT macros cannot be used
// in a function that returns a value; callers therefore check the Ref before using it.
Ref<IAccessible> clientObject(HWND hwnd)
{
    Ref<IAccessible> object;
    const HRESULT result
        = AccessibleObjectFromWindow(hwnd, OBJID_CLIENT, iidAccessible, reinterpret_cast<void**>(object.out()));
    EXPECT_EQ(result, S_OK) << "no accessible object for the window";
    return object;
}

// The accessible objects among a container's children.
std::vector<Ref<IAccessible>> children(IAccessible* container)
{
    std::vector<Ref<IAccessible>> found;
    LONG count = 0;
    // A leaf control ends here with no children. The early return also keeps a negative count from
    // being cast to a huge vector size.
    if (FAILED(container->get_accChildCount(&count)) || count <= 0) {
        return found;
    }
    std::vector<VARIANT> items(static_cast<std::size_t>(count));
    // AccessibleChildren reports how many entries it really filled, which may be fewer than asked
    // for, so the loop runs to this number and not to `count`.
    LONG obtained = 0;
    EXPECT_TRUE(SUCCEEDED(AccessibleChildren(container, 0, count, items.data(), &obtained)));
    for (LONG i = 0; i < obtained; ++i) {
        VARIANT& item = items[static_cast<std::size_t>(i)];
        if (item.vt == VT_DISPATCH && item.pdispVal) {
            // QueryInterface adds a reference of its own, which the Ref owns. The one inside the
            // VARIANT is separate and is given back by the VariantClear at the end of the pass.
            Ref<IAccessible> child;
            item.pdispVal->QueryInterface(iidAccessible, reinterpret_cast<void**>(child.out()));
            EXPECT_TRUE(child) << "child " << i << " is no IAccessible";
            found.push_back(std::move(child));
        } else {
            // In the four windows each control has a window and so a full object; a child given by
            // number alone would have no window to lead back to its control. The menu's items are
            // simple elements, and its test reads them without this function.
            ADD_FAILURE() << "child " << i << " is a simple element (" << item.vt << "), not an object";
        }
        VariantClear(&item);
    }
    return found;
}

// The step from an accessible object back to the program: the handle found here is what
// controlOf() turns into a control. It stays null, with a failure recorded, when the object has no
// window to name.
HWND windowOf(IAccessible* object)
{
    HWND hwnd = nullptr;
    EXPECT_EQ(WindowFromAccessibleObject(object, &hwnd), S_OK);
    return hwnd;
}

// The role MSAA must report for each of the class library's.
// clang-format off
constexpr std::pair<TAccessibleRole, LONG> MsaaRoles[] = {
    { TAccessibleRole::Window,       ROLE_SYSTEM_WINDOW },
    { TAccessibleRole::Grouping,     ROLE_SYSTEM_GROUPING },
    { TAccessibleRole::StaticText,   ROLE_SYSTEM_STATICTEXT },
    { TAccessibleRole::Link,         ROLE_SYSTEM_LINK },
    { TAccessibleRole::PushButton,   ROLE_SYSTEM_PUSHBUTTON },
    { TAccessibleRole::RadioButton,  ROLE_SYSTEM_RADIOBUTTON },
    { TAccessibleRole::EditableText, ROLE_SYSTEM_TEXT },
    { TAccessibleRole::ProgressBar,  ROLE_SYSTEM_PROGRESSBAR },
    { TAccessibleRole::Graphic,      ROLE_SYSTEM_GRAPHIC },
};
// clang-format on

LONG msaaRoleFor(TAccessibleRole role)
{
    for (const auto& [ours, msaa] : MsaaRoles) {
        if (ours == role) {
            return msaa;
        }
    }
    // The failure has to be recorded here: -1 is also the role of a Node whose role could not be
    // read, so comparing the two would pass.
    ADD_FAILURE() << "no MSAA role written down for role " << int(role);
    return -1;
}

// Keeps just the four states the table records and drops the other MSAA bits. STATE_SYSTEM_CHECKED
// | STATE_SYSTEM_FOCUSABLE, for example, becomes Checked alone, so a row need not list what the
// system adds.
unsigned tableState(LONG msaa)
{
    unsigned state = NoState;
    state |= (msaa & STATE_SYSTEM_CHECKED) ? Checked : 0;
    state |= (msaa & STATE_SYSTEM_READONLY) ? ReadOnly : 0;
    state |= (msaa & STATE_SYSTEM_INVISIBLE) ? Invisible : 0;
    state |= (msaa & STATE_SYSTEM_DEFAULT) ? DefaultButton : 0;
    return state;
}

// The four windows at the table's instant, shown, with the clock's lines written.
struct ShownWindows : Windows
{
    ShownWindows()
    {
        // The time is set before the tick, because the tick is what writes the clock's lines; the
        // other way round they would not show the table's instant.
        clock.set(AccessibleTreeInstant);
        form1->Timer1Timer();
        for (TForm* form : forms()) {
            EXPECT_TRUE(ShowActive(*form)) << form->Name();
        }
    }

    // Also the order in which the constructor shows the windows, so form4 comes last. A test that
    // needs another window in front calls ShowActive again.
    std::vector<TForm*> forms() const
    {
        return { form1.get(), form2.get(), form3.get(), form4.get() };
    }

    TForm* form(const std::string& name) const
    {
        for (TForm* candidate : forms()) {
            if (candidate->Name() == name) {
                return candidate;
            }
        }
        return nullptr;
    }

    // An empty name means the window itself, as in the table's rows for whole windows. `window`
    // must be the name of one of the four forms, because the owner is used without a check; a
    // component that is not a control gives null.
    TControl* control(const std::string& window, const std::string& name) const
    {
        TForm* owner = form(window);
        return name.empty() ? owner : dynamic_cast<TControl*>(owner->FindComponent(name));
    }
};

// Finds the control by comparing window handles, the form's first and then those of all its
// controls. Null means the handle belongs to nothing in this form, which the tree walk treats as a
// failure.
TControl* controlOf(const TForm& form, HWND hwnd)
{
    if (Win32Handle(&form) == hwnd) {
        return const_cast<TForm*>(&form);
    }
    for (TControl* control : AllControls(form)) {
        if (Win32Handle(control) == hwnd) {
            return control;
        }
    }
    return nullptr;
}

// Names a row in failure messages: window and control joined by a dot, or the window alone when
// the row's control is empty.
std::string rowName(const AccessibleRow& row)
{
    return std::string(row.window) + (*row.control ? std::string(".") + row.control : std::string());
}

TEST(Msaa, EveryWindowsTreeHoldsTheTablesControlsAndNothingElse)
{
    ShownWindows windows;
    for (TForm* form : windows.forms()) {
        // Walked from the window down; every object found is named by its control.
        std::map<const TControl*, Node> found;
        // A stack of objects still to visit, each with the control it was found under; the form's
        // own object starts it with no parent. An entry is moved out before its slot is popped,
        // since a Ref cannot be copied.
        std::vector<std::pair<Ref<IAccessible>, const TControl*>> pending;
        pending.emplace_back(clientObject(Win32Handle(form)), nullptr);
        while (!pending.empty()) {
            auto [object, parent] = std::move(pending.back());
            pending.pop_back();
            ASSERT_TRUE(object);
            const TControl* control = controlOf(*form, windowOf(object.get()));
            ASSERT_TRUE(control) << form->Name() << ": an object of no control of the window";
            // A member of a group stands under the group, whatever window holds it.
            const TControl* expected = control->AccessibleGroup() ? control->AccessibleGroup() : control->Parent();
            EXPECT_EQ(parent, control == form ? nullptr : expected) << control->Name() << " under its parent";
            // emplace() reports false when the control is there already, so an object reachable by
            // two paths, say under its group and again under the window, fails here.
            EXPECT_TRUE(found.emplace(control, read(object.get())).second) << control->Name() << " found twice";
            for (Ref<IAccessible>& child : children(object.get())) {
                pending.emplace_back(std::move(child), control);
            }
        }

        // The comparison runs both ways: each of this window's rows must have been found in the
        // walk, and afterwards each control found must have had a row. Either check alone would
        // miss a control too many or one too few.
        std::set<const TControl*> expected;
        for (const AccessibleRow& row : AccessibleTree) {
            if (form->Name() != row.window) {
                continue;
            }
            const TControl* control = windows.control(row.window, row.control);
            ASSERT_TRUE(control) << rowName(row);
            expected.insert(control);
            const auto node = found.find(control);
            ASSERT_NE(node, found.end()) << rowName(row) << " is not in the tree";
            EXPECT_EQ(node->second.role, msaaRoleFor(row.role)) << rowName(row);
            // A row without a name expects the control's own caption. A row without a value, just
            // below, expects an empty one.
            EXPECT_EQ(node->second.name, row.name ? std::string(row.name) : control->Caption()) << rowName(row);
            EXPECT_EQ(tableState(node->second.state), row.state) << rowName(row);
            EXPECT_EQ(node->second.value, row.value ? row.value : "") << rowName(row);
        }
        for (const auto& [control, node] : found) {
            EXPECT_TRUE(expected.count(control)) << form->Name() << ": " << control->Name() << " is not in the table";
        }
    }
}

TEST(Msaa, EachControlHasTheDefaultActionOfItsRole)
{
    ShownWindows windows;
    struct Case
    {
        TControl* control;
        const char* action; // empty: none
    };
    // Three controls with an action (a link, a button, a radio button) and three without (a label,
    // an edit field, the gauge).
    for (const Case& c : { Case { windows.form3->Label8, "Jump" }, Case { windows.form3->BitBtn1, "Press" },
                           Case { windows.form4->RadioButton3, "Check" }, Case { windows.form3->Label9, "" },
                           Case { windows.form4->Edit1, "" }, Case { windows.form1->Gauge1, "" } }) {
        const Ref<IAccessible> object = clientObject(Win32Handle(c.control));
        ASSERT_TRUE(object);
        EXPECT_EQ(read(object.get()).action, c.action) << c.control->Name();
        // Only the controls without an action are asked to perform it, and they must refuse. On
        // the others the call would really start something, as the next two tests show.
        if (!*c.action) {
            EXPECT_EQ(object->accDoDefaultAction(self()), DISP_E_MEMBERNOTFOUND) << c.control->Name();
        }
    }
}

TEST(Msaa, ALinksDefaultActionOpensItsAddressOnceAfterTheCallHasReturned)
{
    ShownWindows windows;
    const Ref<IAccessible> link = clientObject(Win32Handle(windows.form3->Label8));
    ASSERT_TRUE(link);
    ASSERT_EQ(link->accDoDefaultAction(self()), S_OK);
    // The launch may show an error box with a loop of its own; the caller must have its answer first.
    EXPECT_TRUE(windows.launcher.shellExRequests.empty()) << "opened inside the call";
    ASSERT_TRUE(PumpUntil([&] { return !windows.launcher.shellExRequests.empty(); }));
    // Delivers whatever is still queued, so that a second launch from the same request would show
    // up in the count of one below.
    Application->ProcessMessages();
    ASSERT_EQ(windows.launcher.shellExRequests.size(), 1u);
    EXPECT_EQ(windows.launcher.shellExRequests.front().file, TForm3::InternetTimeAddress);
    // The handles that came from launching must have been closed again, the same ones in the same
    // order.
    EXPECT_EQ(windows.launcher.closedHandles, windows.launcher.launchedHandles);
}

TEST(Msaa, ARadioButtonsDefaultActionChecksItAndTheStateFollows)
{
    ShownWindows windows;
    TForm4& bell = *windows.form4;
    const Ref<IAccessible> on = clientObject(Win32Handle(bell.RadioButton3));
    const Ref<IAccessible> off = clientObject(Win32Handle(bell.RadioButton4));
    ASSERT_TRUE(on && off);
    ASSERT_EQ(on->accDoDefaultAction(self()), S_OK);
    // The call only asks for the check; it takes effect when messages are pumped. The states are
    // then read through the objects fetched before the change, which shows that they answer live
    // and not from a copy.
    ASSERT_TRUE(PumpUntil([&] { return bell.RadioButton3->Checked(); }));
    EXPECT_TRUE(read(on.get()).state & STATE_SYSTEM_CHECKED);
    EXPECT_FALSE(read(off.get()).state & STATE_SYSTEM_CHECKED) << "the group keeps one checked";
}

// The events of one kind on client areas in this process, in order, as a screen reader's hook gets them.
class Events
{
public:
    // Out of context, the system delivers events to this thread while it handles messages, so the
    // list fills only during pumping: a test must use PumpUntil or ProcessMessages before it
    // counts. No lock is needed for the same reason. One Events may live at a time, as s_current
    // holds a single pointer.
    explicit Events(DWORD kind)
    {
        s_current = this;
        m_hook = SetWinEventHook(kind, kind, nullptr, &Events::event, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
        EXPECT_TRUE(m_hook);
    }
    // The hook goes first, so that no further event is delivered for an object on its way out.
    ~Events()
    {
        UnhookWinEvent(m_hook);
        s_current = nullptr;
    }
    Events(const Events&) = delete;
    Events& operator=(const Events&) = delete;

    // How many concern the window itself.
    int of(HWND hwnd) const
    {
        return static_cast<int>(std::count(m_windows.begin(), m_windows.end(), hwnd));
    }
    // The windows they concerned that lie in `root` (the window itself included), in order.
    std::vector<HWND> within(HWND root) const
    {
        std::vector<HWND> found;
        std::copy_if(m_windows.begin(), m_windows.end(), std::back_inserter(found),
                     [root](HWND hwnd) { return hwnd == root || IsChild(root, hwnd); });
        return found;
    }

private:
    static void CALLBACK event(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD, DWORD)
    {
        // Keeps only events about a client area as a whole. Those about other parts of a window,
        // such as its caret, or about a numbered child are left out.
        if (s_current && object == OBJID_CLIENT && child == CHILDID_SELF) {
            s_current->m_windows.push_back(hwnd);
        }
    }

    // The hook's callback has no parameter for user data, so this pointer is how it gets from the
    // static function to the object.
    static inline Events* s_current = nullptr;
    HWINEVENTHOOK m_hook = nullptr;
    std::vector<HWND> m_windows;
};

TEST(Msaa, TheClockLinesAnnounceTheirNewNamesOnATick)
{
    ShownWindows windows;
    TForm1& clock = *windows.form1;
    const HWND time = Win32Handle(clock.Label1);
    const HWND beat = Win32Handle(clock.Label2);
    const Ref<IAccessible> timeLine = clientObject(time);
    const Ref<IAccessible> dial = clientObject(Win32Handle(clock.Gauge1));
    ASSERT_TRUE(timeLine && dial);
    // Hooked after the windows are shown, so the name changes made while setting them up are not
    // counted.
    const Events changes(EVENT_OBJECT_NAMECHANGE);

    // One beat is 86.4 seconds: the time line changes, and with it the beat and the dial.
    windows.clock.advanceSeconds(87);
    clock.Timer1Timer();
    EXPECT_TRUE(PumpUntil([&] { return changes.of(time) == 1 && changes.of(beat) == 1; }))
        << changes.of(time) << " time, " << changes.of(beat) << " beat events";
    EXPECT_EQ(read(timeLine.get()).name, clock.Label1->Caption());
    EXPECT_EQ(read(dial.get()).name, "Internet Time @ 501");
    EXPECT_EQ(read(dial.get()).value, "501");

    // One second more, 88 in all, changes the time line again but leaves the beat at 501. The time
    // line's count therefore goes from 1 to 2 while the beat line's stays at 1.
    windows.clock.advanceSeconds(1);
    clock.Timer1Timer();
    EXPECT_TRUE(PumpUntil([&] { return changes.of(time) == 2; })) << "each new second is announced";
    EXPECT_EQ(changes.of(beat), 1) << "the beat line kept its text";
}

// A callback for EnumThreadWindows; `found` carries the address of an HWND. #32770 is the system's
// window class for dialogs, message boxes included. Returning FALSE stops at the first visible
// match; without one the HWND is left as it was, so callers start it at null.
BOOL CALLBACK findDialog(HWND hwnd, LPARAM found)
{
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 15);
    if (std::wstring(cls) == L"#32770" && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

TEST(Msaa, TheErrorBoxReadsItsCaptionMessageAndButton)
{
    // The box is the system's own: what a screen reader hears of it is what the system's objects say.
    HWND box = nullptr;
    // Copies filled in by the probe while the box is open; by the time they are checked, the box
    // and its objects are gone.
    Node window;
    std::vector<Node> parts;
    // The probe has to exist before ShowErrorBox, which does not return until the box is closed.
    // Its ticks run in the box's own message loop.
    const ModalProbe probe([&] {
        // Once the box has been found, later ticks do nothing, so it is read once and closed once
        // even if it takes a few ticks to go away.
        if (box) {
            return;
        }
        EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&box));
        if (!box) {
            return;
        }
        const Ref<IAccessible> client = clientObject(box);
        if (client) {
            window = read(client.get());
            for (const Ref<IAccessible>& child : children(client.get())) {
                // Through each child's window: the system's window objects need not answer themselves.
                if (const Ref<IAccessible> part = clientObject(windowOf(child.get()))) {
                    parts.push_back(read(part.get()));
                }
            }
        }
        // Presses OK. Posted after the reading, and also when no client object was found, since
        // otherwise the box would stay open and the test would hang.
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Backend::ShowErrorBox("Tavrin", "'abc' is not a valid integer value.");
    ASSERT_TRUE(box) << "no message box appeared";
    EXPECT_EQ(window.name, "Tavrin");
    // A set, because neither the order of the box's parts nor what else it holds matters: the
    // message and the button need only be among them.
    std::set<std::string> names;
    for (const Node& part : parts) {
        names.insert(part.name);
        std::printf("error box part: role %ld, name \"%s\"\n", part.role, part.name.c_str());
    }
    EXPECT_TRUE(names.count("'abc' is not a valid integer value.")) << "the message";
    EXPECT_TRUE(names.count("OK")) << "the button";
}

// While the error box is open the program's windows are disabled: a screen reader hears them unavailable
// and can press nothing behind the box, neither by a request made then nor by one made just before, whose
// message the box's own loop delivers.
TEST(Msaa, BehindTheErrorBoxNothingIsAvailableOrPressed)
{
    ShownWindows windows;
    TForm4& bell = *windows.form4;
    ASSERT_TRUE(ShowActive(bell));
    const Ref<IAccessible> ok = clientObject(Win32Handle(bell.BitBtn1));
    const Ref<IAccessible> dialog = clientObject(Win32Handle(&bell));
    const Ref<IAccessible> link = clientObject(Win32Handle(windows.form3->Label8));
    ASSERT_TRUE(ok && dialog && link);
    // Accepted, as the window is still enabled. The press itself waits in the message queue, and
    // the box's loop will be what delivers it.
    ASSERT_EQ(ok->accDoDefaultAction(self()), S_OK) << "asked for before the box opens";

    struct Seen
    {
        LONG state = 0;
        // Starts as S_OK, so an entry the probe did not fill would count as pressed and fail the
        // checks below.
        HRESULT pressed = S_OK;
    };
    std::map<std::string, Seen> seen;
    const ModalProbe probe([&] {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&box));
        // The first tick that sees the box takes all the samples; once `seen` has entries, later
        // ticks leave them alone.
        if (!box || !seen.empty()) {
            return;
        }
        for (const auto& [name, object] :
             { std::pair { "OK", ok.get() }, std::pair { "dialog", dialog.get() }, std::pair { "link", link.get() } }) {
            // The members of a braced list are evaluated from left to right, so the state is read
            // before the press is tried.
            seen[name] = { read(object).state, object->accDoDefaultAction(self()) };
        }
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    });
    Backend::ShowErrorBox("Tavrin", "'abc' is not a valid integer value.");
    ASSERT_FALSE(seen.empty()) << "no message box appeared";
    for (const auto& [name, what] : seen) {
        EXPECT_TRUE(what.state & STATE_SYSTEM_UNAVAILABLE) << name;
    }
    EXPECT_TRUE(FAILED(seen["OK"].pressed));
    EXPECT_TRUE(FAILED(seen["link"].pressed));
    // Gives any press still queued the chance to take effect before the next lines check that the
    // dialog is still open and nothing was launched.
    Application->ProcessMessages();
    EXPECT_TRUE(bell.Visible()) << "OK was pressed behind the box";
    EXPECT_TRUE(windows.launcher.shellExRequests.empty()) << "the link was followed behind the box";
    EXPECT_FALSE(read(ok.get()).state & STATE_SYSTEM_UNAVAILABLE) << "available again once the box is gone";
}

// A screen reader may keep an object after its window is gone (the program's end): every call then
// answers that the object is no longer connected, those the system's standard object would answer
// included, and nothing describes the window that may get the handle next.
TEST(Msaa, AnObjectThatOutlivesItsWindowIsNoLongerConnected)
{
    // Held by pointer so that the windows can be destroyed in the middle of the test while
    // `object` and `window` keep their references.
    auto windows = std::make_unique<ShownWindows>();
    const Ref<IAccessible> object = clientObject(Win32Handle(windows->form3->Label8));
    ASSERT_TRUE(object);
    // Fetched while the window still exists, to test later that this second interface is cut off
    // too. The accLocation call that follows shows the object working beforehand, so a later error
    // comes from the loss of the window.
    Ref<IOleWindow> window;
    ASSERT_EQ(object->QueryInterface(__uuidof(IOleWindow), reinterpret_cast<void**>(window.out())), S_OK);
    LONG left = 0, top = 0, width = 0, height = 0;
    ASSERT_EQ(object->accLocation(&left, &top, &width, &height, self()), S_OK) << "the standard object answers";
    windows.reset();

    IAccessible& a = *object.get();
    BSTR text = nullptr;
    VARIANT out;
    VariantInit(&out);
    IDispatch* dispatch = nullptr;
    LONG number = 0;
    UINT count = 0;
    ITypeInfo* info = nullptr;
    HWND hwnd = nullptr;
    const VARIANT id = self();
    const IID none {};
    struct Call
    {
        const char* name;
        std::function<HRESULT()> call;
    };
    // The calls share the out variables above by reference, so the loop below empties them after
    // each one. Some, such as GetIDsOfNames and Invoke, pass null arguments: the lost connection
    // has to be noticed before the arguments are looked at.
    const Call calls[] = {
        { "get_accParent", [&] { return a.get_accParent(&dispatch); } },
        { "get_accChildCount", [&] { return a.get_accChildCount(&number); } },
        { "get_accChild", [&] { return a.get_accChild(id, &dispatch); } },
        { "get_accName", [&] { return a.get_accName(id, &text); } },
        { "get_accValue", [&] { return a.get_accValue(id, &text); } },
        { "get_accDescription", [&] { return a.get_accDescription(id, &text); } },
        { "get_accRole", [&] { return a.get_accRole(id, &out); } },
        { "get_accState", [&] { return a.get_accState(id, &out); } },
        { "get_accHelp", [&] { return a.get_accHelp(id, &text); } },
        { "get_accHelpTopic", [&] { return a.get_accHelpTopic(&text, id, &number); } },
        { "get_accKeyboardShortcut", [&] { return a.get_accKeyboardShortcut(id, &text); } },
        { "get_accFocus", [&] { return a.get_accFocus(&out); } },
        { "get_accSelection", [&] { return a.get_accSelection(&out); } },
        { "get_accDefaultAction", [&] { return a.get_accDefaultAction(id, &text); } },
        { "accSelect", [&] { return a.accSelect(SELFLAG_TAKEFOCUS, id); } },
        { "accLocation", [&] { return a.accLocation(&left, &top, &width, &height, id); } },
        { "accNavigate", [&] { return a.accNavigate(NAVDIR_NEXT, id, &out); } },
        { "accHitTest", [&] { return a.accHitTest(left, top, &out); } },
        { "accDoDefaultAction", [&] { return a.accDoDefaultAction(id); } },
        { "put_accName", [&] { return a.put_accName(id, nullptr); } },
        { "put_accValue", [&] { return a.put_accValue(id, nullptr); } },
        { "GetTypeInfoCount", [&] { return a.GetTypeInfoCount(&count); } },
        { "GetTypeInfo", [&] { return a.GetTypeInfo(0, 0, &info); } },
        { "GetIDsOfNames", [&] { return a.GetIDsOfNames(none, nullptr, 0, 0, nullptr); } },
        { "Invoke", [&] { return a.Invoke(0, none, 0, DISPATCH_METHOD, nullptr, nullptr, nullptr, nullptr); } },
        { "IOleWindow::GetWindow", [&] { return window->GetWindow(&hwnd); } },
        { "IOleWindow::ContextSensitiveHelp", [&] { return window->ContextSensitiveHelp(FALSE); } },
    };
    for (const Call& c : calls) {
        EXPECT_EQ(c.call(), CO_E_OBJNOTCONNECTED) << c.name;
        // Frees whatever a call handed out in spite of its error, so that one wrong answer neither
        // leaks nor carries over into the next call.
        SysFreeString(text);
        text = nullptr;
        VariantClear(&out);
        if (dispatch) {
            dispatch->Release();
            dispatch = nullptr;
        }
    }
    EXPECT_EQ(hwnd, nullptr) << "a window that is gone";
}

// What a screen reader says on the way into a control: the names of the groups it passes, walking up from
// the control's object to the window's. The Bell dialog's fields and radio buttons lie over "Ring the
// Bell" as children of the window; they belong to it all the same, as "on" and "off" belong to "Bell".
TEST(Msaa, TheBellDialogsControlsLieInTheirGroups)
{
    ShownWindows windows;
    TForm4& bell = *windows.form4;
    const HWND dialog = Win32Handle(&bell);
    struct Case
    {
        TControl* control;
        const char* group; // empty: none
    };
    for (const Case& c :
         { Case { bell.RadioButton1, "Ring the Bell" }, Case { bell.MaskEdit1, "Ring the Bell" },
           Case { bell.RadioButton2, "Ring the Bell" }, Case { bell.MaskEdit2, "Ring the Bell" },
           Case { bell.RadioButton3, "Bell" }, Case { bell.RadioButton4, "Bell" }, Case { bell.Edit1, "" } }) {
        std::vector<Ref<IAccessible>> path;
        path.push_back(clientObject(Win32Handle(c.control)));
        std::string group;
        // Climbs until the dialog's own object is reached. The limit of six objects ends the test
        // even if the parents form a loop, and an empty Ref, left by a parent that is no
        // IAccessible, ends it as well.
        while (path.size() < 6 && path.back() && windowOf(path.back().get()) != dialog) {
            Ref<IDispatch> up;
            // S_FALSE, which counts as a success in COM, is how an object says it has no parent,
            // so the result is compared with S_OK itself.
            if (path.back()->get_accParent(up.out()) != S_OK || !up) {
                break;
            }
            Ref<IAccessible> parent;
            up->QueryInterface(iidAccessible, reinterpret_cast<void**>(parent.out()));
            path.push_back(std::move(parent));
            // The first grouping met is the innermost: RadioButton3 must give "Bell", not a group
            // further out. Edit1 reaches the dialog without meeting one, so its group stays empty
            // as the table of cases expects.
            if (path.back() && read(path.back().get()).role == ROLE_SYSTEM_GROUPING) {
                group = read(path.back().get()).name;
                break;
            }
        }
        EXPECT_EQ(group, c.group) << c.control->Name();
    }
}

// Works as findDialog() does, but looks for the window class of the program's own menu.
BOOL CALLBACK findMenu(HWND hwnd, LPARAM found)
{
    wchar_t cls[16] = {};
    GetClassNameW(hwnd, cls, 15);
    if (std::wstring(cls) == L"TavrinMenu" && IsWindowVisible(hwnd)) {
        *reinterpret_cast<HWND*>(found) = hwnd;
        return FALSE;
    }
    return TRUE;
}

// The menu to a screen reader: a popup of six items, the two modes with their checks, no separator where
// "Quit" starts its column, each item where it is drawn; an item's default action chooses it.
TEST(Msaa, TheMenuIsAPopupOfItsItemsWithTheirChecks)
{
    ShownWindows windows;
    TForm1& clock = *windows.form1;
    ASSERT_TRUE(ShowActive(clock));
    // Picks the mode before the menu opens; of the items read below, the check must then stand on
    // the second, "Digital & Analog", alone.
    clock.Mode21Click();
    struct Item
    {
        Node node;
        RECT place {};
    };
    Node popup;
    std::vector<Item> items;
    // Starts as a failure, so the check for S_OK cannot pass unless the probe really reached the
    // menu and made the call.
    HRESULT chosen = E_FAIL;
    const ModalProbe probe([&] {
        HWND menu = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), findMenu, reinterpret_cast<LPARAM>(&menu));
        // Waits for a visible menu, then reads it on one tick only: once there are items, later
        // ticks must neither add them again nor choose a second time.
        if (!menu || !items.empty()) {
            return;
        }
        const Ref<IAccessible> object = clientObject(menu);
        if (!object) {
            return;
        }
        popup = read(object.get());
        LONG count = 0;
        object->get_accChildCount(&count);
        std::vector<VARIANT> children(static_cast<std::size_t>(count));
        LONG obtained = 0;
        AccessibleChildren(object.get(), 0, count, children.data(), &obtained);
        for (LONG i = 0; i < obtained; ++i) {
            VARIANT& id = children[static_cast<std::size_t>(i)];
            ASSERT_EQ(id.vt, VT_I4) << "an item is a simple element of the popup";
            Item item;
            item.node.name = textOf([&](BSTR* text) { return object->get_accName(id, text); });
            VARIANT number;
            VariantInit(&number);
            object->get_accRole(id, &number);
            item.node.role = number.lVal;
            object->get_accState(id, &number);
            item.node.state = number.lVal;
            LONG left = 0, top = 0, width = 0, height = 0;
            object->accLocation(&left, &top, &width, &height, id);
            // accLocation gives a width and a height where RECT wants edges: left 100 and width 80
            // become right 180. The column checks below compare these edges.
            item.place = { left, top, left + width, top + height };
            items.push_back(item);
        }
        VARIANT about;
        VariantInit(&about);
        about.vt = VT_I4;
        // Child ids count from 1, since 0 is the popup itself, so 3 is the third item, names[2],
        // "About".
        about.lVal = 3;
        chosen = object->accDoDefaultAction(about);
    });
    const HWND main = Win32Handle(&clock);
    POINT corner { 10, 10 };
    // WM_CONTEXTMENU carries screen coordinates. The message is posted, not sent, so the menu
    // opens from within PumpUntil below, where the probe's timer can reach it.
    ClientToScreen(main, &corner);
    PostMessageW(main, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(main), MAKELPARAM(corner.x, corner.y));
    ASSERT_TRUE(PumpUntil([&] { return windows.form3->Visible(); })) << "the item's default action chose About";
    EXPECT_EQ(chosen, S_OK);
    EXPECT_EQ(popup.role, ROLE_SYSTEM_MENUPOPUP);
    const char* const names[] = { "Digital", "Digital & Analog", "About", "Time Option BMT", "Bell", "Quit" };
    // Has to stop the test on a mismatch: the loop indexes `names` by the items' count, and the
    // column checks after it use items 4 and 5 directly.
    ASSERT_EQ(items.size(), std::size(names));
    for (std::size_t i = 0; i < items.size(); ++i) {
        EXPECT_EQ(items[i].node.name, names[i]);
        EXPECT_EQ(items[i].node.role, ROLE_SYSTEM_MENUITEM) << names[i];
        EXPECT_EQ((items[i].node.state & STATE_SYSTEM_CHECKED) != 0, i == 1) << names[i];
        EXPECT_GT(items[i].place.bottom, items[i].place.top) << names[i];
    }
    // Items 4 and 5 are "Bell" and "Quit". Quit starts right of Bell's edge and level with the
    // first item, which makes it the top of a second column.
    EXPECT_GE(items[5].place.left, items[4].place.right) << "Quit stands right of the others";
    EXPECT_EQ(items[5].place.top, items[0].place.top) << "at the top of its column";
}

// Leaving an unfinished time by Tab or by a click into the next field is refused before the focus moves:
// a screen reader hears the error box, then the field once, never the field the user was heading for.
TEST(Msaa, AfterAFieldsErrorTheFocusGoesStraightBackToIt)
{
    // First by Tab, then by click, each with fresh windows, because the first pass leaves its
    // unfinished time and the focus behind.
    for (const bool byClick : { false, true }) {
        ShownWindows windows;
        TForm4& bell = *windows.form4;
        ASSERT_TRUE(ShowActive(bell));
        const HWND dialog = Win32Handle(&bell);
        const HWND field = Win32Handle(bell.MaskEdit1);
        const HWND next = Win32Handle(bell.MaskEdit2);
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() == field; }));
        for (const wchar_t digit : std::wstring(L"1234")) {
            PostMessageW(field, WM_CHAR, digit, 1);
        }
        // Four digits fill the hours and minutes and leave the seconds blank, which is the
        // unfinished time the field must refuse. Waiting for the text makes sure the digits have
        // arrived before the user tries to leave.
        ASSERT_TRUE(PumpUntil([&] { return bell.MaskEdit1->Text() == "12:34:  "; }));
        // Hooked only once the field has the focus, so that its first arrival there is not counted
        // as the return.
        const Events focus(EVENT_OBJECT_FOCUS);
        HWND box = nullptr;
        const ModalProbe probe([&] {
            if (!box) {
                EnumThreadWindows(GetCurrentThreadId(), findDialog, reinterpret_cast<LPARAM>(&box));
                if (box) {
                    PostMessageW(box, WM_COMMAND, IDOK, 0);
                }
            }
        });
        if (byClick) {
            PostMessageW(next, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
            PostMessageW(next, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
        } else {
            PostMessageW(field, WM_KEYDOWN, VK_TAB, 1);
        }
        // All three must hold: a box appeared, it is gone again, and the focus is in the field.
        // The focus alone would prove nothing, as it was there from the start.
        ASSERT_TRUE(PumpUntil([&] { return box && !IsWindow(box) && GetFocus() == field; }))
            << (byClick ? "click" : "Tab") << ": no error box came and went";
        // Lets focus events still under way arrive, since the next check wants the exact list: one
        // event for the field and none for the other. The box's own events are not in it, as the
        // box is not a child of the dialog.
        Application->ProcessMessages();
        EXPECT_EQ(focus.within(dialog), std::vector<HWND> { field }) << (byClick ? "click" : "Tab");
        EXPECT_EQ(bell.MaskEdit2->Text(), "@    ") << "the click typed nothing into the other field";
    }
}

// Closing a dialog gives the keyboard back to the clock, and a screen reader hears where it is.
TEST(Msaa, AfterADialogClosesTheClockIsActiveAndAnnounced)
{
    ShownWindows windows;
    const HWND main = Win32Handle(windows.form1.get());
    struct Case
    {
        TForm* dialog;
        bool escape; // else the title bar's close button
    };
    for (const Case& c : { Case { windows.form3.get(), true }, Case { windows.form2.get(), true },
                           Case { windows.form4.get(), false } }) {
        // The clock is made active just before the dialog, so it is the window to go back to when
        // the dialog closes.
        ASSERT_TRUE(ShowActive(*windows.form1));
        ASSERT_TRUE(ShowActive(*c.dialog));
        const HWND dialog = Win32Handle(c.dialog);
        // The Escape key is posted to whatever window has the focus, so the focus must have
        // settled in the dialog first. Hooking only afterwards also keeps the dialog's own focus
        // events out of the list.
        ASSERT_TRUE(PumpUntil([&] { return GetFocus() && (GetFocus() == dialog || IsChild(dialog, GetFocus())); }));
        const Events focus(EVENT_OBJECT_FOCUS);
        if (c.escape) {
            PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);
        } else {
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
        // Being active is not enough: a focus event must also have come from the clock's window or
        // one of its children, since that is what a screen reader hears.
        EXPECT_TRUE(PumpUntil([&] { return windows.form1->Active() && !focus.within(main).empty(); }))
            << c.dialog->Name() << ": active " << windows.form1->Active() << ", " << focus.within(main).size()
            << " focus events on the clock";
        EXPECT_FALSE(c.dialog->Visible()) << c.dialog->Name();
    }
}

} // namespace
