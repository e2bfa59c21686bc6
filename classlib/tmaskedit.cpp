// SPDX-License-Identifier: MIT
#include "tmaskedit.h"

#include "backend.h"
#include "formatsettings.h"
#include "sysutils.h"
#include "tapplication.h"
#include "tform.h"
#include "unicode.h"

#include <algorithm>
#include <utility>

namespace {

TMaskEdit::BeepFunction& beepFunction()
{
    static TMaskEdit::BeepFunction function;
    return function;
}

// True while a field's exit check runs. The error box takes the focus and gives it back, and the failed
// field takes it back again: none of those moves is a user entering or leaving a field.
bool exitCheckRunning = false;

} // namespace

TMaskEdit::TMaskEdit(TWinControl* parent) : TEdit(parent, true)
{
    followFormatSettings();
    m_listener = AddFormatSettingsListener([this] { followFormatSettings(); });
}

TMaskEdit::~TMaskEdit()
{
    RemoveFormatSettingsListener(m_listener);
}

const std::string& TMaskEdit::InvalidInputMessage()
{
    static const std::string message = "Ung\u00fcltiger Eingabewert. Benutzen Sie die ESC-Taste, um die "
                                       "\u00c4nderungen r\u00fcckg\u00e4ngig zu machen.";
    return message;
}

void TMaskEdit::SetBeepFunction(BeepFunction function)
{
    beepFunction() = std::move(function);
}

void TMaskEdit::ResetBeepFunction()
{
    beepFunction() = nullptr;
}

void TMaskEdit::beep()
{
    if (const BeepFunction& function = beepFunction()) {
        function();
    } else {
        Backend::Beep();
    }
}

EditPeer& TMaskEdit::peer() const
{
    return *static_cast<EditPeer*>(Peer());
}

void TMaskEdit::InitPeer()
{
    TEdit::InitPeer();
    if (IsMasked()) {
        render();
    }
}

bool TMaskEdit::IsMasked() const
{
    return !m_editMask.empty();
}

bool TMaskEdit::SizedToContent() const
{
    return IsMasked();
}

void TMaskEdit::SetEditMask(const std::string& mask)
{
    if (mask == m_editMask) {
        return;
    }
    const bool wasMasked = IsMasked();
    const std::string taken = Text();
    m_editMask = mask;
    if (!IsMasked()) {
        m_engine.setMask({});
        peer().SetText(taken);
        return;
    }
    m_engine.setMask(Utf8ToU32(mask));
    if (!wasMasked) {
        m_engine.setText(Utf8ToU32(taken));
    }
    m_engine.setCursor(0);
    m_entryContents = m_engine.contents();
    m_modified = false;
    render();
}

void TMaskEdit::followFormatSettings()
{
    const TFormatSettings& settings = FormatSettings();
    if (!m_ownTimeSeparator) {
        applySeparator(true, settings.LongTime.separator);
    }
    applySeparator(false, settings.DateSeparator);
}

void TMaskEdit::applySeparator(bool time, const std::string& separator)
{
    const std::u32string wanted = Utf8ToU32(separator);
    if (wanted == (time ? m_engine.timeSeparator() : m_engine.dateSeparator())) {
        return;
    }
    if (IsMasked()) {
        syncFromPeer();
    }
    if (time) {
        m_engine.setTimeSeparator(wanted);
    } else {
        m_engine.setDateSeparator(wanted);
    }
    if (IsMasked()) {
        render();
    }
}

std::string TMaskEdit::TimeSeparator() const
{
    return U32ToUtf8(m_engine.timeSeparator());
}

void TMaskEdit::SetTimeSeparator(const std::string& separator)
{
    m_ownTimeSeparator = true;
    applySeparator(true, separator);
}

std::string TMaskEdit::Text() const
{
    return IsMasked() ? U32ToUtf8(m_engine.text()) : TEdit::Text();
}

void TMaskEdit::SetText(const std::string& text)
{
    if (!IsMasked()) {
        TEdit::SetText(text);
        return;
    }
    m_engine.setText(Utf8ToU32(text));
    m_engine.setCursor(0);
    m_entryContents = m_engine.contents();
    m_modified = false;
    render();
}

std::string TMaskEdit::EditText() const
{
    return IsMasked() ? U32ToUtf8(m_engine.displayText()) : TEdit::Text();
}

