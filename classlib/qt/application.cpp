// SPDX-License-Identifier: MIT
// The application's platform side on Qt: the event loop, the clipboard and the keys.
#include "canvas.h"
#include "columnmenu.h"
#include "qtpeer.h"
#include "tapplication.h"
#include "tform.h"
#include "tpopupmenu.h"
#include "ttimer.h"
#include "unicode.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QTimer>
#include <QWindow>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

std::unique_ptr<QApplication>& ownApplication()
{
    static std::unique_ptr<QApplication> application;
    return application;
}

// What the event loop returned: the process's status where it has to end before the toolkit is torn down.
int& loopStatus()
{
    static int status = 0;
    return status;
}

TKeyEvent translate(const QKeyEvent& event)
{
    TKeyEvent key;
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    key.Shift = modifiers & Qt::ShiftModifier;
    key.Ctrl = modifiers & (Qt::ControlModifier | Qt::MetaModifier);
    key.Alt = modifiers & Qt::AltModifier;
    key.AutoRepeat = event.isAutoRepeat();
    switch (event.key()) {
    case Qt::Key_Tab:
        key.Key = TKey::Tab;
        break;
    case Qt::Key_Backtab:
        key.Key = TKey::Tab;
        key.Shift = true;
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        key.Key = TKey::Return;
        break;
    case Qt::Key_Escape:
        key.Key = TKey::Escape;
        break;
    case Qt::Key_Space:
        key.Key = TKey::Space;
        break;
    case Qt::Key_Left:
        key.Key = TKey::Left;
        break;
    case Qt::Key_Right:
        key.Key = TKey::Right;
        break;
    case Qt::Key_Up:
        key.Key = TKey::Up;
        break;
    case Qt::Key_Down:
        key.Key = TKey::Down;
        break;
    default:
        break;
    }
    return key;
}

// Set by RefuseThisMousePress. A focus change by the mouse happens inside the delivery of its press,
// before the application's filters see it, so the next press the filter sees is that one.
bool mousePressRefused = false;

class EventHook : public QObject
{
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::KeyPress:
            return keyPress(watched, *static_cast<QKeyEvent*>(event));
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            // Without its press, a button ignores the release that follows.
            return std::exchange(mousePressRefused, false);
        case QEvent::MouseButtonRelease:
            mousePressRefused = false;
            return false;
        default:
            break;
        }
        if (event->type() == QEvent::LocaleChange && !m_localePending) {
            // Every widget hears of the change; the formats are read once, after the last of them.
            m_localePending = true;
            QTimer::singleShot(0, this, [this] {
                m_localePending = false;
                UpdateFormatSettings();
            });
        }
        return false;
    }

private:
    static bool keyPress(QObject* watched, const QKeyEvent& event)
    {
        if (!watched->isWidgetType()) {
            return false;
        }
        auto* widget = static_cast<QWidget*>(watched);
        // Where nothing in a window has the focus (the clock), the window itself hears the key first.
        if (isContextMenuKey(event) && (widget == QApplication::focusWidget() || widget->isWindow())) {
            return contextMenuFromKeyboard(*widget);
        }
        // A key goes to the focus widget first and, while ignored, on to its parents: only the first
        // delivery is ours to act on.
        if (widget != QApplication::focusWidget()) {
            return false;
        }
        TControl* control = ControlOf(watched);
        return control && TForm::KeyDownAt(*control, translate(event));
    }

    // Shift+F10, the keyboard's other way to the context menu. The Menu key needs nothing of ours: the X11 and
    // Wayland platforms turn it into a context menu event themselves.
    static bool isContextMenuKey(const QKeyEvent& event)
    {
        return event.key() == Qt::Key_F10 && (event.modifiers() & ~Qt::KeypadModifier) == Qt::ShiftModifier;
    }

    // Asks the window for its context menu as the platforms do for the Menu key: the window hands it to its
    // focus widget (a field's own menu) or, where nothing has the focus, to itself (the clock's menu).
    static bool contextMenuFromKeyboard(QWidget& widget)
    {
        QWindow* window = widget.window()->windowHandle();
        if (!window) {
            return false;
        }
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QPoint(), Qt::ShiftModifier);
        QCoreApplication::sendEvent(window, &menu);
        return true;
    }

    bool m_localePending = false;
};

// True when every platform Qt may choose draws on a display server and none is named. Qt would then abort
// with a core dump and advice to reinstall it; a clock started outside a desktop session deserves a word.
bool noDisplayServer()
{
    // WAYLAND_SOCKET is a connection a compositor hands to a client it starts itself.
    for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET" }) {
        if (!qEnvironmentVariableIsEmpty(name)) {
            return false;
        }
    }
    // Unset, Qt tries X11 (and Wayland in a Wayland session). A list names fallbacks, each with its options
    // after a colon; one that needs no server (offscreen, the tests' choice, or a frame buffer) may start.
    const QStringList requested = qEnvironmentVariable("QT_QPA_PLATFORM").split(u';', Qt::SkipEmptyParts);
    for (const QString& entry : requested) {
        const QString platform = entry.section(u':', 0, 0);
        if (platform != u"xcb" && !platform.startsWith(u"wayland")) {
            return false;
        }
    }
    return true;
}

