// SPDX-License-Identifier: MIT
// What every window of ours has in common on Qt: the widget behind a control and back, the forms' font,
// colours and focus reasons in Qt's terms.
#include "qtpeer.h"

QtWidgetHolder::~QtWidgetHolder() = default;

QWidget* QtWidget(const TControl* control)
{
    const auto* holder = control ? dynamic_cast<const QtWidgetHolder*>(control->Peer()) : nullptr;
    return holder ? holder->widget() : nullptr;
}

TControl* ControlOf(const QObject* object)
{
    for (; object; object = object->parent()) {
        const QVariant value = object->property("tavrinControl");
        if (value.isValid()) {
            return static_cast<TControl*>(value.value<void*>());
        }
        if (object->isWidgetType() && static_cast<const QWidget*>(object)->isWindow()) {
            break;
        }
    }
    return nullptr;
}

QFont QtFormFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QColor QtColor(TColor color, const QPalette& palette)
{
    if (!IsSystemColor(color)) {
        return QColor(RedOf(color), GreenOf(color), BlueOf(color));
    }
    switch (color & 0xFF) {
    case 0x08:
        return palette.color(QPalette::WindowText);
    case 0x1A:
        return palette.color(QPalette::Link);
    case 0x0F:
    default:
        return palette.color(QPalette::Window);
    }
}

Qt::FocusReason QtFocusReason(TFocusReason reason)
{
    switch (reason) {
    case TFocusReason::Tab:
        return Qt::TabFocusReason;
    case TFocusReason::Backtab:
        return Qt::BacktabFocusReason;
    case TFocusReason::Mouse:
        return Qt::MouseFocusReason;
    case TFocusReason::Window:
    case TFocusReason::Shown:
        return Qt::ActiveWindowFocusReason;
    case TFocusReason::Popup:
        return Qt::PopupFocusReason;
    case TFocusReason::Other:
    default:
        return Qt::OtherFocusReason;
    }
}

TFocusReason FromQtFocusReason(Qt::FocusReason reason)
{
    switch (reason) {
    case Qt::TabFocusReason:
        return TFocusReason::Tab;
    case Qt::BacktabFocusReason:
        return TFocusReason::Backtab;
    case Qt::MouseFocusReason:
        return TFocusReason::Mouse;
    case Qt::ActiveWindowFocusReason:
        return TFocusReason::Window;
    case Qt::OtherFocusReason:
    case Qt::NoFocusReason:
        return TFocusReason::Other;
    default:
        // A popup, the menu bar or a shortcut took or gave the focus: the user did not move it.
        return TFocusReason::Popup;
    }
}
