// SPDX-License-Identifier: MIT
// The error box on Qt: a message box, its text cut to fit the screen, with a stop sign sharp at any scale.
#include "backend.h"
#include "canvas.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMessageBox>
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

} // namespace

namespace Backend {

void ShowErrorBox(const std::string& caption, const std::string& message)
{
    // A pasted text can make a message of many thousand characters; the box shows it cut so it still
    // fits on the screen.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const int width = screen ? screen->availableGeometry().width() * 2 / 3 : 800;
    const QFontMetrics metrics(QApplication::font());
    const std::string shown = FitErrorText(message, width, [&metrics](const std::string& line) {
        return metrics.horizontalAdvance(QString::fromStdString(line));
    });
    // Application-modal: input to every window of ours is blocked while the box is open, yet the
    // nested event loop keeps delivering timer events, so the clock keeps ticking behind it.
    // The box asks its style for the stop icon at the display's scale; the styles' own is a small bitmap,
    // blurred at 200 %. Made first, the style outlives the box; the icon set again is taken from it.
    ErrorBoxStyle style;
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(caption), QString::fromStdString(shown),
                    QMessageBox::Ok);
    box.setStyle(&style);
    box.setIcon(QMessageBox::Critical);
    box.setObjectName(QStringLiteral("ErrorBox"));
    box.setWindowModality(Qt::ApplicationModal);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

} // namespace Backend
