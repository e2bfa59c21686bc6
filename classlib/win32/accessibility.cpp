// SPDX-License-Identifier: MIT
// What assistive technology sees of our windows on Win32: every window of ours, of our own classes and
// subclassed system controls alike, answers WM_GETOBJECT for its client area with an IAccessible that
// reads the control's accessible description afresh on every question. The system's own proxies know
// nothing of our classes (Wine's know no class at all), so roles, values and states come from here;
// what the control doesn't describe (places, hit tests, navigation, the parent) is left to the standard
// object the system makes for the window.
// The accessibility libraries are loaded on the first request, so a clock nobody inspects never maps them.
#include "tcontrol.h"
#include "tform.h"
#include "win32peer.h"

#include <ole2.h>
#include <oleacc.h>

#include <new>
#include <string>
#include <unordered_map>
#include <vector>

namespace Win32 {

// Written out here: the value MinGW-w64's import libraries supply makes oleacc answer E_NOINTERFACE.
const IID AccessibleIid = { 0x618736E0, 0x3C3D, 0x11CF, { 0x81, 0x0C, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71 } };

} // namespace Win32

namespace {

struct OleAccessibility
{
    decltype(&LresultFromObject) lresultFromObject = nullptr;
    decltype(&CreateStdAccessibleObject) createStandard = nullptr;
    decltype(&SysAllocStringLen) allocString = nullptr;
};

template<class Function>
void resolve(Function& function, HMODULE module, const char* name)
{
    function = module ? reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// Null where the system has no accessibility libraries; then the window answers as any other.
const OleAccessibility* oleAccessibility()
{
    static const OleAccessibility* const loaded = []() -> const OleAccessibility* {
        static OleAccessibility ole;
        const HMODULE oleacc = Win32::LoadSystemLibrary(L"oleacc.dll");
        const HMODULE oleaut = Win32::LoadSystemLibrary(L"oleaut32.dll");
        resolve(ole.lresultFromObject, oleacc, "LresultFromObject");
        resolve(ole.createStandard, oleacc, "CreateStdAccessibleObject");
        resolve(ole.allocString, oleaut, "SysAllocStringLen");
        if (!ole.lresultFromObject || !ole.createStandard || !ole.allocString) {
            return nullptr;
        }
        // The reference handed out is a marshalled one, which wants COM on this thread. Initialized once
        // and kept for the rest of the run: the requests keep coming on this thread while the program runs.
        decltype(&CoInitializeEx) initialize = nullptr;
        resolve(initialize, Win32::LoadSystemLibrary(L"ole32.dll"), "CoInitializeEx");
        if (initialize) {
            initialize(nullptr, COINIT_APARTMENTTHREADED);
        }
        return &ole;
    }();
    return loaded;
}

struct MsaaRole
{
    LONG role;
    // What a screen reader offers as the control's default action, where it has one.
    const wchar_t* action;
};

// The one place the class library's roles become the platform's.
MsaaRole msaaRole(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Window:
        return { ROLE_SYSTEM_WINDOW, nullptr };
    case TAccessibleRole::Grouping:
        return { ROLE_SYSTEM_GROUPING, nullptr };
    case TAccessibleRole::StaticText:
        return { ROLE_SYSTEM_STATICTEXT, nullptr };
    case TAccessibleRole::Link:
        return { ROLE_SYSTEM_LINK, L"Jump" };
    case TAccessibleRole::PushButton:
        return { ROLE_SYSTEM_PUSHBUTTON, L"Press" };
    case TAccessibleRole::RadioButton:
        return { ROLE_SYSTEM_RADIOBUTTON, L"Check" };
    case TAccessibleRole::EditableText:
        return { ROLE_SYSTEM_TEXT, nullptr };
    case TAccessibleRole::ProgressBar:
        return { ROLE_SYSTEM_PROGRESSBAR, nullptr };
    case TAccessibleRole::Graphic:
        return { ROLE_SYSTEM_GRAPHIC, nullptr };
    }
    return { ROLE_SYSTEM_CLIENT, nullptr };
}

LONG msaaState(const TAccessibleInfo& info)
{
    LONG state = 0;
    const auto set = [&state](bool on, LONG flag) {
        if (on) {
            state |= flag;
        }
    };
    set(info.Invisible, STATE_SYSTEM_INVISIBLE);
    set(info.Unavailable, STATE_SYSTEM_UNAVAILABLE);
    set(info.Focusable, STATE_SYSTEM_FOCUSABLE);
    set(info.Focused, STATE_SYSTEM_FOCUSED);
    set(info.Checked, STATE_SYSTEM_CHECKED);
    set(info.ReadOnly, STATE_SYSTEM_READONLY);
    set(info.IsDefault, STATE_SYSTEM_DEFAULT);
    set(info.Role == TAccessibleRole::Link, STATE_SYSTEM_LINKED);
    return state;
}

bool isSelf(const VARIANT& child)
{
    return child.vt == VT_I4 && child.lVal == CHILDID_SELF;
}

// The caller's frames are the system's: no exception may unwind into them.
template<class Body>
HRESULT safely(const Body& body) noexcept
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return E_OUTOFMEMORY;
    } catch (...) {
        return E_FAIL;
    }
}

