// SPDX-License-Identifier: MIT
#include "tmaskedit.h"

#include "localeformats.h"
#include "sysutils.h"
#include "tapplication.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLocale>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QScopedValueRollback>

namespace {

TMaskEdit::BeepFunction& beepFunction()
{
    static TMaskEdit::BeepFunction function;
    return function;
}

// True while a field's exit check runs. The error box takes the focus and gives it back, and the failed
// field takes it back again: none of those moves is a user entering or leaving a field.
bool& exitCheckRunning()
{
    static bool running = false;
    return running;
}

std::u32string toU32(const QString& text)
{
    return text.toStdU32String();
}

QString fromU32(const std::u32string& text)
{
    return QString::fromStdU32String(text);
}

// The character between the first two fields of the locale's short date, "/" when it has none.
QString dateSeparatorOf(const QLocale& locale)
{
    const QString pattern = QString::fromStdString(ShortDatePatternFromLocale(locale));
    for (const QChar c : pattern) {
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace()) {
            return QString(c);
        }
    }
    return QStringLiteral("/");
}

bool isTypedText(const QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty() || (event->modifiers() & (Qt::ControlModifier | Qt::MetaModifier))) {
        return false;
    }
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f) {
            return false;
        }
    }
    return true;
}

} // namespace

TMaskEdit::TMaskEdit(QWidget* parent) : QLineEdit(parent)
{
    // A drop would insert at a free place in the text, past the mask's rules.
    setAcceptDrops(false);
    const QLocale locale;
    m_engine.setTimeSeparator(toU32(QString::fromStdString(LongTimeFormatFromLocale(locale).separator)));
    m_engine.setDateSeparator(toU32(dateSeparatorOf(locale)));
    connect(this, &QLineEdit::textChanged, this, &TMaskEdit::onTextChanged);
}

TMaskEdit::~TMaskEdit() = default;

const std::string& TMaskEdit::invalidInputMessage()
{
    static const std::string message = "Ung\u00fcltiger Eingabewert. Benutzen Sie die ESC-Taste, um die "
                                       "\u00c4nderungen r\u00fcckg\u00e4ngig zu machen.";
    return message;
}

void TMaskEdit::setBeepFunction(BeepFunction function)
{
    beepFunction() = std::move(function);
}

void TMaskEdit::resetBeepFunction()
{
    beepFunction() = nullptr;
}

void TMaskEdit::beep()
{
    if (const BeepFunction& function = beepFunction()) {
        function();
    } else {
        QApplication::beep();
    }
}

bool TMaskEdit::isMasked() const
{
    return !m_editMask.isEmpty();
}

QString TMaskEdit::editMask() const
{
    return m_editMask;
}

void TMaskEdit::setEditMask(const QString& mask)
{
    if (mask == m_editMask) {
        return;
    }
    const bool wasMasked = isMasked();
    const QString taken = Text();
    m_editMask = mask;
    if (!isMasked()) {
        m_engine.setMask({});
        const QScopedValueRollback<bool> rendering(m_rendering, true);
        QLineEdit::setText(taken);
        return;
    }
    m_engine.setMask(toU32(mask));
    if (!wasMasked) {
        m_engine.setText(toU32(taken));
    }
    m_engine.setCursor(0);
    m_entryContents = m_engine.contents();
    m_modified = false;
    render();
}

QString TMaskEdit::timeSeparator() const
{
    return fromU32(m_engine.timeSeparator());
}

void TMaskEdit::setTimeSeparator(const QString& separator)
{
    if (separator == timeSeparator()) {
        return;
    }
    if (isMasked()) {
        syncCursorFromWidget();
    }
    m_engine.setTimeSeparator(toU32(separator));
    if (isMasked()) {
        render();
    }
}

QString TMaskEdit::dateSeparator() const
{
    return fromU32(m_engine.dateSeparator());
}

