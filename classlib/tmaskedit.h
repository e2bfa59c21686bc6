// SPDX-License-Identifier: MIT
// A one-line edit box with an edit mask: fixed positions typed in overwrite mode, literals the cursor passes
// over, Escape to undo the visit, and a check of the required positions when the focus moves on.
#pragma once

#include "maskengine.h"

#include <QLineEdit>
#include <QString>

#include <functional>
#include <string>

class TMaskEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString editMask READ editMask WRITE setEditMask)
    Q_PROPERTY(QString timeSeparator READ timeSeparator WRITE setTimeSeparator)
    Q_PROPERTY(QString dateSeparator READ dateSeparator WRITE setDateSeparator)
    Q_PROPERTY(QString maskedText READ Text WRITE setMaskedText)

public:
    using BeepFunction = std::function<void()>;

    explicit TMaskEdit(QWidget* parent = nullptr);
    ~TMaskEdit() override;

    // See MaskEngine for the grammar. An empty mask makes a plain edit box.
    QString editMask() const;
    void setEditMask(const QString& mask);
    // What ":" and "/" in the mask stand for; the defaults come from the locale. Values typed so far stay.
    QString timeSeparator() const;
    void setTimeSeparator(const QString& separator);
    QString dateSeparator() const;
    void setDateSeparator(const QString& separator);

    // What the field yields: literals (unless the mask drops them) and a blank for every unfilled position.
    QString Text() const;
    // Fills the field from `text` by the typing rules (literals in the text are passed over, blanks leave a
    // position empty). The result counts as the field's unchanged state. QLineEdit::setText lands here too.
    void setMaskedText(const QString& text);
    // What the field shows: the blank character in unfilled positions.
    QString editText() const;
    // Whether the user changed the field since it was entered.
    bool isModified() const;
    // Raises EDBEditError, with the cursor placed on it, when a required position is unfilled.
    void ValidateEdit();

    // The message of the error raised for unfilled required positions (UTF-8).
    static const std::string& invalidInputMessage();

    // Refused keys sound the bell through this; tests count instead.
    static void setBeepFunction(BeepFunction function);
    static void resetBeepFunction();

public slots:
    // Clipboard text entered at the cursor: what fits the mask is kept, the rest refused with one beep.
    void pasteMasked();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool isMasked() const;
    void render();
    void syncCursorFromWidget();
    int textIndexOf(int position) const;
    int positionOfTextIndex(int index) const;
    void typeText(const QString& text);
    void deleteKey(bool forward);
    void cutMasked();
    void deleteSelectionMasked();
    void finishEdit(const std::u32string& contentsBefore);
    void restoreEntry();
    void undoBaseEdit();
    void onTextChanged();
    static void beep();

    MaskEngine m_engine;
    QString m_editMask;
    QString m_display; // what the engine shows
    QString m_shown; // what the line edit holds after the last render (it may cut an absurdly long mask)
    std::u32string m_entryContents; // restored by Escape
    bool m_modified = false;
    bool m_rendering = false;
    int m_baseEditing = 0; // inside a call of the line edit's own handling of a key or click
};