// The windows of the controls below `parent`, at any depth, that are members of `group` elsewhere.
void collectMembers(const TWinControl& parent, const TControl& group, std::vector<Win32Window*>& windows)
{
    for (const TControl* child : parent.Controls()) {
        if (child->AccessibleGroup() == &group && child->Parent() != &group) {
            if (Win32Window* window = Win32Window::FromHandle(Win32Handle(child))) {
                windows.push_back(window);
            }
        }
        if (const auto* container = dynamic_cast<const TWinControl*>(child)) {
            collectMembers(*container, group, windows);
        }
    }
}

// The windows of a control's children to assistive technology: its own controls in the order it holds
// them, less those that belong to a group elsewhere, then the controls of its window that belong to it
// as their group.
std::vector<Win32Window*> childWindows(const TControl& control)
{
    std::vector<Win32Window*> windows;
    if (const auto* container = dynamic_cast<const TWinControl*>(&control)) {
        for (const TControl* child : container->Controls()) {
            if (!child->AccessibleGroup() || child->AccessibleGroup() == &control) {
                if (Win32Window* window = Win32Window::FromHandle(Win32Handle(child))) {
                    windows.push_back(window);
                }
            }
        }
    }
    if (const TForm* form = control.ParentForm(); form && form != &control) {
        collectMembers(*form, control, windows);
    }
    return windows;
}

// Whether the window or one it sits on, up to its form, is disabled. The error box disables the program's
// windows without the class library knowing, so this is asked of the windows themselves.
bool disabledOnScreen(HWND hwnd)
{
    const HWND form = GetAncestor(hwnd, GA_ROOT);
    for (HWND window = hwnd; window; window = GetAncestor(window, GA_PARENT)) {
        if (!IsWindowEnabled(window)) {
            return true;
        }
        if (window == form) {
            break;
        }
    }
    return false;
}

// What every call answers once the object's window is gone.
constexpr HRESULT Gone = CO_E_OBJNOTCONNECTED;

void clear(VARIANT* out)
{
    if (out) {
        out->vt = VT_EMPTY;
    }
}

// What every object handed out shares: its references, the dispatch interface that offers nothing by name,
// the way back to its window, and the system's standard object for the window, asked what the description
// leaves out (places, hit tests, navigation, the parent). Once `connected` is false, every call answers
// that the object is no longer connected: the handle may name another window by then.
// COM interfaces have no virtual destructor by design: an object is only ever deleted by its own Release.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wnon-virtual-dtor"
class ObjectBase : public IAccessible, public IOleWindow
{
public:
    ObjectBase(HWND hwnd, const OleAccessibility& ole) : m_hwnd(hwnd), m_ole(ole)
    {
    }
    ObjectBase(const ObjectBase&) = delete;
    ObjectBase& operator=(const ObjectBase&) = delete;

