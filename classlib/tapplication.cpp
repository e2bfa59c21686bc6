// SPDX-License-Identifier: MIT
#include "tapplication.h"

#include "sysutils.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
#include <QScreen>
#include <QWidget>

TApplication* Application = nullptr;

namespace {

TApplication::ErrorBoxFunction& errorBoxFunction()
{
    static TApplication::ErrorBoxFunction function;
    return function;
}

// A pasted text can make a message of many thousand characters. The stored message stays whole;
// only what the box shows is cut so the box still fits on the screen.
QString fitOnScreen(const QString& message)
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
    const QFontMetrics metrics(QApplication::font());
    QString shown;
    int lines = 0;
    for (const QString& line : message.split(QLatin1Char('\n'))) {
        if (++lines > 10) {
            shown += QStringLiteral("\n…");
            break;
        }
        if (!shown.isEmpty()) {
            shown += QLatin1Char('\n');
        }
        shown += metrics.elidedText(line, Qt::ElideMiddle, width);
    }
    return shown;
}

void showErrorBox(const QString& caption, const QString& message)
{
    // Application-modal: input to every window of ours is blocked while the box is open, yet the
    // nested event loop keeps delivering timer events, so the clock keeps ticking behind it.
    QMessageBox box(QMessageBox::Critical, caption, fitOnScreen(message), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace

TApplication::TApplication(QObject* parent) : QObject(parent)
{
    Application = this;
}

TApplication::~TApplication()
{
    // Destroyed last to first, so no window outlives one created before it.
    while (!m_forms.empty()) {
        m_forms.pop_back();
    }
    if (Application == this) {
        Application = nullptr;
    }
}

QString TApplication::Title() const
{
    return m_title;
}

void TApplication::setTitle(const QString& title)
{
    m_title = title;
    QGuiApplication::setApplicationDisplayName(title);
}

TWnd TApplication::Handle() const
{
    // There is no hidden application window on this platform; the launcher only passes the value on.
    return 0;
}

QString TApplication::MessageFor(std::exception_ptr error)
{
    QString message;
    try {
        if (error) {
            std::rethrow_exception(error);
        }
    } catch (const Exception& e) {
        message = QString::fromLocal8Bit(e.Message);
    } catch (const std::exception& e) {
        message = QString::fromLocal8Bit(e.what());
    } catch (...) {
        message = QStringLiteral("Unbekannter Fehler");
    }
    // The runtime adds the full stop only after characters that sort above "." in its 8-bit code page,
    // so a message that already ends in a full stop, a blank or most punctuation keeps its end.
    if (!message.isEmpty() && message.back() > QLatin1Char('.')) {
        message += QLatin1Char('.');
    }
    return message;
}

void TApplication::HandleException(std::exception_ptr error)
{
    const QString message = MessageFor(error);
    try {
        if (const auto& function = errorBoxFunction()) {
            function(m_title, message);
        } else {
            showErrorBox(m_title, message);
        }
    } catch (...) {
        // The error box is the last stop: nothing may unwind from here into the event loop.
    }
}

void TApplication::setErrorBoxFunction(ErrorBoxFunction function)
{
    errorBoxFunction() = std::move(function);
}

void TApplication::resetErrorBoxFunction()
{
    errorBoxFunction() = nullptr;
}

void TApplication::adopt(std::unique_ptr<QWidget> form)
{
    m_forms.push_back(std::move(form));
}

QWidget* TApplication::MainForm() const
{
    return m_forms.empty() ? nullptr : m_forms.front().get();
}

int TApplication::Run()
{
    // Only the main window's close ends the program; hiding a dialog never does.
    QApplication::setQuitOnLastWindowClosed(false);
    if (QWidget* main = MainForm()) {
        main->show();
    }
    return QApplication::exec();
}
