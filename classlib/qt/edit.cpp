// SPDX-License-Identifier: MIT
// Edit boxes on Qt: a line edit, and for a masked box a line edit whose every change goes through the
// mask. Keys the mask knows are handed over; navigation stays Qt's, then the cursor is moved off literals.
#include "qtpeer.h"
#include "tmaskedit.h"
#include "unicode.h"

#include <QAction>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionFrame>
#include <algorithm>

namespace {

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

class QtLineEdit : public QLineEdit
{
public:
    QtLineEdit(TEdit& edit, bool masked, QWidget* parent) : QLineEdit(parent), m_edit(edit), m_masked(masked)
    {
        if (m_masked) {
            // A drop would insert at a free place in the text, past the mask's rules.
            setAcceptDrops(false);
            connect(this, &QLineEdit::textChanged, this, [this] { onTextChanged(); });
        } else {
            connect(this, &QLineEdit::textChanged, this, [this] { dropNuls(); });
        }
    }

    // Set while the class library itself puts a text in, so it is not taken for a program's.
    bool rendering = false;

protected:
    TMaskEdit* masked() const
    {
        if (!m_masked) {
            return nullptr;
        }
        auto* edit = static_cast<TMaskEdit*>(&m_edit);
        return edit->IsMasked() ? edit : nullptr;
    }

    int cursorPoint() const
    {
        return CodePointsBefore(text().toStdU16String(), cursorPosition());
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        TMaskEdit* edit = masked();
        if (!edit || isReadOnly()) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        if (event->key() == Qt::Key_Escape) {
            // The class library had it first and left it: the Escape belongs to the window.
            event->ignore();
            return;
        }
        event->accept();
        if (event->matches(QKeySequence::Paste)) {
            edit->Paste();
        } else if (event->matches(QKeySequence::Cut)) {
            if (echoMode() == QLineEdit::Normal) {
                edit->CutSelection();
            }
        } else if (event->matches(QKeySequence::Undo) || event->matches(QKeySequence::Redo)) {
            // The field keeps no history of its own; Escape undoes the visit.
        } else if (event->matches(QKeySequence::DeleteEndOfLine)) {
            edit->DeleteToEnd();
        } else if (event->matches(QKeySequence::DeleteCompleteLine)) {
            edit->DeleteAll();
        } else if (event->matches(QKeySequence::DeleteStartOfWord)) {
            edit->DeleteKey(false);
        } else if (event->matches(QKeySequence::DeleteEndOfWord)) {
            edit->DeleteKey(true);
        } else if (event->key() == Qt::Key_Backspace) {
            edit->DeleteKey(false);
        } else if (event->key() == Qt::Key_Delete) {
            edit->DeleteKey(true);
        } else if (isTypedText(event)) {
            edit->TypeText(event->text().toStdU32String());
        } else {
            // Navigation, selection, copy, Return: the line edit's own handling, then off any literal the
            // cursor landed before. A text set from a slot during Return (returnPressed) is a program's
            // and stands; whatever else the line edit did to the text on its own is undone.
            const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
            const QPointer<QtLineEdit> self(this);
            const int before = cursorPoint();
            m_baseEditing += enter ? 0 : 1;
            QLineEdit::keyPressEvent(event);
            if (!self) {
                return;
            }
            m_baseEditing -= enter ? 0 : 1;
            edit->RestoreShown();
            edit->CursorMoved(before, cursorPoint());
        }
    }