    // IUnknown: works on after the window is gone, so the client can let go of the object.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        if (IsEqualIID(iid, Win32::AccessibleIid) || IsEqualIID(iid, __uuidof(IDispatch))
            || IsEqualIID(iid, __uuidof(IUnknown))) {
            *object = static_cast<IAccessible*>(this);
        } else if (IsEqualIID(iid, __uuidof(IOleWindow))) {
            *object = static_cast<IOleWindow*>(this);
        } else {
            *object = nullptr;
            return E_NOINTERFACE;
        }
        AddRef();
        return S_OK;
    }
    ULONG STDMETHODCALLTYPE AddRef() override
    {
        return static_cast<ULONG>(InterlockedIncrement(&m_references));
    }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const LONG left = InterlockedDecrement(&m_references);
        if (left == 0) {
            delete this;
        }
        return static_cast<ULONG>(left);
    }

    // IDispatch: the interface is reached by its own methods; scripting by name is not offered.
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override
    {
        if (!count) {
            return E_POINTER;
        }
        *count = 0;
        return connected() ? S_OK : Gone;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT /*index*/, LCID /*locale*/, ITypeInfo** info) override
    {
        if (info) {
            *info = nullptr;
        }
        return connected() ? E_NOTIMPL : Gone;
    }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID /*iid*/, LPOLESTR* /*names*/, UINT /*count*/, LCID /*locale*/,
                                            DISPID* /*ids*/) override
    {
        return connected() ? E_NOTIMPL : Gone;
    }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID /*id*/, REFIID /*iid*/, LCID /*locale*/, WORD /*flags*/,
                                     DISPPARAMS* /*parameters*/, VARIANT* /*result*/, EXCEPINFO* /*exception*/,
                                     UINT* /*argumentError*/) override
    {
        return connected() ? E_NOTIMPL : Gone;
    }

    HRESULT STDMETHODCALLTYPE put_accName(VARIANT /*child*/, BSTR /*name*/) override
    {
        return connected() ? DISP_E_MEMBERNOTFOUND : Gone;
    }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT /*child*/, BSTR /*value*/) override
    {
        return connected() ? DISP_E_MEMBERNOTFOUND : Gone;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        if (parent) {
            *parent = nullptr;
        }
        return passOn([&](IAccessible& standard) { return standard.get_accParent(parent); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR* file, VARIANT child, LONG* topic) override
    {
        if (file) {
            *file = nullptr;
        }
        return passOn([&](IAccessible& standard) { return standard.get_accHelpTopic(file, child, topic); });
    }

    // IOleWindow: how a client gets from the object back to the window.
    HRESULT STDMETHODCALLTYPE GetWindow(HWND* hwnd) override
    {
        if (!hwnd) {
            return E_POINTER;
        }
        *hwnd = connected() ? m_hwnd : nullptr;
        return *hwnd ? S_OK : Gone;
    }
    HRESULT STDMETHODCALLTYPE ContextSensitiveHelp(BOOL /*enter*/) override
    {
        return connected() ? E_NOTIMPL : Gone;
    }

protected:
    virtual ~ObjectBase()
    {
        if (m_standard) {
            m_standard->Release();
        }
    }

    virtual bool connected() const = 0;

    // A question for the standard object, asked only while the window lives: once it is gone, the handle
    // may name another window, which the standard object would describe.
    template<class Ask>
    HRESULT passOn(const Ask& ask)
    {
        if (!connected()) {
            return Gone;
        }
        if (!m_standard) {
            m_ole.createStandard(m_hwnd, OBJID_CLIENT, Win32::AccessibleIid, reinterpret_cast<void**>(&m_standard));
        }
        return m_standard ? ask(*m_standard) : E_NOTIMPL;
    }

    // A text answer; none is S_FALSE with no string, as the system's own objects answer.
    HRESULT textAnswer(const std::string& text, BSTR* out) const
    {
        return wideAnswer(Win32::Wide(text), out);
    }
    HRESULT wideAnswer(const std::wstring& wide, BSTR* out) const
    {
        if (wide.empty()) {
            return S_FALSE;
        }
        *out = m_ole.allocString(wide.data(), static_cast<UINT>(wide.size()));
        return *out ? S_OK : E_OUTOFMEMORY;
    }

    HWND m_hwnd;
    const OleAccessibility& m_ole;

private:
    LONG m_references = 1;
    IAccessible* m_standard = nullptr;
};

// One object per request for a control's window. It names its window by handle and serial, so a screen
// reader that keeps it past the window's end gets an error, never a control that is gone nor a later
// window given the same handle.
class AccessibleObject final : public ObjectBase
{
public:
    AccessibleObject(const Win32Window& window, const OleAccessibility& ole)
        : ObjectBase(window.hwnd(), ole), m_serial(window.serial())
    {
    }

    // IAccessible: the control's description. Every child of ours is an object of its own, so only
    // CHILDID_SELF names anything here.
    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count) {
            return E_POINTER;
        }
        *count = 0;
        return safely([&] {
            const TControl* control = this->control();
            if (!control) {
                return Gone;
            }
            *count = static_cast<LONG>(childWindows(*control).size());
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        return safely([&] {
            const TControl* control = this->control();
            if (!control) {
                return Gone;
            }
            const std::vector<Win32Window*> children = childWindows(*control);
            if (child.vt != VT_I4 || child.lVal < 1 || static_cast<std::size_t>(child.lVal) > children.size()) {
                return E_INVALIDARG;
            }
            *object = new AccessibleObject(*children[static_cast<std::size_t>(child.lVal) - 1], m_ole);
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return text(child, name, [](const TAccessibleInfo& info) { return info.Name; });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return text(child, value,
                    [](const TAccessibleInfo& info) { return info.HasValue ? info.Value : std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return text(child, description, [](const TAccessibleInfo& info) { return info.Description; });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return number(child, role, [](const TAccessibleInfo& info) { return msaaRole(info.Role).role; });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return number(child, state, msaaState);
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return text(child, help, [](const TAccessibleInfo&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        // None: captions are drawn without mnemonics, so an ampersand in one is not a key.
        return text(child, shortcut, [](const TAccessibleInfo&) { return std::string(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return text(child, action, [](const TAccessibleInfo& info) {
            const wchar_t* verb = info.Clickable ? msaaRole(info.Role).action : nullptr;
            return verb ? Win32::Narrow(verb) : std::string();
        });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return safely([&] {
            TAccessibleInfo info;
            if (const HRESULT found = describe(child, info); found != S_OK) {
                return found;
            }
            if (!info.Clickable) {
                return DISP_E_MEMBERNOTFOUND;
            }
            // Behind an error box, or disabled by the program: nothing a user could press now.
            if (info.Unavailable) {
                return E_ACCESSDENIED;
            }
            // The caller waits for the answer, and a click may open an error box with a loop of its own:
            // the click runs once this call has returned.
            return PostMessageW(m_hwnd, Win32::WM_TAVRIN_ACTION, 0, 0) ? S_OK : E_FAIL;
        });
    }

    // Up the same way as down: the control's parent among ours, and a member of a group the group, whatever
    // window it is a child of, so a screen reader finds the group's name on the way in. A window's parent
    // is the standard object's business.
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch** parent) override
    {
        if (!parent) {
            return E_POINTER;
        }
        *parent = nullptr;
        return safely([&] {
            const TControl* control = this->control();
            if (!control) {
                return Gone;
            }
            const TControl* up = control->AccessibleGroup() ? control->AccessibleGroup() : control->Parent();
            if (Win32Window* window = Win32Window::FromHandle(Win32Handle(up))) {
                *parent = new AccessibleObject(*window, m_ole);
                return S_OK;
            }
            return ObjectBase::get_accParent(parent);
        });
    }

    // Geometry, navigation and the focus: the standard object knows them from the window.
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        clear(focus);
        return passOn([&](IAccessible& standard) { return standard.get_accFocus(focus); });
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        clear(selection);
        return passOn([&](IAccessible& standard) { return standard.get_accSelection(selection); });
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG flags, VARIANT child) override
    {
        return passOn([&](IAccessible& standard) { return standard.accSelect(flags, child); });
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        return passOn([&](IAccessible& standard) { return standard.accLocation(left, top, width, height, child); });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        clear(end);
        return passOn([&](IAccessible& standard) { return standard.accNavigate(direction, start, end); });
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        clear(child);
        return passOn([&](IAccessible& standard) { return standard.accHitTest(x, y, child); });
    }

private:
    bool connected() const override
    {
        return window() != nullptr;
    }

    // The peer of the window this object was made for, while that window lives.
    Win32Window* window() const
    {
        Win32Window* window = Win32Window::FromHandle(m_hwnd);
        return window && window->serial() == m_serial ? window : nullptr;
    }

    TControl* control() const
    {
        Win32Window* window = this->window();
        return window ? &window->control() : nullptr;
    }

    HRESULT describe(const VARIANT& child, TAccessibleInfo& info) const
    {
        const TControl* control = this->control();
        if (!control) {
            return Gone;
        }
        if (!isSelf(child)) {
            return E_INVALIDARG;
        }
        info = control->AccessibleInfo();
        info.Unavailable = info.Unavailable || disabledOnScreen(m_hwnd);
        return S_OK;
    }

    template<class Read>
    HRESULT text(const VARIANT& child, BSTR* out, const Read& read) const
    {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        return safely([&] {
            TAccessibleInfo info;
            if (const HRESULT found = describe(child, info); found != S_OK) {
                return found;
            }
            return textAnswer(read(info), out);
        });
    }

    template<class Read>
    HRESULT number(const VARIANT& child, VARIANT* out, const Read& read) const
    {
        if (!out) {
            return E_POINTER;
        }
        out->vt = VT_EMPTY;
        return safely([&] {
            TAccessibleInfo info;
            if (const HRESULT found = describe(child, info); found != S_OK) {
                return found;
            }
            out->vt = VT_I4;
            out->lVal = read(info);
            return S_OK;
        });
    }

    unsigned long m_serial;
};

// The windows whose elements are described, each with the serial of its registration.
struct ElementsEntry
{
    Win32::AccessibleElements* elements;
    unsigned long serial;
};

std::unordered_map<HWND, ElementsEntry>& registeredElements()
{
    static std::unordered_map<HWND, ElementsEntry> registered;
    return registered;
}

unsigned long nextElementsSerial()
{
    static unsigned long last = 0;
    return ++last;
}

// One object per request for a window of simple elements: the window is child 0, each element a child id.
class ElementsObject final : public ObjectBase
{
public:
    ElementsObject(HWND hwnd, unsigned long serial, const OleAccessibility& ole)
        : ObjectBase(hwnd, ole), m_serial(serial)
    {
    }

    HRESULT STDMETHODCALLTYPE get_accChildCount(LONG* count) override
    {
        if (!count) {
            return E_POINTER;
        }
        *count = 0;
        const Win32::AccessibleElements* elements = this->elements();
        if (!elements) {
            return Gone;
        }
        *count = elements->Count();
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT child, IDispatch** object) override
    {
        if (!object) {
            return E_POINTER;
        }
        *object = nullptr;
        const Win32::AccessibleElements* elements = this->elements();
        if (!elements) {
            return Gone;
        }
        // A simple element: no object of its own, its parent answers for it.
        return child.vt == VT_I4 && child.lVal >= 1 && child.lVal <= elements->Count() ? S_FALSE : E_INVALIDARG;
    }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT child, BSTR* name) override
    {
        return text(child, name, [](const Element& element) { return element.name; });
    }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT child, BSTR* value) override
    {
        return text(child, value, [](const Element&) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT child, BSTR* description) override
    {
        return text(child, description, [](const Element&) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT child, BSTR* help) override
    {
        return text(child, help, [](const Element&) { return std::wstring(); });
    }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT child, BSTR* shortcut) override
    {
        return text(child, shortcut, [](const Element& element) { return element.shortcut; });
    }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT child, BSTR* action) override
    {
        return text(child, action,
                    [](const Element& element) { return std::wstring(element.action ? element.action : L""); });
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT child, VARIANT* role) override
    {
        return number(child, role, [](const Element& element) { return element.role; });
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT child, VARIANT* state) override
    {
        return number(child, state, [](const Element& element) { return element.state; });
    }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT child) override
    {
        return safely([&] {
            Element element;
            if (const HRESULT found = describe(child, element); found != S_OK) {
                return found;
            }
            if (!element.action) {
                return DISP_E_MEMBERNOTFOUND;
            }
            return elements()->Act(child.lVal) ? S_OK : E_FAIL;
        });
    }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT* focus) override
    {
        clear(focus);
        if (!focus) {
            return E_POINTER;
        }
        const Win32::AccessibleElements* elements = this->elements();
        if (!elements) {
            return Gone;
        }
        if (const int id = elements->Focus(); id > 0) {
            focus->vt = VT_I4;
            focus->lVal = id;
            return S_OK;
        }
        return S_FALSE;
    }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT* selection) override
    {
        // What is selected in a menu is the item with the focus.
        return get_accFocus(selection);
    }
    HRESULT STDMETHODCALLTYPE accSelect(LONG /*flags*/, VARIANT /*child*/) override
    {
        return elements() ? DISP_E_MEMBERNOTFOUND : Gone;
    }
    HRESULT STDMETHODCALLTYPE accLocation(LONG* left, LONG* top, LONG* width, LONG* height, VARIANT child) override
    {
        if (!left || !top || !width || !height) {
            return E_POINTER;
        }
        return safely([&] {
            Element element;
            if (const HRESULT found = describe(child, element); found != S_OK) {
                return found;
            }
            *left = element.screen.left;
            *top = element.screen.top;
            *width = element.screen.right - element.screen.left;
            *height = element.screen.bottom - element.screen.top;
            return S_OK;
        });
    }
    HRESULT STDMETHODCALLTYPE accNavigate(LONG direction, VARIANT start, VARIANT* end) override
    {
        clear(end);
        if (!end) {
            return E_POINTER;
        }
        const Win32::AccessibleElements* elements = this->elements();
        if (!elements) {
            return Gone;
        }
        if (start.vt != VT_I4 || start.lVal < 0 || start.lVal > elements->Count()) {
            return E_INVALIDARG;
        }
        const int count = elements->Count();
        int to = 0;
        if (start.lVal == CHILDID_SELF) {
            if (direction != NAVDIR_FIRSTCHILD && direction != NAVDIR_LASTCHILD) {
                // Among the windows: the standard object's business.
                return passOn([&](IAccessible& standard) { return standard.accNavigate(direction, start, end); });
            }
            to = direction == NAVDIR_FIRSTCHILD ? 1 : count;
        } else if (direction == NAVDIR_NEXT || direction == NAVDIR_DOWN) {
            to = start.lVal + 1;
        } else if (direction == NAVDIR_PREVIOUS || direction == NAVDIR_UP) {
            to = start.lVal - 1;
        }
        if (to < 1 || to > count) {
            return S_FALSE;
        }
        end->vt = VT_I4;
        end->lVal = to;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE accHitTest(LONG x, LONG y, VARIANT* child) override
    {
        clear(child);
        if (!child) {
            return E_POINTER;
        }
        const Win32::AccessibleElements* elements = this->elements();
        if (!elements) {
            return Gone;
        }
        const int id = elements->At({ x, y });
        if (id < 0) {
            return S_FALSE;
        }
        child->vt = VT_I4;
        child->lVal = id;
        return S_OK;
    }

private:
    using Element = Win32::AccessibleElements::Element;

    bool connected() const override
    {
        return elements() != nullptr;
    }

    Win32::AccessibleElements* elements() const
    {
        const auto& registered = registeredElements();
        const auto found = registered.find(m_hwnd);
        return found != registered.end() && found->second.serial == m_serial ? found->second.elements : nullptr;
    }

    HRESULT describe(const VARIANT& child, Element& element) const
    {
        const Win32::AccessibleElements* elements = this->elements();
        if (!elements) {
            return Gone;
        }
        if (child.vt != VT_I4 || child.lVal < 0 || child.lVal > elements->Count()) {
            return E_INVALIDARG;
        }
        element = elements->Describe(child.lVal);
        return S_OK;
    }

    template<class Read>
    HRESULT text(const VARIANT& child, BSTR* out, const Read& read) const
    {
        if (!out) {
            return E_POINTER;
        }
        *out = nullptr;
        return safely([&] {
            Element element;
            if (const HRESULT found = describe(child, element); found != S_OK) {
                return found;
            }
            return wideAnswer(read(element), out);
        });
    }

    template<class Read>
    HRESULT number(const VARIANT& child, VARIANT* out, const Read& read) const
    {
        if (!out) {
            return E_POINTER;
        }
        out->vt = VT_EMPTY;
        return safely([&] {
            Element element;
            if (const HRESULT found = describe(child, element); found != S_OK) {
                return found;
            }
            out->vt = VT_I4;
            out->lVal = read(element);
            return S_OK;
        });
    }

    unsigned long m_serial;
};
#pragma GCC diagnostic pop

} // namespace

namespace Win32 {

bool AccessibleMessage(Win32Window& window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    if (message == WM_TAVRIN_ACTION) {
        // Asked for just before an error box opened, the request is delivered by the box's own loop: by
        // then nothing behind the box may be pressed.
        if (!disabledOnScreen(window.hwnd())) {
            Guarded([&window] { window.control().AccessibleAction(); });
        }
        result = 0;
        return true;
    }
    // Compared as a DWORD: a 64-bit system may or may not sign-extend the object id into lParam.
    if (message != WM_GETOBJECT || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
        return false;
    }
    const OleAccessibility* ole = oleAccessibility();
    if (!ole) {
        return false;
    }
    // Without memory for it, the system's standard object answers.
    auto* object = new (std::nothrow) AccessibleObject(window, *ole);
    if (!object) {
        return false;
    }
    result = ole->lresultFromObject(AccessibleIid, wParam, static_cast<IAccessible*>(object));
    // The reference handed out holds the object now, or nothing does.
    object->Release();
    // A failure leaves the answer to the system's standard object.
    return result > 0;
}

void RegisterAccessibleElements(HWND hwnd, AccessibleElements* elements)
{
    if (elements) {
        registeredElements()[hwnd] = { elements, nextElementsSerial() };
    } else {
        registeredElements().erase(hwnd);
    }
}

bool AccessibleElementsMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result)
{
    // Compared as a DWORD: a 64-bit system may or may not sign-extend the object id into lParam.
    if (message != WM_GETOBJECT || static_cast<DWORD>(lParam) != static_cast<DWORD>(OBJID_CLIENT)) {
        return false;
    }
    const auto found = registeredElements().find(hwnd);
    const OleAccessibility* ole = found == registeredElements().end() ? nullptr : oleAccessibility();
    if (!ole) {
        return false;
    }
    auto* object = new (std::nothrow) ElementsObject(hwnd, found->second.serial, *ole);
    if (!object) {
        return false;
    }
    result = ole->lresultFromObject(AccessibleIid, wParam, static_cast<IAccessible*>(object));
    object->Release();
    return result > 0;
}

} // namespace Win32