void TMaskEdit::setDateSeparator(const QString& separator)
{
    if (separator == dateSeparator()) {
        return;
    }
    if (isMasked()) {
        syncCursorFromWidget();
    }
    m_engine.setDateSeparator(toU32(separator));
    if (isMasked()) {
        render();
    }
}

QString TMaskEdit::Text() const
{
    return isMasked() ? fromU32(m_engine.text()) : QLineEdit::text();
}

void TMaskEdit::setMaskedText(const QString& text)
{
    if (!isMasked()) {
        QLineEdit::setText(text);
        return;
    }
    m_engine.setText(toU32(text));
    m_engine.setCursor(0);
    m_entryContents = m_engine.contents();
    m_modified = false;
    render();
}

QString TMaskEdit::editText() const
{
    return isMasked() ? m_display : QLineEdit::text();
}

bool TMaskEdit::isModified() const
{
    return isMasked() ? m_modified : QLineEdit::isModified();
}

void TMaskEdit::ValidateEdit()
{
    if (!isMasked()) {
        return;
    }
    const int missing = m_engine.firstEmptyRequired();
    if (missing < 0) {
        return;
    }
    m_engine.setCursor(missing);
    render();
    throw EDBEditError(invalidInputMessage());
}

void TMaskEdit::render()
{
    const QScopedValueRollback<bool> rendering(m_rendering, true);
    m_display = fromU32(m_engine.displayText());
    if (QLineEdit::text() != m_display) {
        QLineEdit::setText(m_display);
    }
    m_shown = QLineEdit::text();
    if (m_engine.hasSelection()) {
        const int start = textIndexOf(m_engine.selectionStart());
        QLineEdit::setSelection(start, textIndexOf(m_engine.selectionEnd()) - start);
    } else {
        QLineEdit::setCursorPosition(textIndexOf(m_engine.cursor()));
    }
    QLineEdit::setModified(m_modified);
}

// Engine positions are code points, the line edit counts UTF-16 units: a letter outside the BMP in a
// character position, or such a separator, takes two.
int TMaskEdit::textIndexOf(int position) const
{
    int index = 0;
    for (int i = 0; i < position && index < m_display.size(); ++i) {
        const bool pair = m_display.at(index).isHighSurrogate() && index + 1 < m_display.size()
            && m_display.at(index + 1).isLowSurrogate();
        index += pair ? 2 : 1;
    }
    return index;
}

int TMaskEdit::positionOfTextIndex(int index) const
{
    int position = 0;
    int at = 0;
    while (at < index && at < m_display.size()) {
        const bool pair
            = m_display.at(at).isHighSurrogate() && at + 1 < m_display.size() && m_display.at(at + 1).isLowSurrogate();
        at += pair ? 2 : 1;
        ++position;
    }
    return position;
}

void TMaskEdit::syncCursorFromWidget()
{
    // setCursor keeps the engine's memory of a separator just passed only when the cursor did not move.
    if (hasSelectedText()) {
        m_engine.setSelection(positionOfTextIndex(selectionStart()), positionOfTextIndex(selectionEnd()));
    } else {
        m_engine.setCursor(positionOfTextIndex(cursorPosition()));
    }
}

void TMaskEdit::finishEdit(const std::u32string& contentsBefore)
{
    const bool changed = m_engine.contents() != contentsBefore;
    if (changed) {
        m_modified = true;
    }
    render();
    if (changed) {
        emit textEdited(m_display);
    }
}

void TMaskEdit::typeText(const QString& text)
{
    syncCursorFromWidget();
    const std::u32string before = m_engine.contents();
    bool refused = false;
    for (const char32_t ch : toU32(text)) {
        refused = !m_engine.typeChar(ch) || refused;
    }
    finishEdit(before);
    if (refused) {
        beep();
    }
}

