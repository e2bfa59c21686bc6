// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "qtpeer.h"
#include "tform.h"
#include "tgauge.h"
#include "timage.h"
#include "tlabel.h"
#include "tshape.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QLabel>

namespace {

template<class Control>
Control* controlAs(QObject* object)
{
    if (!object || !object->isWidgetType() || !object->property("tavrinControl").isValid()) {
        return nullptr;
    }
    return dynamic_cast<Control*>(ControlOf(object));
}

class LinkLabelAccessible : public QAccessibleWidget
{
public:
    explicit LinkLabelAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::Link)
    {
    }

    QString text(QAccessible::Text t) const override
    {
        // A plain widget takes its name from a buddy label; a link's name is what it shows.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            return static_cast<QLabel*>(widget())->text();
        }
        return QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& actionName) override
    {
        if (actionName != pressAction()) {
            QAccessibleWidget::doAction(actionName);
            return;
        }
        // Requests arrive from the accessibility bridge, which waits for the answer; the launch may
        // open an error box with its own event loop, so it runs after this call has returned.
        QPointer<QWidget> target = widget();
        QMetaObject::invokeMethod(
            widget(),
            [target] {
                if (auto* label = target ? controlAs<TLabel>(target.data()) : nullptr) {
                    label->Click();
                }
            },
            Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString& actionName) const override
    {
        if (actionName == pressAction()) {
            return { QStringLiteral("Return"), QStringLiteral("Space") };
        }
        return QAccessibleWidget::keyBindingsForAction(actionName);
    }
};

// A gauge only shows a value, so it is a progress bar to assistive technology, never a control.
class GaugeAccessible : public QAccessibleWidget, public QAccessibleValueInterface
{
public:
    GaugeAccessible(QWidget* widget, TGauge& gauge)
        : QAccessibleWidget(widget, QAccessible::ProgressBar), m_gauge(gauge)
    {
    }

    void* interface_cast(QAccessible::InterfaceType type) override
    {
        if (type == QAccessible::ValueInterface) {
            return static_cast<QAccessibleValueInterface*>(this);
        }
        return QAccessibleWidget::interface_cast(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    QVariant currentValue() const override
    {
        return m_gauge.Progress();
    }

    void setCurrentValue(const QVariant& /*value*/) override
    {
        // Read-only: the value is the clock's, not the user's.
    }

    QVariant maximumValue() const override
    {
        return m_gauge.MaxValue();
    }

    QVariant minimumValue() const override
    {
        return m_gauge.MinValue();
    }

    QVariant minimumStepSize() const override
    {
        return 0;
    }

private:
    TGauge& m_gauge;
};

QAccessibleInterface* classLibFactory(const QString& /*className*/, QObject* object)
{
    if (auto* form = controlAs<TForm>(object); form && static_cast<QWidget*>(object)->isWindow()) {
        // Qt makes a plain client area of a bare QWidget; a screen reader announces windows by role.
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    }
    if (auto* gauge = controlAs<TGauge>(object)) {
        return new GaugeAccessible(static_cast<QWidget*>(object), *gauge);
    }
    if (controlAs<TShape>(object) || controlAs<TImage>(object)) {
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Graphic);
    }
    if (auto* label = controlAs<TLabel>(object); label && label->IsLink()) {
        return new LinkLabelAccessible(static_cast<QLabel*>(object));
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
