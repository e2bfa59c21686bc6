// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "qtpeer.h"
#include "tform.h"
#include "tlabel.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>

namespace {

template<class Control>
Control* controlAs(QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property("tavrinControl").isValid()) {
        return nullptr;
    }
    return dynamic_cast<Control*>(ControlOf(object));
}

// The one place the class library's roles become Qt's.
QAccessible::Role qtRole(TAccessibleRole role)
{
    switch (role) {
    case TAccessibleRole::Window:
        return QAccessible::Window;
    case TAccessibleRole::Grouping:
        return QAccessible::Grouping;
    case TAccessibleRole::StaticText:
        return QAccessible::StaticText;
    case TAccessibleRole::Link:
        return QAccessible::Link;
    case TAccessibleRole::PushButton:
        return QAccessible::PushButton;
    case TAccessibleRole::RadioButton:
        return QAccessible::RadioButton;
    case TAccessibleRole::EditableText:
        return QAccessible::EditableText;
    case TAccessibleRole::ProgressBar:
        return QAccessible::ProgressBar;
    case TAccessibleRole::Graphic:
        return QAccessible::Graphic;
    }
    return QAccessible::Client;
}

// A widget of ours that Qt's own interfaces would take for a plain client area or a plain label: what
// it tells is the control's accessible description, read afresh on every question.
class DescribedAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    DescribedAccessible(QWidget* widget, TControl& control)
        : QAccessibleWidget(widget, QAccessible::Client), m_control(control)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface && info().HasRange) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::Role role() const override
    {
        return qtRole(info().Role);
    }

    QString text(QAccessible::Text t) const override
    {
        const TAccessibleInfo described = info();
        switch (t) {
        case QAccessible::Name:
            return QString::fromStdString(described.Name);
        case QAccessible::Description:
            return QString::fromStdString(described.Description);
        case QAccessible::Value:
            return described.HasValue ? QString::fromStdString(described.Value) : QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }

    QAccessible::State state() const override
    {
        // Shown, enabled and focused as Qt sees the widget; the rest is the description's.
        QAccessible::State state = QAccessibleWidget::state();
        const TAccessibleInfo described = info();
        state.checkable = described.Checkable;
        state.checked = described.Checked;
        state.readOnly = described.ReadOnly;
        state.defaultButton = described.IsDefault;
        state.linked = described.Role == TAccessibleRole::Link;
        return state;
    }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (info().Clickable) {
            names.prepend(pressAction());
        }
        return names;
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction() || !info().Clickable) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Requests arrive from the accessibility bridge, which waits for the answer; the click may
        // open an error box with its own event loop, so it runs after this call has returned.
        QPointer<QWidget> target = widget();
        QMetaObject::invokeMethod(
            widget(),
            [target] {
                if (TControl* control = target ? controlAs<TControl>(target.data()) : nullptr) {
                    control->AccessibleAction();
                }
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction() && info().Role == TAccessibleRole::Link) {
            return { QStringLiteral("Return"), QStringLiteral("Space") };
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }

    QVariant currentValue() const override
    {
        return info().Position;
    }

    void setCurrentValue(const QVariant& /*value*/) override
    {
        // Read-only: every range of ours is the program's to set, not the user's.
    }

    QVariant maximumValue() const override
    {
        return info().Maximum;
    }

    QVariant minimumValue() const override
    {
        return info().Minimum;
    }

    QVariant minimumStepSize() const override
    {
        return 0;
    }

private:
    TAccessibleInfo info() const
    {
        return m_control.AccessibleInfo();
    }

    TControl& m_control;
};

QAccessibleInterface* classLibFactory(const QString& /*className*/, QObject* object)
{
    // Qt's own interfaces tell what its labels, buttons, edit boxes and group boxes are; the windows,
    // the drawn controls and the links are ours to describe.
    auto* widget = static_cast<QWidget*>(object);
    if (auto* form = controlAs<TForm>(object); form && widget->isWindow()) {
        return new DescribedAccessible(widget, *form);
    }
    if (auto* graphic = controlAs<TGraphicControl>(object)) {
        return new DescribedAccessible(widget, *graphic);
    }
    if (auto* label = controlAs<TLabel>(object); label && label->IsLink()) {
        return new DescribedAccessible(widget, *label);
    }
    return nullptr;
}

} // namespace

void InstallClassLibAccessibility()
{
    static bool installed = false;
    if (!installed) {
        installed = true;
        QAccessible::installFactory(&classLibFactory);
    }
}

void ForgetAccessibleInterface(QWidget* widget)
{
    InstallClassLibAccessibility();
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(widget);
    if (cached) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}
