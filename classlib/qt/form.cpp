// SPDX-License-Identifier: MIT
// A window on Qt: a tool window with a small title bar and only a close button; the main window an ordinary
// one with only a close button, so task bars list it.
#include "accessibility.h"
#include "qtpeer.h"
#include "tapplication.h"
#include "tform.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWindow>

namespace {

class QtForm : public QWidget
{
public:
    explicit QtForm(TForm& form)
        : QWidget(nullptr, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
        , m_form(form)
    {
        // Before anything asks for this window's accessible interface, so it is made as a window.
        InstallClassLibAccessibility();
        InstallQtEventHook();
        setFont(QtFormFont());
        setAttribute(Qt::WA_DeleteOnClose, false);
        // Styles draw the focus of buttons and radio buttons only once the keyboard has moved it, which
        // Qt notes only for its own Tab handling; Tab here is the class library's. The focus shows always.
        setAttribute(Qt::WA_KeyboardFocusChange);
        // A screen that goes takes its windows' places with it; Qt hands them to another screen, where the
        // place may lie outside. A panel that grows shrinks the work area alike.
        connect(qApp, &QGuiApplication::screenAdded, this, [this](QScreen* screen) { watchScreen(screen); });
        connect(qApp, &QGuiApplication::screenRemoved, this, [this] { workAreaChanged(); });
        for (QScreen* screen : QGuiApplication::screens()) {
            watchScreen(screen);
        }
    }

protected:
    void closeEvent(QCloseEvent* event) override
    {
        // The class library decides: a dialog hides, the main window ends the program.
        event->ignore();
        m_form.TitleBarClose();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        // Labels and drawn controls pass the event up, so a right click anywhere lands here.
        m_form.ContextPopup({ event->globalPos().x(), event->globalPos().y() });
        event->accept();
    }

    // A window manager frames a window some time after it is mapped and says so in a property Qt reads
    // only when asked; the moves and the activation that follow are the moments to ask.
    void moveEvent(QMoveEvent* event) override
    {
        QWidget::moveEvent(event);
        m_form.FrameChanged();
    }

    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        for (QObject* child : children()) {
            const TControl* control = child->isWidgetType() ? ControlOf(child) : nullptr;
            if (auto* holder = control ? dynamic_cast<QtWidgetHolder*>(control->Peer()) : nullptr) {
                holder->WindowResized();
            }
        }
    }

    void changeEvent(QEvent* event) override
    {
        QWidget::changeEvent(event);
        if (event->type() == QEvent::ActivationChange) {
            m_form.FrameChanged();
        }
    }

private:
    void watchScreen(QScreen* screen)
    {
        connect(screen, &QScreen::availableGeometryChanged, this, [this] { workAreaChanged(); });
    }

    void workAreaChanged()
    {
        // Once Qt has moved the windows to the screens that are left.
        QTimer::singleShot(0, this, [this] { m_form.WorkAreaChanged(); });
    }

    TForm& m_form;
};

class QtFormPeer final : public QtPeer<FormPeer>
{
public:
    explicit QtFormPeer(TForm& form) : QtPeer(form, new QtForm(form))
    {
    }

    void SetBounds(const TRect& /*bounds*/) override
    {
        // A window's size is its client size, set apart; its place is MoveTo's.
    }
    void SetText(const std::string& text) override
    {
        widget()->setWindowTitle(QString::fromStdString(text));
    }
    void SetTabStop(bool /*tabStop*/) override
    {
    }
    void SetFocus(TFocusReason /*reason*/) override
    {
        widget()->activateWindow();
    }

    void SetClientSize(TSize size, TSize minimum, bool fixed) override
    {
        if (fixed) {
            widget()->setFixedSize(size.Width, size.Height);
        } else {
            widget()->setMinimumSize(minimum.Width, minimum.Height);
            widget()->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
            widget()->resize(size.Width, size.Height);
        }
    }

    TRect FrameMargins() const override
    {
        const QMargins frame = frameMargins();
        return { frame.left(), frame.top(), frame.right(), frame.bottom() };
    }