std::string TMaskEdit::WidestText() const
{
    if (!IsMasked()) {
        return TEdit::Text();
    }
    std::u32string widest = m_engine.displayText();
    for (int position = 0; position < m_engine.size() && position < static_cast<int>(widest.size()); ++position) {
        switch (m_engine.kind(position)) {
        case MaskEngine::Kind::Literal:
            break;
        case MaskEngine::Kind::Digit:
        case MaskEngine::Kind::DigitOrSign:
            // Digits share one width in almost every font, and 0 is as wide as any.
            widest[static_cast<std::size_t>(position)] = U'0';
            break;
        default:
            widest[static_cast<std::size_t>(position)] = U'W';
            break;
        }
    }
    return U32ToUtf8(widest);
}

bool TMaskEdit::Modified() const
{
    return m_modified;
}

void TMaskEdit::ValidateEdit()
{
    if (!IsMasked()) {
        return;
    }
    const int missing = m_engine.firstEmptyRequired();
    if (missing >= 0) {
        RefuseAt(missing);
    }
}

void TMaskEdit::RefuseAt(int position)
{
    beep();
    if (const TForm* form = ParentForm(); form && form->Showing() && !Focused()) {
        // Coming back to be corrected is no new visit: what Escape restores stays what it was.
        const bool running = std::exchange(exitCheckRunning, true);
        SetFocus(TFocusReason::Other);
        exitCheckRunning = running;
    }
    m_engine.setCursor(position);
    render();
    throw EDBEditError(InvalidInputMessage());
}

void TMaskEdit::render()
{
    EditPeer& edit = peer();
    const std::string display = U32ToUtf8(m_engine.displayText());
    if (edit.Text() != display) {
        edit.SetText(display);
    }
    if (m_engine.hasSelection()) {
        edit.SetSelection(m_engine.selectionStart(), m_engine.selectionEnd());
    } else {
        edit.SetSelection(m_engine.cursor(), m_engine.cursor());
    }
}

void TMaskEdit::syncFromPeer()
{
    // setCursor keeps the engine's memory of a separator just passed only when the cursor did not move.
    const EditPeer& edit = peer();
    if (edit.SelectionStart() != edit.SelectionEnd()) {
        m_engine.setSelection(edit.SelectionStart(), edit.SelectionEnd());
    } else {
        m_engine.setCursor(edit.CursorPosition());
    }
}

void TMaskEdit::finishEdit(const std::u32string& contentsBefore)
{
    if (m_engine.contents() != contentsBefore) {
        m_modified = true;
    }
    render();
}

void TMaskEdit::TypeText(const std::u32string& text)
{
    syncFromPeer();
    const std::u32string before = m_engine.contents();
    bool refused = false;
    for (const char32_t ch : text) {
        refused = !m_engine.typeChar(ch) || refused;
    }
    finishEdit(before);
    if (refused) {
        beep();
    }
}

void TMaskEdit::DeleteKey(bool forward)
{
    syncFromPeer();
    const std::u32string before = m_engine.contents();
    const bool done = forward ? m_engine.deleteForward() : m_engine.deleteBackward();
    finishEdit(before);
    if (!done) {
        beep();
    }
}

void TMaskEdit::DeleteToEnd()
{
    syncFromPeer();
    m_engine.setSelection(m_engine.cursor(), m_engine.size());
    render();
    DeleteKey(true);
}

void TMaskEdit::DeleteAll()
{
    m_engine.setSelection(0, m_engine.size());
    render();
    DeleteKey(true);
}

void TMaskEdit::PasteText(const std::u32string& text)
{
    if (text.empty()) {
        return;
    }
    syncFromPeer();
    const std::u32string before = m_engine.contents();
    // Tried on a copy: a text of which nothing fits leaves the field, selection included, as it was.
    MaskEngine trial = m_engine;
    if (trial.hasSelection()) {
        trial.deleteForward();
    }
    const int refused = trial.insertText(text);
    if (refused < static_cast<int>(text.size())) {
        m_engine = trial;
    }
    finishEdit(before);
    if (refused > 0) {
        beep();
    }
}

void TMaskEdit::Paste()
{
    PasteText(Backend::ClipboardText());
}