    void inputMethodEvent(QInputMethodEvent* event) override
    {
        TMaskEdit* edit = masked();
        if (!edit || isReadOnly()) {
            QLineEdit::inputMethodEvent(event);
            return;
        }
        // Composition runs in the input method's own window; only the committed text reaches the field.
        if (!event->commitString().isEmpty()) {
            edit->TypeText(event->commitString().toStdU32String());
        }
        event->accept();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        TMaskEdit* edit = masked();
        if (!edit) {
            QLineEdit::mouseReleaseEvent(event);
            return;
        }
        // A middle click pastes the selection clipboard at a free place; that is not a masked edit.
        const QPointer<QtLineEdit> self(this);
        ++m_baseEditing;
        QLineEdit::mouseReleaseEvent(event);
        if (self) {
            --m_baseEditing;
            edit->RestoreShown();
            if (event->button() == Qt::LeftButton) {
                edit->Clicked();
            }
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        m_edit.Enter(FromQtFocusReason(event->reason()));
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        // During a focus change the application already names the new focus widget.
        const bool left = m_edit.DoExit(FromQtFocusReason(event->reason()), ControlOf(QApplication::focusWidget()));
        if (!left && event->reason() == Qt::MouseFocusReason) {
            RefuseThisMousePress();
        }
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        TMaskEdit* edit = masked();
        if (!edit) {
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
        connect(cutAction, &QAction::triggered, this, [edit] { edit->CutSelection(); });
        QAction* copyAction = menu.addAction(tr("&Copy") + shortcut(QKeySequence::Copy));
        copyAction->setEnabled(selected && echoMode() == QLineEdit::Normal);
        connect(copyAction, &QAction::triggered, this, &QLineEdit::copy);
        QAction* pasteAction = menu.addAction(tr("&Paste") + shortcut(QKeySequence::Paste));
        pasteAction->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
        connect(pasteAction, &QAction::triggered, this, [edit] { edit->Paste(); });
        QAction* deleteAction = menu.addAction(tr("Delete"));
        deleteAction->setEnabled(editable && selected);
        connect(deleteAction, &QAction::triggered, this, [edit] { edit->DeleteKey(true); });
        menu.addSeparator();
        QAction* selectAllAction = menu.addAction(tr("Select All") + shortcut(QKeySequence::SelectAll));
        connect(selectAllAction, &QAction::triggered, this, &QLineEdit::selectAll);
        menu.exec(event->globalPos());
    }

private:
    // A NUL (pasted, or in a text a program set) shows as nothing here, yet would end the name the field
    // is read as wherever it goes next: the field holds none, so what it shows is what it gives.
    void dropNuls()
    {
        const QString shown = text();
        if (!shown.contains(QChar(0))) {
            return;
        }
        const int cursor = cursorPosition() - shown.left(cursorPosition()).count(QChar(0));
        QString kept = shown;
        kept.remove(QChar(0));
        setText(kept);
        setCursorPosition(cursor);
    }

    void onTextChanged()
    {
        // Only a text set by a program comes here: the class library's own texts and the line edit's
        // own edits are filtered out (the latter are undone by RestoreShown). It counts as SetText.
        TMaskEdit* edit = masked();
        if (!edit || rendering || m_baseEditing > 0) {
            return;
        }
        edit->SetText(text().toStdString());
    }

    TEdit& m_edit;
    bool m_masked;
    int m_baseEditing = 0; // inside a call of the line edit's own handling of a key or click
};

class QtEditPeer final : public QtPeer<EditPeer>
{
public:
    QtEditPeer(TEdit& edit, bool masked)
        : QtPeer(edit, new QtLineEdit(edit, masked, parentWidget(edit))), m_masked(masked)
    {
    }

    QtLineEdit* edit() const
    {
        return static_cast<QtLineEdit*>(widget());
    }

    void SetText(const std::string& text) override
    {
        const QScopedValueRollback<bool> rendering(edit()->rendering, true);
        const QString next = QString::fromStdString(text);
        if (m_masked && edit()->text() != next) {
            replaceChangedPart(next);
        }
        if (edit()->text() != next) {
            edit()->setText(next);
        }
    }

    std::string Text() const override
    {
        return edit()->text().toStdString();
    }

    void SetSelection(int anchor, int cursor) override
    {
        const std::u16string text = edit()->text().toStdU16String();
        const int from = Utf16IndexOf(text, anchor);
        const int to = Utf16IndexOf(text, cursor);
        if (from == to) {
            edit()->setCursorPosition(to);
        } else {
            edit()->setSelection(from, to - from);
        }
    }

    int SelectionStart() const override
    {
        const int start = edit()->hasSelectedText() ? edit()->selectionStart() : edit()->cursorPosition();
        return CodePointsBefore(edit()->text().toStdU16String(), start);
    }

    int SelectionEnd() const override
    {
        const int end = edit()->hasSelectedText() ? edit()->selectionEnd() : edit()->cursorPosition();
        return CodePointsBefore(edit()->text().toStdU16String(), end);
    }

    int CursorPosition() const override
    {
        return CodePointsBefore(edit()->text().toStdU16String(), edit()->cursorPosition());
    }

    TSize ContentExtent() const override
    {
        // What a masked field shows is fixed by its mask; it must fit the box with the frame and the
        // line edit's margins around it.
        const auto* masked = dynamic_cast<const TMaskEdit*>(&control());
        if (!masked || !masked->IsMasked()) {
            return {};
        }
        QStyleOptionFrame option;
        option.initFrom(edit());
        const int frame = edit()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, edit());
        const QMargins margins = edit()->textMargins();
        // The line edit keeps two pixels of its own on each side, and a pixel for the cursor.
        const int chrome = 2 * frame + margins.left() + margins.right() + 2 * 2 + 1;
        const QFontMetrics metrics = edit()->fontMetrics();
        const int text = std::max(metrics.horizontalAdvance(edit()->text()),
                                  metrics.horizontalAdvance(QString::fromStdString(masked->WidestText())));
        return { text + chrome, 0 };
    }

private:
    // A masked field is rendered whole after every key; put in whole, its text would reach assistive
    // technology as the field replaced on every key. Only the run that changed is deleted and inserted,
    // at the cursor, so a screen reader hears the typed digit (and the caret where it stands).
    void replaceChangedPart(const QString& next)
    {
        QLineEdit* line = edit();
        const QString current = line->text();
        qsizetype prefix = 0;
        while (prefix < current.size() && prefix < next.size() && current[prefix] == next[prefix]) {
            ++prefix;
        }
        qsizetype suffix = 0;
        while (suffix < current.size() - prefix && suffix < next.size() - prefix
               && current[current.size() - 1 - suffix] == next[next.size() - 1 - suffix]) {
            ++suffix;
        }
        // Never inside a surrogate pair. A suffix that takes all of the text after the prefix starts where the
        // prefix ends, which the first loop has already kept out of a pair: there is no unit before it to look
        // at when the prefix is empty.
        while (prefix > 0 && prefix < current.size() && QChar::isLowSurrogate(current[prefix].unicode())) {
            --prefix;
        }
        while (suffix > 0 && suffix < current.size() - prefix
               && QChar::isHighSurrogate(current[current.size() - suffix - 1].unicode())) {
            --suffix;
        }
        line->deselect();
        line->setCursorPosition(int(prefix));
        for (qsizetype left = current.size() - prefix - suffix; left > 0;) {
            const qsizetype before = line->text().size();
            line->del();
            const qsizetype removed = before - line->text().size();
            if (removed <= 0) {
                break; // the caller puts the text in whole
            }
            left -= removed;
        }
        line->insert(next.mid(prefix, next.size() - prefix - suffix));
    }

    bool m_masked;
};

} // namespace

namespace Backend {

std::unique_ptr<EditPeer> CreateEditPeer(TEdit& edit, bool masked)
{
    return std::make_unique<QtEditPeer>(edit, masked);
}

} // namespace Backend
