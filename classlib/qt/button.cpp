// SPDX-License-Identifier: MIT
// Buttons on Qt: the radio button (its group rules are the class library's), the OK button and the
// group box.
#include "canvas.h"
#include "qtpeer.h"
#include "tbitbtn.h"
#include "tgroupbox.h"
#include "tradiobutton.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopedValueRollback>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QStylePainter>

namespace {

constexpr int GlyphSize = 14;

class QtRadioButton : public QRadioButton
{
public:
    QtRadioButton(TRadioButton& button, QWidget* parent) : QRadioButton(parent), m_button(button)
    {
        // Which buttons exclude each other is the class library's rule; Qt's, the same among siblings,
        // is kept for what assistive technology reads from it (a radio button rather than a check box).
        setAutoExclusive(true);
    }

    bool updating = false;

protected:
    // A click or Space: the class library checks this button and unchecks the rest of its group; a
    // checked button stays checked.
    void nextCheckState() override
    {
        m_button.Click();
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QRadioButton::focusInEvent(event);
        m_button.Enter(FromQtFocusReason(event->reason()));
    }

private:
    TRadioButton& m_button;
};

class QtRadioButtonPeer final : public QtPeer<ButtonPeer>
{
public:
    explicit QtRadioButtonPeer(TRadioButton& button) : QtPeer(button, new QtRadioButton(button, parentWidget(button)))
    {
    }

    QtRadioButton* button() const
    {
        return static_cast<QtRadioButton*>(widget());
    }

    void SetText(const std::string& text) override
    {
        button()->setText(QString::fromStdString(text));
    }

    void SetChecked(bool checked) override
    {
        // Qt refuses to uncheck the checked button of an exclusive group; the class library may.
        button()->setAutoExclusive(checked);
        button()->setChecked(checked);
        button()->setAutoExclusive(true);
    }

    void SetDefault(bool /*isDefault*/) override
    {
    }

    TSize ContentExtent() const override
    {
        if (button()->text().isEmpty()) {
            return {};
        }
        // The circle, the gap and the caption; the height is the platform's.
        return { button()->sizeHint().width(), 0 };
    }
};

// The OK button. Styles mark the window's default button with the same outline they give the focused
// one, so focus on it would not show: a focus frame is drawn inside whenever it has the focus.
class QtBitBtn : public QPushButton
{
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPushButton::paintEvent(event);
        if (!hasFocus()) {
            return;
        }
        QStyleOptionButton button;
        initStyleOption(&button);
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.state |= QStyle::State_KeyboardFocusChange;
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &button, this);
        focus.backgroundColor = palette().color(QPalette::Button);
        QStylePainter painter(this);
        painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
};

class QtBitBtnPeer final : public QtPeer<ButtonPeer>
{
public:
    explicit QtBitBtnPeer(TBitBtn& button) : QtPeer(button, new QtBitBtn(parentWidget(button)))
    {
        auto* push = this->button();
        push->setIcon(CheckMarkGlyph());
        push->setIconSize(QSize(GlyphSize, GlyphSize));
        // Enter is the window's business (its default button), not a focused button's.
        push->setAutoDefault(false);
        QObject::connect(push, &QPushButton::clicked, push, [&button] { button.Click(); });
    }

    QPushButton* button() const
    {
        return static_cast<QPushButton*>(widget());
    }

    void SetText(const std::string& text) override
    {
        button()->setText(QString::fromStdString(text));
    }

    void SetChecked(bool /*checked*/) override
    {
    }

    void SetDefault(bool isDefault) override
    {
        button()->setDefault(isDefault);
    }

    TSize ContentExtent() const override
    {
        // The glyph, a gap, the caption and the style's margins.
        QStyleOptionButton option;
        option.initFrom(button());
        const int margin = button()->style()->pixelMetric(QStyle::PM_ButtonMargin, &option, button());
        const int frame = button()->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button());
        const int text = button()->fontMetrics().horizontalAdvance(button()->text());
        return { GlyphSize + 4 + text + margin + 2 * frame, 0 };
    }
};

class QtGroupBoxPeer final : public QtPeer<ControlPeer>
{
public:
    explicit QtGroupBoxPeer(TGroupBox& box) : QtPeer(box, new QGroupBox(parentWidget(box)))
    {
        widget()->setFocusPolicy(Qt::NoFocus);
    }

    void SetText(const std::string& text) override
    {
        static_cast<QGroupBox*>(widget())->setTitle(QString::fromStdString(text));
    }

    void SetTabStop(bool /*tabStop*/) override
    {
    }

    TSize ContentExtent() const override
    {
        // The caption sits on the frame, inset from its corner on both sides.
        const auto* box = static_cast<QGroupBox*>(widget());
        if (box->title().isEmpty()) {
            return {};
        }
        return { box->minimumSizeHint().width(), 0 };
    }
};

} // namespace

namespace Backend {

std::unique_ptr<ButtonPeer> CreateRadioButtonPeer(TRadioButton& button)
{
    return std::make_unique<QtRadioButtonPeer>(button);
}

std::unique_ptr<ButtonPeer> CreateBitBtnPeer(TBitBtn& button)
{
    return std::make_unique<QtBitBtnPeer>(button);
}

std::unique_ptr<ControlPeer> CreateGroupBoxPeer(TGroupBox& box)
{
    return std::make_unique<QtGroupBoxPeer>(box);
}

} // namespace Backend