// Qt's own messages while it connects to the display server. Where the display named does not answer (a
// DISPLAY left over from an ssh session, an autostart before the server is up), Qt aborts, with a core dump,
// after half a dozen lines of advice to reinstall it: held back here, they give way to one line and status
// 1. Where it answers, they are passed on as they came.
class StartMessages
{
public:
    StartMessages()
    {
        s_held = &m_held;
        m_previous = qInstallMessageHandler(&StartMessages::hold);
    }
    ~StartMessages()
    {
        qInstallMessageHandler(m_previous);
        s_held = nullptr;
        for (const Held& message : m_held) {
            const QMessageLogContext context(nullptr, 0, nullptr, message.category.c_str());
            if (m_previous) {
                m_previous(message.type, context, message.text);
            } else {
                std::fprintf(stderr, "%s\n", qPrintable(message.text));
            }
        }
    }
    StartMessages(const StartMessages&) = delete;
    StartMessages& operator=(const StartMessages&) = delete;

private:
    struct Held
    {
        QtMsgType type;
        std::string category;
        QString text;
    };

    static void hold(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (type == QtFatalMsg) {
            std::string where;
            for (const char* name : { "DISPLAY", "WAYLAND_DISPLAY" }) {
                if (!qEnvironmentVariableIsEmpty(name)) {
                    where += (where.empty() ? "" : " or ") + std::string(name) + "='"
                        + qEnvironmentVariable(name).toStdString() + "'";
                }
            }
            std::fprintf(stderr, "tavrin: needs a graphical session, but none answers at %s\n",
                         where.empty() ? "the connection it was handed" : where.c_str());
            std::fflush(stderr);
            std::_Exit(1);
        }
        if (s_held) {
            s_held->push_back({ type, context.category ? context.category : "", text });
        }
    }

    static inline std::vector<Held>* s_held = nullptr;
    std::vector<Held> m_held;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

void RefuseThisMousePress()
{
    mousePressRefused = true;
}

void InstallQtEventHook()
{
    static EventHook* hook = nullptr;
    if (!hook && QCoreApplication::instance()) {
        hook = new EventHook;
        hook->setParent(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(hook);
    }
}

namespace Backend {

bool Initialize(int& argc, char** argv)
{
    if (QCoreApplication::instance()) {
        return true;
    }
    if (noDisplayServer()) {
        std::fputs("tavrin: needs a graphical session, but neither DISPLAY nor WAYLAND_DISPLAY is set\n", stderr);
        return false;
    }
    // A window this small gains nothing from shared-memory images, and each one costs a round trip
    // to the X server before the next frame: two more wake-ups every second.
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1");
    }
    {
        const StartMessages held;
        ownApplication() = std::make_unique<QApplication>(argc, argv);
    }
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.Tavrin"));
    // The class X11 task bars tie the windows to the desktop entry by (its StartupWMClass): the program's
    // own name, whatever name it was started by.
    QCoreApplication::setApplicationName(QStringLiteral("tavrin"));
    // Only the main window's close ends the program; hiding a dialog never does.
    QApplication::setQuitOnLastWindowClosed(false);
    // The icon set is decoded and sent to the X server only once the clock is up: done before, it
    // held back the first window by about a fifth of the whole start.
    QTimer::singleShot(0, [] { QApplication::setWindowIcon(GlobeIcon()); });
    InstallQtEventHook();
    return true;
}

void Finalize()
{
    if (ownApplication() && QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
        // Qt's Wayland client (6.4) can deadlock destroying its display: the main thread waits for the event
        // thread, which waits in wl_display_read_events for a read the main thread prepared and never does.
        // A clock that quits must end. The windows are gone by now and nothing of ours is left to keep; the
        // compositor frees what the connection held.
        std::fflush(nullptr);
        std::_Exit(loopStatus());
    }
    ownApplication().reset();
}

int RunEventLoop()
{
    QApplication::setQuitOnLastWindowClosed(false);
    return loopStatus() = QApplication::exec();
}

void QuitEventLoop()
{
    QCoreApplication::quit();
}

void ProcessEvents()
{
    QCoreApplication::processEvents();
}

void SetApplicationTitle(const std::string& /*title*/)
{
    // Nothing to tell Qt: an application display name would be added to every window title, and the
    // captions are the windows' own. The error box takes the title as its caption.
}

TWnd ApplicationHandle()
{
    // There is no hidden application window on this platform; the launcher only passes the value on.
    return 0;
}

void Beep()
{
    QApplication::beep();
}

void Post(std::function<void()> call)
{
    // A queued call is carried by the loop of the object's thread, whichever thread posts it.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QMetaObject::invokeMethod(application, std::move(call), Qt::QueuedConnection);
    }
}

TimeSource& SystemClock()
{
    // The C library's local time is the system's here. Read as seconds and nanoseconds apart: a count of
    // nanoseconds since 1970 in 64 bits (the standard clocks' here) runs out in 2262 and shows 1677.
    class LocalClock final : public TimeSource
    {
    public:
        LocalDateTime now() const override
        {
            std::timespec stamp {};
            std::tm local {};
            if (std::timespec_get(&stamp, TIME_UTC) != TIME_UTC || !::localtime_r(&stamp.tv_sec, &local)) {
                return {};
            }
            // A leap second (60) is shown as the last ordinary second rather than as an out-of-range field.
            return { local.tm_year + 1900,
                     local.tm_mon + 1,
                     local.tm_mday,
                     local.tm_hour,
                     local.tm_min,
                     local.tm_sec > 59 ? 59 : local.tm_sec,
                     static_cast<int>(stamp.tv_nsec / 1000000) };
        }
    };
    static LocalClock clock;
    return clock;
}

std::u32string ClipboardText()
{
    return QGuiApplication::clipboard()->text().toStdU32String();
}

void SetClipboardText(const std::u32string& text)
{
    QGuiApplication::clipboard()->setText(QString::fromStdU32String(text));
}

} // namespace Backend
