// SPDX-License-Identifier: MIT
// A one-line edit box with an edit mask: fixed positions typed in overwrite mode, literals the cursor
// passes over, Escape to undo the visit, and a check of the required positions when the focus moves on
// to another control of the window. The editing rules are MaskEngine's; this class feeds it what the
// user does and shows what it yields, whichever platform control stands behind.
#pragma once

#include "maskengine.h"
#include "tedit.h"

#include <functional>
#include <string>

class EditPeer;

class TMaskEdit : public TEdit
{
public:
    using BeepFunction = std::function<void()>;

    explicit TMaskEdit(TWinControl* parent);
    ~TMaskEdit() override;

    // See MaskEngine for the grammar (UTF-8). An empty mask makes a plain edit box.
    void SetEditMask(const std::string& mask);
    bool IsMasked() const;
    // What ":" in the mask stands for; it follows the regional settings unless set here, as "/" always
    // does. Values typed so far stay.
    std::string TimeSeparator() const;
    void SetTimeSeparator(const std::string& separator);

    // What the field yields: literals (unless the mask drops them) and a blank for every unfilled position.
    std::string Text() const override;
    // Fills the field from `text` by the typing rules (literals in the text are passed over, blanks leave
    // a position empty). The result counts as the field's unchanged state.
    void SetText(const std::string& text) override;
    // What the field shows: the blank character in unfilled positions.
    std::string EditText() const;
    // The field as wide as it can get: every position filled with the widest character it takes. The
    // box must hold this, not only what it shows now.
    std::string WidestText() const;
    // Whether the user changed the field since it was entered.
    bool Modified() const;
    // The field's input check, on demand: when a required position is unfilled, refused there (RefuseAt).
    void ValidateEdit();
    // Refuses what the field holds as its input check does: beeps, takes the focus (where its window is
    // shown) with the cursor on `position` (code points of the shown text), so typing goes on where the
    // field is wrong, and raises EDBEditError.
    [[noreturn]] void RefuseAt(int position);
    bool SizedToContent() const override;

    // The message of the error raised for unfilled required positions (UTF-8).
    static const std::string& InvalidInputMessage();
    // Refused keys sound the bell through this; tests count instead.
    static void SetBeepFunction(BeepFunction function);
    static void ResetBeepFunction();

    // What the user does, reported by the backend. Positions are code points of the shown text.
    // Typed or committed text at the selection.
    void TypeText(const std::u32string& text);
    // Delete (forward) or Backspace: the selection, else one position.
    void DeleteKey(bool forward);
    // Delete from the cursor to the end, or the whole field.
    void DeleteToEnd();
    void DeleteAll();
    // The clipboard's text entered at the cursor: what fits is kept, the rest refused with one beep.
    void PasteText(const std::u32string& text);
    // PasteText with what the clipboard holds.
    void Paste();
    // Copies the selection to the clipboard, then empties it.
    void CutSelection();
    // The platform control moved the cursor on its own (arrows, Home): off any literal it
    // landed before, in the direction it went.
    void CursorMoved(int from, int to);
    // A click placed the cursor: no further than just past the last filled position, off any literal,
    // and where that is the end of a field with positions still to fill, on the first of them. A click
    // anywhere into an empty field thus starts typing at its first position.
    void Clicked();
    // A text the platform control changed behind the mask's back is put back.
    void RestoreShown();

    bool KeyDown(const TKeyEvent& key) override;
    void DoEnter(TFocusReason reason) override;
    bool DoExit(TFocusReason reason, TControl* next) override;

protected:
    void InitPeer() override;

private:
    EditPeer& peer() const;
    void applySeparator(bool time, const std::string& separator);
    void render();
    void syncFromPeer();
    void finishEdit(const std::u32string& contentsBefore);
    void restoreEntry();
    void followFormatSettings();
    static void beep();

    MaskEngine m_engine;
    std::string m_editMask;
    std::u32string m_entryContents; // restored by Escape
    int m_listener = -1;
    bool m_modified = false;
    bool m_ownTimeSeparator = false;
};
