// SPDX-License-Identifier: MIT
#include "accessibility.h"

#include "tform.h"
#include "tgauge.h"
#include "tshape.h"

#include <QAccessibleValueInterface>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QLabel>

namespace {

// Lives as a child of its label: the label's accessible interface finds it there to run `open`.
class LinkActivator : public QObject
{
    Q_OBJECT

public:
    LinkActivator(QLabel* label, std::function<void()> open) : QObject(label), m_label(label), m_open(std::move(open))
    {
        label->installEventFilter(this);
    }

    void open() const
    {
        m_open();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched != m_label) {
            return false;
        }
        switch (event->type()) {
        case QEvent::KeyPress: {
            const auto* key = static_cast<QKeyEvent*>(event);
            const bool activates
                = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter || key->key() == Qt::Key_Space;
            if (!activates || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) {
                return false;
            }
            // Eaten either way: passed on, Enter would reach the form and click its default button.
            // A held key repeats; one opened page is enough.
            if (!key->isAutoRepeat()) {
                open();
            }
            return true;
        }
        case QEvent::FocusIn:
        case QEvent::FocusOut: {
            // A label draws no focus frame, so the underline is the keyboard user's only cue.
            QFont font = m_label->font();
            font.setUnderline(event->type() == QEvent::FocusIn);
            m_label->setFont(font);
            return false;
        }
        default:
            return false;
        }
    }

private:
    QLabel* m_label;
    std::function<void()> m_open;
};

LinkActivator* activatorOf(QObject* object)
{
    return object ? object->findChild<LinkActivator*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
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
        if (LinkActivator* activator = activatorOf(widget())) {
            QMetaObject::invokeMethod(activator, &LinkActivator::open, Qt::QueuedConnection);
        }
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
    explicit GaugeAccessible(TGauge* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar)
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
        return gauge()->progress();
    }

    void setCurrentValue(const QVariant& /*value*/) override
    {
        // Read-only: the value is the clock's, not the user's.
    }

    QVariant maximumValue() const override
    {
        return gauge()->maxValue();
    }

    QVariant minimumValue() const override
    {
        return gauge()->minValue();
    }

    QVariant minimumStepSize() const override
    {
        return 0;
    }

private:
    TGauge* gauge() const
    {
        return static_cast<TGauge*>(widget());
    }
};

QAccessibleInterface* classLibFactory(const QString& /*className*/, QObject* object)
{
    if (!object || !object->isWidgetType()) {
        return nullptr;
    }
    if (auto* form = qobject_cast<TForm*>(object); form && form->isWindow()) {
        // Qt makes a plain client area of a bare QWidget; a screen reader announces windows by role.
        return new QAccessibleWidget(form, QAccessible::Window);
    }
    if (auto* gauge = qobject_cast<TGauge*>(object)) {
        return new GaugeAccessible(gauge);
    }
    if (auto* shape = qobject_cast<TShape*>(object)) {
        return new QAccessibleWidget(shape, QAccessible::Graphic);
    }
    if (auto* label = qobject_cast<QLabel*>(object); label && activatorOf(label)) {
        return new LinkLabelAccessible(label);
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

void MakeLinkLabel(QLabel* label, std::function<void()> open)
{
    InstallClassLibAccessibility();
    // Tab only: a click opens the link without taking the focus from where the user left it.
    label->setFocusPolicy(Qt::TabFocus);
    new LinkActivator(label, std::move(open));
    // A label announces its text as soon as it gets one, and the plain-text interface made for that
    // stays cached; dropped here, the next query makes the link's.
    QAccessibleInterface* cached = QAccessible::queryAccessibleInterface(label);
    if (cached && cached->role() != QAccessible::Link) {
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(cached));
    }
}

#include "accessibility.moc"
