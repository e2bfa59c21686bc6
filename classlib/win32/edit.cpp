// SPDX-License-Identifier: MIT
// Edit boxes on Win32: the system's EDIT control, and for a masked box an EDIT whose every change goes
// through the mask. Typed characters, deletions and the clipboard are handed to the mask; navigation
// stays the control's own, after which the cursor is moved off literals.
#include "tmaskedit.h"
#include "unicode.h"
#include "win32peer.h"

#include <algorithm>

namespace {

bool isNavigationKey(WPARAM key)
{
    switch (key) {
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN:
    case VK_HOME:
    case VK_END:
    case VK_PRIOR:
    case VK_NEXT:
        return true;
    default:
        return false;
    }
}

class Win32EditPeer final : public Win32Peer<EditPeer>
{
public:
    Win32EditPeer(TEdit& edit, bool masked) : Win32Peer(edit), m_edit(edit), m_masked(masked)
    {
        attach(CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_CLIPSIBLINGS | ES_AUTOHSCROLL, 0, 0, 0, 0,
                               Win32Handle(edit.Parent()), nullptr, Win32::Instance(), nullptr));
        subclass();
    }

    void SetText(const std::string& text) override
    {
        // The class library's own text, not a program's going round the mask.
        const bool outer = m_rendering;
        m_rendering = true;
        SetWindowTextW(hwnd(), Win32::Wide(text).c_str());
        m_rendering = outer;
    }

    std::string Text() const override
    {
        return Win32::Narrow(Win32::WindowText(hwnd()));
    }

    void SetSelection(int anchor, int cursor) override
    {
        const std::u16string text = units();
        // EM_SETSEL keeps the order: the second position is where the cursor stands.
        SendMessageW(hwnd(), EM_SETSEL, static_cast<WPARAM>(Utf16IndexOf(text, anchor)),
                     static_cast<LPARAM>(Utf16IndexOf(text, cursor)));
        SendMessageW(hwnd(), EM_SCROLLCARET, 0, 0);
    }

    int SelectionStart() const override
    {
        return CodePointsBefore(units(), selection().first);
    }

    int SelectionEnd() const override
    {
        return CodePointsBefore(units(), selection().second);
    }

    int CursorPosition() const override
    {
        // EM_GETSEL gives the selection in order, not which end the cursor is at; the caret tells.
        const auto [start, end] = selection();
        int cursor = end;
        if (start != end && GetFocus() == hwnd()) {
            POINT caret {};
            const LRESULT startPos = SendMessageW(hwnd(), EM_POSFROMCHAR, static_cast<WPARAM>(start), 0);
            if (GetCaretPos(&caret) && startPos != -1 && static_cast<short>(LOWORD(startPos)) == caret.x) {
                cursor = start;
            }
        }
        return CodePointsBefore(units(), cursor);
    }

    bool TakesFocusOnPress() const override
    {
        return true;
    }

    TSize ContentExtent() const override
    {
        // What a masked field shows is fixed by its mask; it must fit the box with the frame and the
        // control's margins around it.
        const auto* masked = dynamic_cast<const TMaskEdit*>(&m_edit);
        if (!masked || !masked->IsMasked()) {
            return {};
        }
        const int d = dpi();
        // As it shows now, and as wide as it can get once filled.
        const std::wstring shown = Win32::WindowText(hwnd());
        const std::wstring widest = Win32::Wide(masked->WidestText());
        const SIZE size = Win32::TextExtent(hwnd(), { shown, widest }, d);
        // The control keeps its text inside a formatting rectangle, smaller than its client area by margins
        // of its own; the frame comes around that. Two more pixels for the cursor after the last
        // character: a cursor that would stand on the edge scrolls the text by a character.
        RECT client {};
        RECT format {};
        GetClientRect(hwnd(), &client);
        SendMessageW(hwnd(), EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
        const LRESULT margins = SendMessageW(hwnd(), EM_GETMARGINS, 0, 0);
        const int inner = std::max<int>((client.right - client.left) - (format.right - format.left),
                                        LOWORD(margins) + HIWORD(margins));
        const RECT frame = Win32::AdjustedRect({ 0, 0, 0, 0 }, WS_CHILD, WS_EX_CLIENTEDGE, d);
        const int device = size.cx + inner + (frame.right - frame.left) + 2;
        return { Win32::ToLogicalUp(device, d), 0 };
    }

protected:
    LRESULT subclassMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Ctrl+A selects all, as in the edit boxes of later Windows; the system's plain control only beeps
        // at the character it makes.
        if (message == WM_KEYDOWN && wParam == 'A' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) {
            Guarded([this] { m_edit.SelectAll(); });
            return 0;
        }
        if (message == WM_CHAR && wParam == 0x01) {
            return 0;
        }
        TMaskEdit* edit = masked();
        if (!edit || m_rendering) {
            return Win32Window::subclassMessage(message, wParam, lParam);
        }
        switch (message) {
        case WM_CHAR:
            return typed(*edit, static_cast<wchar_t>(wParam), message, wParam, lParam);
        case WM_KEYDOWN:
            return keyDown(*edit, message, wParam, lParam);
        case WM_PASTE:
            Guarded([edit] { edit->Paste(); });
            return 0;
        case WM_CUT:
            Guarded([edit] { edit->CutSelection(); });
            return 0;
        case WM_CLEAR:
            Guarded([edit] { edit->DeleteKey(true); });
            return 0;
        case WM_UNDO:
        case EM_UNDO:
        case EM_CANUNDO:
            // The field keeps no history of its own; Escape undoes the visit.
            return FALSE;
        case WM_SETTEXT: {
            // A program set the text directly: it goes through the mask like SetText.
            const std::string text = lParam ? Win32::Narrow(reinterpret_cast<const wchar_t*>(lParam)) : std::string();
            Guarded([edit, &text] { edit->SetText(text); });
            return TRUE;
        }
        case EM_REPLACESEL: {
            // An input method or a program inserting at the cursor: typed text, by the mask's rules.
            const std::string text = lParam ? Win32::Narrow(reinterpret_cast<const wchar_t*>(lParam)) : std::string();
            Guarded([edit, &text] { edit->TypeText(Utf8ToU32(text)); });
            return 0;
        }
        case WM_LBUTTONUP: {
            const LRESULT result = Win32Window::subclassMessage(message, wParam, lParam);
            Guarded([edit] {
                edit->RestoreShown();
                edit->Clicked();
            });
            return result;
        }
        default:
            return Win32Window::subclassMessage(message, wParam, lParam);
        }
    }

private:
    TMaskEdit* masked() const
    {
        // Null while the box is still being made or taken down: only a whole TMaskEdit has a mask.
        auto* edit = m_masked ? dynamic_cast<TMaskEdit*>(&m_edit) : nullptr;
        return edit && edit->IsMasked() ? edit : nullptr;
    }

