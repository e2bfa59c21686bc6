// SPDX-License-Identifier: MIT
// The Qt backend's side of the class library: the widget behind each control. Used by the backend's own
// files and by tests that drive the Qt widgets themselves; the windows never see it.
#pragma once

#include "backend.h"

#include <QColor>
#include <QFont>
#include <QMouseEvent>
#include <QPalette>
#include <QPointer>
#include <QWidget>

class QTimer;
class QtColumnMenu;
class TPopupMenu;
class TTimer;

// The widget standing for a control; null for none.
QWidget* QtWidget(const TControl* control);
// The control a widget (or a widget inside it) stands for; null for widgets of no control.
TControl* ControlOf(const QObject* object);
QtColumnMenu* QtMenuWidget(const TPopupMenu* menu);
QTimer* QtTimerOf(const TTimer* timer);

// The window font of every form: the design's 8-point sans at 11 pixels, metric-compatible.
QFont QtFormFont();
QColor QtColor(TColor color, const QPalette& palette);
Qt::FocusReason QtFocusReason(TFocusReason reason);
TFocusReason FromQtFocusReason(Qt::FocusReason reason);
// One filter on the application turns keys for our windows into the class library's key handling
// and a change of the regional settings into an update of the formats. Installed with the first window.
void InstallQtEventHook();
// The mouse press being delivered took the focus from a field whose check refused to let it go, and the
// focus is back there: the press goes no further, so the button it was on is not clicked as well.
void RefuseThisMousePress();

// A widget of ours that reports the pointer: every move, and a left release over the widget as a click.
// The release reaches the widget the press went to, so dragging off is the way to cancel.
template<class Widget>
class PointerReporting : public Widget
{
public:
    template<class... Args>
    explicit PointerReporting(TControl& control, Args&&... args)
        : Widget(std::forward<Args>(args)...), m_pointed(control)
    {
        // Moves without a pressed button reach OnMouseMove too.
        this->setMouseTracking(true);
    }

protected:
    void mouseMoveEvent(QMouseEvent* event) override
    {
        Widget::mouseMoveEvent(event);
        m_pointed.MouseMove();
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        Widget::mouseReleaseEvent(event);
        if (event->button() == Qt::LeftButton && this->rect().contains(event->position().toPoint())) {
            m_pointed.Click();
        }
    }

private:
    TControl& m_pointed;
};

// Knows its widget; every peer of this backend is one.
class QtWidgetHolder
{
public:
    virtual ~QtWidgetHolder();
    virtual QWidget* widget() const = 0;
    // The window the widget sits on changed its size.
    virtual void WindowResized()
    {
    }
};

// What every widget-backed peer does the same way. The widget is deleted with the peer unless Qt has
// already deleted it with its parent.
template<class Base>
class QtPeer : public Base, public QtWidgetHolder
{
public:
    QtPeer(TControl& control, QWidget* widget) : m_control(control), m_widget(widget)
    {
        m_widget->setProperty("tavrinControl", QVariant::fromValue(static_cast<void*>(&control)));
        m_widget->setObjectName(QString::fromStdString(control.Name()));
    }
    ~QtPeer() override
    {
        delete m_widget.data();
    }

    QWidget* widget() const override
    {
        return m_widget.data();
    }
    TControl& control() const
    {
        return m_control;
    }

    void SetName(const std::string& name) override
    {
        m_widget->setObjectName(QString::fromStdString(name));
    }
    void SetBounds(const TRect& bounds) override
    {
        m_bounds = bounds;
        // Inside a group box it is a member of, the place is the group's: the bounds are the window's.
        const QPoint origin = m_group ? m_group->pos() : QPoint();
        m_widget->setGeometry(bounds.Left - origin.x(), bounds.Top - origin.y(), bounds.Width(), bounds.Height());
        applyShown();
    }
    void SetGroup(ControlPeer* group) override
    {
        // Made a child of the group box: Qt's own accessibility then relates it to the group (labelled by
        // its caption) and screen readers read it inside the group, as for the group's own children.
        const auto* holder = dynamic_cast<QtWidgetHolder*>(group);
        m_group = holder ? holder->widget() : nullptr;
        m_widget->setParent(m_group ? m_group.data() : parentWidget(m_control));
        SetBounds(m_bounds);
    }
    void SetVisible(bool visible) override
    {
        m_shown = visible;
        applyShown();
    }
    void WindowResized() override
    {
        applyShown();
    }
    void SetEnabled(bool enabled) override
    {
        m_widget->setEnabled(enabled);
    }
    void SetHint(const std::string& hint) override
    {
        m_widget->setToolTip(QString::fromStdString(hint));
    }
    void SetFontColor(TColor color) override
    {
        QPalette palette = m_widget->palette();
        palette.setColor(QPalette::WindowText, QtColor(color, QPalette()));
        palette.setColor(QPalette::ButtonText, QtColor(color, QPalette()));
        m_widget->setPalette(palette);
    }
    void SetCursor(TCursor cursor) override
    {
        if (cursor == TCursor::HandPoint) {
            m_widget->setCursor(Qt::PointingHandCursor);
        } else {
            m_widget->unsetCursor();
        }
    }
    void SetTabStop(bool tabStop) override
    {
        // Tab itself is the form's; the policy decides whether a click may focus the widget.
        m_widget->setFocusPolicy(tabStop ? Qt::StrongFocus : Qt::ClickFocus);
    }
    void SetAccessibleName(const std::string& name, const std::string& description) override
    {
        m_widget->setAccessibleName(QString::fromStdString(name));
        m_widget->setAccessibleDescription(QString::fromStdString(description));
    }
    void SetFocus(TFocusReason reason) override
    {
        m_widget->setFocus(QtFocusReason(reason));
    }
    bool Focused() const override
    {
        return m_widget->hasFocus();
    }
    TSize ContentExtent() const override
    {
        return {};
    }
    void Invalidate() override
    {
        m_widget->update();
    }

protected:
    // The widget a child control is made in.
    static QWidget* parentWidget(const TControl& control)
    {
        return QtWidget(control.Parent());
    }

private:
    // A control that lies wholly beyond its window's edge (the dial and its marks in the small mode) is
    // hidden, not only cut off: Qt's accessibility reads a widget's state from its visibility, and a
    // screen reader would otherwise read what no one can see.
    void applyShown()
    {
        const QWidget* window = m_widget->parentWidget();
        const bool cutOff = window && window->isWindow() && !window->rect().intersects(m_widget->geometry());
        m_widget->setVisible(m_shown && !cutOff);
    }

    TControl& m_control;
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_group;
    TRect m_bounds;
    bool m_shown = true;
};