    TRect OuterRect() const override
    {
        const QRect inner = widget()->geometry();
        const QMargins frame = frameMargins();
        return TRect::FromBounds(inner.x() - frame.left(), inner.y() - frame.top(),
                                 inner.width() + frame.left() + frame.right(),
                                 inner.height() + frame.top() + frame.bottom());
    }

    void MoveTo(TPoint outerTopLeft) override
    {
        // A window's position is its frame's.
        widget()->move(outerTopLeft.X, outerTopLeft.Y);
    }

    TRect WorkArea() const override
    {
        const QScreen* screen = widget()->screen() ? widget()->screen() : QGuiApplication::primaryScreen();
        if (!screen) {
            return TRect::FromBounds(0, 0, 1024, 768);
        }
        const QRect area = screen->availableGeometry();
        return TRect::FromBounds(area.x(), area.y(), area.width(), area.height());
    }

    void SetVisible(bool visible) override
    {
        if (visible) {
            setWindowType();
        }
        const bool wasActive = widget()->isActiveWindow();
        widget()->setVisible(visible);
        // A dialog that closes hands the keyboard to the clock, as the system does on Windows: without a
        // window manager it would go to no one, and with one maybe to another program.
        TForm* main = Application ? Application->MainForm() : nullptr;
        QWidget* mainWindow = main ? QtWidget(main) : nullptr;
        if (!visible && wasActive && mainWindow && mainWindow != widget() && mainWindow->isVisible()) {
            mainWindow->activateWindow();
        }
    }

    void ShowActivate() override
    {
        setWindowType();
        widget()->show();
        widget()->raise();
        widget()->activateWindow();
    }

    bool Active() const override
    {
        return widget()->isActiveWindow();
    }

private:
    // The frame as the platform knows it now. The widget's own frame geometry keeps what it was told at
    // the last move or resize; a window manager that came later is missing from it until the next.
    QMargins frameMargins() const
    {
        const QWindow* window = widget()->windowHandle();
        if (!window || !widget()->isVisible()) {
            const QRect outer = widget()->frameGeometry();
            const QRect inner = widget()->geometry();
            return { inner.left() - outer.left(), inner.top() - outer.top(), outer.right() - inner.right(),
                     outer.bottom() - inner.bottom() };
        }
        return window->frameMargins();
    }

    void setWindowType()
    {
        if (m_typed) {
            return;
        }
        m_typed = true;
        TForm* main = Application ? Application->MainForm() : nullptr;
        if (main == &control()) {
            // The main window is the program's entry on the task bar and in Alt+Tab, which leave tool
            // windows out (and windows transient for another, as Qt makes every tool window): an ordinary
            // window, still with only a close button. Its place and size are kept through the change.
            const QRect geometry = widget()->geometry();
            widget()->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                                     | Qt::WindowCloseButtonHint);
            widget()->setGeometry(geometry);
            return;
        }
        // Qt calls a tool window a utility window; some window managers still give those an iconify and
        // a maximize button. A toolbar, named first, gets only the close button from them as from the
        // rest. Set on the native window before its first mapping, when window managers read it.
        widget()->winId();
        widget()->setAttribute(Qt::WA_X11NetWmWindowTypeToolBar);
        // Wayland knows no window types: a tiling compositor floats a window that has a parent or a fixed
        // size, and tiles the rest. The About window can be resized, so every window but the main one
        // gets the main one as its parent (on X11 the same is WM_TRANSIENT_FOR, which tiling window
        // managers read alike).
        if (QWidget* parent = main ? QtWidget(main) : nullptr) {
            parent->winId();
            widget()->windowHandle()->setTransientParent(parent->windowHandle());
        }
    }

    bool m_typed = false;
};

} // namespace

namespace Backend {

std::unique_ptr<FormPeer> CreateFormPeer(TForm& form)
{
    return std::make_unique<QtFormPeer>(form);
}

} // namespace Backend
