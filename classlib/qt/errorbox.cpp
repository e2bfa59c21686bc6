// SPDX-License-Identifier: MIT
// The error box on Qt: a message box owned by the window it interrupts, its text wrapped and only cut where
// it would not fit the screen, with a stop sign sharp at any scale.
#include "backend.h"
#include "canvas.h"
#include "qtpeer.h"
#include "tapplication.h"
#include "tform.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QMessageBox>
#include <QPointer>
#include <QProxyStyle>
#include <QScreen>

namespace {

// The application's style with a stop sign drawn at any size. The base is a style of the same kind, owned.
class ErrorBoxStyle final : public QProxyStyle
{
public:
    ErrorBoxStyle() : QProxyStyle(QApplication::style()->name())
    {
    }

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option, const QWidget* widget) const override
    {
        return icon == SP_MessageBoxCritical ? StopSignGlyph() : QProxyStyle::standardIcon(icon, option, widget);
    }
};

// The program's windows, disabled while the box is open: Qt's modality only keeps the user's input
// away, while assistive technology reads a window's state and presses its buttons directly.
//
// Marked disabled, not disabled through setEnabled: that takes the focus from a window's focused control
// and announces the loss as a focus event, so a screen reader would name the field once more before the
// box, and the window would come back without its focus. Marked, every control stays where it was.
class DisabledWindows
{
public:
    DisabledWindows()
    {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!ControlOf(window)) {
                continue;
            }
            QList<QWidget*> widgets { window };
            for (QWidget* child : window->findChildren<QWidget*>()) {
                if (child->window() == window) {
                    widgets.append(child);
                }
            }
            for (QWidget* widget : widgets) {
                if (!widget->testAttribute(Qt::WA_Disabled)) {
                    mark(widget, true);
                    m_marked.append(widget);
                }
            }
        }
    }

    ~DisabledWindows()
    {
        for (const QPointer<QWidget>& widget : std::as_const(m_marked)) {
            if (widget) {
                mark(widget, false);
            }
        }
    }

    DisabledWindows(const DisabledWindows&) = delete;
    DisabledWindows& operator=(const DisabledWindows&) = delete;

private:
    static void mark(QWidget* widget, bool disabled)
    {
        widget->setAttribute(Qt::WA_Disabled, disabled);
        // Drawn disabled all at once, not label by label as the clock ticks.
        widget->update();
        QAccessible::State changed;
        changed.disabled = true;
        QAccessibleStateChangeEvent event(widget, changed);
        QAccessible::updateAccessibility(&event);
    }

    QList<QPointer<QWidget>> m_marked;
};

// The window the box interrupts: the active one of ours, else the main window (a tick's error while the
// user is in another program), else none.
QWidget* ownerWindow()
{
    QWidget* active = QApplication::activeWindow();
    if (active && ControlOf(active) && active->isVisible()) {
        return active;
    }
    TForm* main = Application ? Application->MainForm() : nullptr;
    QWidget* window = main ? QtWidget(main) : nullptr;
    return window && window->isVisible() ? window : nullptr;
}

} // namespace

namespace Backend {

void ShowErrorBox(const std::string& caption, const std::string& message)
{
    // Owned by the window it interrupts: a window manager stacks it over that window and, when it
    // closes, gives that window the keyboard back; so does the code below where none does it.
    const QPointer<QWidget> owner = ownerWindow();
    // The box asks its style for the stop icon at the display's scale; the styles' own is a small bitmap,
    // blurred at 200 %. Made first, the style outlives the box; the icon set again is taken from it.
    ErrorBoxStyle style;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString(), QMessageBox::Ok, owner);
    box.setStyle(&style);
    box.setIcon(QMessageBox::Critical);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);

    // The box wraps its text at about half the screen's width. A pasted text can make a message of many
    // thousand characters: only what would make the box taller than half the screen is left out.
    const QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    const QSize area = screen ? screen->availableGeometry().size() : QSize(800, 600);
    const QFontMetrics metrics(box.font());
    const int lines = std::max(3, area.height() / 2 / std::max(1, metrics.lineSpacing()));
    box.setText(QString::fromStdString(FitErrorText(
        message, std::min(area.width() / 2, 500),
        [&metrics](const std::string& line) { return metrics.horizontalAdvance(QString::fromStdString(line)); },
        lines)));

    // Application-modal: input to every window of ours is blocked while the box is open, yet the
    // nested event loop keeps delivering timer events, so the clock keeps ticking behind it.
    {
        const DisabledWindows disabled;
        box.exec();
    }
    // Without a window manager (or with one that passes the focus on to another program) the keyboard
    // would stay with no one.
    if (owner && owner->isVisible() && !owner->isActiveWindow()) {
        owner->activateWindow();
        // Activation arrives from the display server a moment later. Waited for (briefly: a compositor
        // may refuse it), so the caller finds its window active, and a second request does not make a
        // screen reader hear the focus come back twice.
        QElapsedTimer waited;
        waited.start();
        while (owner && owner->isVisible() && !owner->isActiveWindow() && waited.elapsed() < 500) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
    }
}

} // namespace Backend
