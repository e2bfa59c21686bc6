// SPDX-License-Identifier: MIT
// A label on Qt: plain text, transparent, reporting clicks and pointer moves; a link shows the focus by
// an underline and is a link to assistive technology.
#include "accessibility.h"
#include "qtpeer.h"
#include "tlabel.h"

#include <QAccessible>
#include <QLabel>
#include <QMouseEvent>

#include <algorithm>

namespace {

class QtLabel : public PointerReporting<QLabel>
{
public:
    QtLabel(TLabel& label, QWidget* parent) : PointerReporting(label, parent), m_label(label)
    {
        // Captions are never taken for markup, and the box clips whatever does not fit.
        setTextFormat(Qt::PlainText);
        setFocusPolicy(Qt::NoFocus);
        // Every text starts at its label's left edge, as designed, in any direction of writing. Left to
        // itself, Qt sets a text that begins in a right-to-left script (a time with an Arabic marker) at
        // the right edge, where the design has put something else: the bell's dot.
        setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
    }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLabel::focusInEvent(event);
        underline(true);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLabel::focusOutEvent(event);
        underline(false);
    }

private:
    // A label draws no focus frame, so the underline is the keyboard user's only cue.
    void underline(bool on)
    {
        QFont font = this->font();
        font.setUnderline(on && m_label.IsLink());
        setFont(font);
    }

    TLabel& m_label;
};

class QtLabelPeer final : public QtPeer<LabelPeer>
{
public:
    explicit QtLabelPeer(TLabel& label) : QtPeer(label, new QtLabel(label, parentWidget(label)))
    {
    }

    QLabel* label() const
    {
        return static_cast<QLabel*>(widget());
    }

    void SetText(const std::string& text) override
    {
        label()->setText(QString::fromStdString(text));
    }

    void SetTabStop(bool tabStop) override
    {
        // Tab only: a click opens a link without taking the focus from where the user left it.
        label()->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
    }

    TSize ContentExtent() const override
    {
        const QFontMetrics metrics = label()->fontMetrics();
        int width = metrics.horizontalAdvance(label()->text());
        for (const std::string& sample : static_cast<const TLabel&>(control()).SampleTexts()) {
            width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(sample)));
        }
        if (width == 0) {
            return {};
        }
        return { width, metrics.height() };
    }

    void SetLink(bool /*link*/) override
    {
        ForgetAccessibleInterface(label());
    }

    void SetFocusControl(ControlPeer* control) override
    {
        const auto* holder = dynamic_cast<const QtWidgetHolder*>(control);
        label()->setBuddy(holder ? holder->widget() : nullptr);
    }
};

} // namespace

namespace Backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label)
{
    return std::make_unique<QtLabelPeer>(label);
}

} // namespace Backend