void TMaskEdit::deleteKey(bool forward)
{
    syncCursorFromWidget();
    const std::u32string before = m_engine.contents();
    const bool done = forward ? m_engine.deleteForward() : m_engine.deleteBackward();
    finishEdit(before);
    if (!done) {
        beep();
    }
}

void TMaskEdit::deleteSelectionMasked()
{
    if (hasSelectedText() && !isReadOnly()) {
        deleteKey(true);
    }
}

void TMaskEdit::cutMasked()
{
    if (!hasSelectedText() || isReadOnly() || echoMode() != QLineEdit::Normal) {
        return;
    }
    copy();
    deleteKey(true);
}

void TMaskEdit::pasteMasked()
{
    if (!isMasked()) {
        paste();
        return;
    }
    if (isReadOnly()) {
        return;
    }
    const std::u32string text = toU32(QGuiApplication::clipboard()->text());
    if (text.empty()) {
        return;
    }
    syncCursorFromWidget();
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

void TMaskEdit::restoreEntry()
{
    const std::u32string before = m_engine.contents();
    m_engine.setContents(m_entryContents);
    m_engine.setSelection(0, m_engine.size());
    m_modified = false;
    render();
    if (m_engine.contents() != before) {
        emit textEdited(m_display);
    }
}

void TMaskEdit::onTextChanged()
{
    // Only a text set by a program comes here: our own renders and the line edit's own edits are filtered
    // out (the latter are undone by undoBaseEdit).
    if (m_rendering || m_baseEditing > 0 || !isMasked()) {
        return;
    }
    setMaskedText(QLineEdit::text());
}

void TMaskEdit::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isMasked()) {
        QLineEdit::mouseReleaseEvent(event);
        return;
    }
    // A middle click pastes the selection clipboard at a free place; that is not a masked edit.
    const QPointer<TMaskEdit> self(this);
    ++m_baseEditing;
    QLineEdit::mouseReleaseEvent(event);
    if (self) {
        --m_baseEditing;
        undoBaseEdit();
    }
}

void TMaskEdit::undoBaseEdit()
{
    if (QLineEdit::text() != m_shown) {
        render();
    }
}

void TMaskEdit::keyPressEvent(QKeyEvent* event)
{
    if (!isMasked() || isReadOnly()) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    if (event->key() == Qt::Key_Escape && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (m_modified) {
            restoreEntry();
            event->accept();
        } else {
            // Unchanged: the Escape belongs to the dialog.
            event->ignore();
        }
        return;
    }

    event->accept();
    if (event->matches(QKeySequence::Paste)) {
        pasteMasked();
    } else if (event->matches(QKeySequence::Cut)) {
        cutMasked();
    } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
        // The field keeps no history of its own; Escape undoes the visit.
    } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
        syncCursorFromWidget();
        m_engine.setSelection(m_engine.cursor(), m_engine.size());
        render();
        deleteKey(true);
    } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
        m_engine.setSelection(0, m_engine.size());
        render();
        deleteKey(true);
    } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
        deleteKey(false);
    } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
        deleteKey(true);
    } else if (event->key() == Qt::Key_Backspace) {
        deleteKey(false);
    } else if (event->key() == Qt::Key_Delete) {
        deleteKey(true);
    } else if (isTypedText(event)) {
        typeText(event->text());
    } else {
        // Navigation, selection, copy, Return: the line edit's own handling, then off any literal the
        // cursor landed before. A text set from a slot during Return (returnPressed) is a program's and
        // stands; whatever else the line edit did to the text on its own (a shortcut not known here) is undone.
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        const QPointer<TMaskEdit> self(this);
        const int before = cursorPosition();
        m_baseEditing += enter ? 0 : 1;
        QLineEdit::keyPressEvent(event);
        if (!self) {
            return;
        }
        m_baseEditing -= enter ? 0 : 1;
        undoBaseEdit();
        const int after = cursorPosition();
        if (!hasSelectedText() && after != before) {
            const int position = m_engine.skipLiterals(positionOfTextIndex(after), after < before);
            setCursorPosition(textIndexOf(position));
        }
    }
}

void TMaskEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!isMasked() || isReadOnly()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Composition runs in the input method's own window; only the committed text reaches the field.
    if (!event->commitString().isEmpty()) {
        typeText(event->commitString());
    }
    event->accept();
}

void TMaskEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    const Qt::FocusReason reason = event->reason();
    // The window coming back to the front or a popup closing does not enter the field anew.
    if (exitCheckRunning() || reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason) {
        return;
    }
    m_entryContents = m_engine.contents();
    m_modified = false;
    QLineEdit::setModified(false);
    // A click places the cursor where it lands; every other way in selects all, so typing replaces.
    if (reason != Qt::MouseFocusReason) {
        selectAll();
    }
}

void TMaskEdit::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (!isMasked() || !m_modified || exitCheckRunning()) {
        return;
    }
    switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::MouseFocusReason:
    case Qt::OtherFocusReason:
        break;
    default:
        return; // the window losing the front, a popup, a shortcut: the user has not left the field
    }
    // During a focus change the application already names the new focus widget; a field losing the focus to
    // nothing (hidden, its window closing) or to another window is not being left for a control of this one.
    const QWidget* next = QApplication::focusWidget();
    if (!next || next == this || next->window() != window()) {
        return;
    }
    const int missing = m_engine.firstEmptyRequired();
    if (missing < 0) {
        return;
    }

    const QScopedValueRollback<bool> checking(exitCheckRunning(), true);
    const QPointer<TMaskEdit> self(this);
    beep();
    try {
        throw EDBEditError(invalidInputMessage());
    } catch (...) {
        if (Application) {
            Application->HandleException(std::current_exception());
        }
    }
    if (!self) {
        return;
    }
    // The box was a window of its own; whatever the window manager reactivates after it, the focus belongs
    // back in this field. Still "changed": the next exit checks again, until it is filled or Escape restores it.
    if (!window()->isActiveWindow()) {
        window()->activateWindow();
    }
    setFocus(Qt::OtherFocusReason);
    m_engine.setCursor(missing);
    render();
}

void TMaskEdit::contextMenuEvent(QContextMenuEvent* event)
{
    if (!isMasked()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The line edit's own menu would edit the text behind the mask's back; this one offers the same.
    const bool editable = !isReadOnly();
    const bool selected = hasSelectedText();
    const auto shortcut = [](QKeySequence::StandardKey key) {
        return QLatin1Char('\t') + QKeySequence(key).toString(QKeySequence::NativeText);
    };
    QMenu menu(this);
    QAction* cutAction = menu.addAction(tr("Cu&t") + shortcut(QKeySequence::Cut));
    cutAction->setEnabled(editable && selected && echoMode() == QLineEdit::Normal);
    connect(cutAction, &QAction::triggered, this, &TMaskEdit::cutMasked);
    QAction* copyAction = menu.addAction(tr("&Copy") + shortcut(QKeySequence::Copy));
    copyAction->setEnabled(selected && echoMode() == QLineEdit::Normal);
    connect(copyAction, &QAction::triggered, this, &QLineEdit::copy);
    QAction* pasteAction = menu.addAction(tr("&Paste") + shortcut(QKeySequence::Paste));
    pasteAction->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    connect(pasteAction, &QAction::triggered, this, &TMaskEdit::pasteMasked);
    QAction* deleteAction = menu.addAction(tr("Delete"));
    deleteAction->setEnabled(editable && selected);
    connect(deleteAction, &QAction::triggered, this, &TMaskEdit::deleteSelectionMasked);
    menu.addSeparator();
    QAction* selectAllAction = menu.addAction(tr("Select All") + shortcut(QKeySequence::SelectAll));
    connect(selectAllAction, &QAction::triggered, this, &QLineEdit::selectAll);
    menu.exec(event->globalPos());
}