void TMaskEdit::CutSelection()
{
    const EditPeer& edit = peer();
    const int start = edit.SelectionStart();
    const int end = edit.SelectionEnd();
    if (start == end) {
        return;
    }
    const std::u32string shown = m_engine.displayText();
    if (start < static_cast<int>(shown.size())) {
        Backend::SetClipboardText(shown.substr(static_cast<std::size_t>(start), static_cast<std::size_t>(end - start)));
    }
    DeleteKey(true);
}

void TMaskEdit::CursorMoved(int from, int to)
{
    const EditPeer& edit = peer();
    if (edit.SelectionStart() != edit.SelectionEnd() || from == to) {
        return;
    }
    const int position = m_engine.skipLiterals(to, to < from);
    if (position != to) {
        peer().SetSelection(position, position);
    }
}

void TMaskEdit::Clicked()
{
    EditPeer& edit = peer();
    if (!IsMasked() || edit.SelectionStart() != edit.SelectionEnd()) {
        return; // a drag or a double click selected: that stays
    }
    // As in a plain edit box, whose text ends where its last character does; past that only blanks wait.
    int filledEnd = 0;
    int firstEmpty = -1;
    for (int position = 0; position < m_engine.size(); ++position) {
        if (m_engine.isLiteral(position)) {
            continue;
        }
        if (m_engine.isEmptyAt(position)) {
            firstEmpty = firstEmpty < 0 ? position : firstEmpty;
        } else {
            filledEnd = position + 1;
        }
    }
    int position = m_engine.skipLiterals(std::min(edit.CursorPosition(), filledEnd), false);
    if (position >= m_engine.size() && firstEmpty >= 0) {
        position = firstEmpty;
    }
    if (position != edit.CursorPosition()) {
        edit.SetSelection(position, position);
    }
}

void TMaskEdit::RestoreShown()
{
    if (peer().Text() != U32ToUtf8(m_engine.displayText())) {
        render();
    }
}

void TMaskEdit::restoreEntry()
{
    m_engine.setContents(m_entryContents);
    m_engine.setSelection(0, m_engine.size());
    m_modified = false;
    render();
}

bool TMaskEdit::KeyDown(const TKeyEvent& key)
{
    if (!IsMasked() || key.Key != TKey::Escape || !key.Plain()) {
        return false;
    }
    if (!m_modified) {
        return false; // unchanged: the Escape belongs to the window
    }
    restoreEntry();
    return true;
}

void TMaskEdit::DoEnter(TFocusReason reason)
{
    if (!IsMasked()) {
        TEdit::DoEnter(reason);
        return;
    }
    // The window coming back to the front or a popup closing does not enter the field anew.
    if (exitCheckRunning || reason == TFocusReason::Window || reason == TFocusReason::Popup) {
        return;
    }
    m_entryContents = m_engine.contents();
    m_modified = false;
    if (reason != TFocusReason::Mouse) {
        SelectAll();
    }
}

bool TMaskEdit::DoExit(TFocusReason reason, TControl* next)
{
    if (!IsMasked() || !m_modified || exitCheckRunning) {
        return true;
    }
    switch (reason) {
    case TFocusReason::Tab:
    case TFocusReason::Backtab:
    case TFocusReason::Mouse:
    case TFocusReason::Other:
        break;
    default:
        return true; // the window losing the front, a popup: the user has not left the field
    }
    // Leaving for nothing (hidden, the window closing) or for another window is not leaving for a
    // control of this one.
    if (!next || next == this || next->ParentForm() != ParentForm()) {
        return true;
    }
    const int missing = m_engine.firstEmptyRequired();
    if (missing < 0) {
        return true;
    }

    exitCheckRunning = true;
    beep();
    try {
        throw EDBEditError(InvalidInputMessage());
    } catch (...) {
        if (Application) {
            Application->HandleException(std::current_exception());
        }
    }
    // The box was a window of its own; whatever the platform activates after it, the focus belongs back
    // in this field. Still "changed": the next exit checks again, until it is filled or Escape restores it.
    if (TForm* form = ParentForm(); form && !form->Active()) {
        form->Show();
    }
    SetFocus(TFocusReason::Other);
    m_engine.setCursor(missing);
    render();
    exitCheckRunning = false;
    return false;
}