    std::u16string units() const
    {
        const std::wstring text = Win32::WindowText(hwnd());
        return { text.begin(), text.end() };
    }

    std::pair<int, int> selection() const
    {
        DWORD start = 0;
        DWORD end = 0;
        SendMessageW(hwnd(), EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        return { static_cast<int>(start), static_cast<int>(end) };
    }

    LRESULT typed(TMaskEdit& edit, wchar_t unit, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // A character beyond the first plane comes as two messages, one per half.
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            m_highSurrogate = unit;
            return 0;
        }
        char32_t character = unit;
        if (unit >= 0xDC00 && unit <= 0xDFFF) {
            if (!m_highSurrogate) {
                return 0;
            }
            character = 0x10000 + ((static_cast<char32_t>(m_highSurrogate) - 0xD800) << 10) + (unit - 0xDC00);
        }
        m_highSurrogate = 0;
        switch (character) {
        case 0x08: // Backspace
        case 0x7F: // Ctrl+Backspace
            Guarded([&edit] { edit.DeleteKey(false); });
            return 0;
        case 0x16: // Ctrl+V
            Guarded([&edit] { edit.Paste(); });
            return 0;
        case 0x18: // Ctrl+X
            Guarded([&edit] { edit.CutSelection(); });
            return 0;
        case 0x1A: // Ctrl+Z
            return 0;
        default:
            break;
        }
        if (character < 0x20) {
            // Return, Escape, Ctrl+C and the like: the control's own (it copies, or ignores the rest).
            return Win32Window::subclassMessage(message, wParam, lParam);
        }
        Guarded([&edit, character] { edit.TypeText(std::u32string(1, character)); });
        return 0;
    }

    LRESULT keyDown(TMaskEdit& edit, UINT message, WPARAM wParam, LPARAM lParam)
    {
        const bool shift = GetKeyState(VK_SHIFT) < 0;
        const bool ctrl = GetKeyState(VK_CONTROL) < 0;
        if (wParam == VK_DELETE) {
            // As the control does it: Shift cuts a selection or deletes backwards, Ctrl deletes to the end.
            const bool selected = SelectionStart() != SelectionEnd();
            Guarded([&] {
                if (shift && selected) {
                    edit.CutSelection();
                } else if (shift) {
                    edit.DeleteKey(false);
                } else if (ctrl) {
                    edit.DeleteToEnd();
                } else {
                    edit.DeleteKey(true);
                }
            });
            return 0;
        }
        if (wParam == VK_INSERT && shift && !ctrl) {
            // The control pastes Shift+Insert without a WM_PASTE that could be caught.
            Guarded([&edit] { edit.Paste(); });
            return 0;
        }
        const bool navigation = isNavigationKey(wParam);
        const int before = navigation ? CursorPosition() : 0;
        const LRESULT result = Win32Window::subclassMessage(message, wParam, lParam);
        Guarded([&] {
            edit.RestoreShown();
            if (navigation) {
                edit.CursorMoved(before, CursorPosition());
            }
        });
        return result;
    }

    TEdit& m_edit;
    bool m_masked;
    // Set while the class library itself puts a text in, so it is not taken for a program's.
    bool m_rendering = false;
    wchar_t m_highSurrogate = 0;
};

} // namespace

namespace Backend {

std::unique_ptr<EditPeer> CreateEditPeer(TEdit& edit, bool masked)
{
    return std::make_unique<Win32EditPeer>(edit, masked);
}

} // namespace Backend
