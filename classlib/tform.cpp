// SPDX-License-Identifier: MIT
#include "tform.h"

#include "accessibility.h"

#include <QAbstractButton>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

TForm::TForm(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    // Before anything asks for this window's accessible interface, so it is made as a window.
    InstallClassLibAccessibility();
    setFont(formFont());
    setAttribute(Qt::WA_DeleteOnClose, false);
}

TForm::~TForm() = default;

QFont TForm::formFont()
{
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

void TForm::setClientSize(int width, int height, bool fixed)
{
    if (fixed) {
        setFixedSize(width, height);
    } else {
        resize(width, height);
    }
}

void TForm::setPosition(Position position)
{
    m_position = position;
}

void TForm::setDefaultButton(QAbstractButton* button)
{
    m_defaultButton = button;
}

QAbstractButton* TForm::defaultButton() const
{
    return m_defaultButton;
}

void TForm::Show()
{
    const bool centre = !m_shownBefore && m_position == Position::ScreenCenter;
    m_shownBefore = true;
    show();
    // Centred once the frame exists, so the whole window, title bar included, sits in the middle.
    if (centre) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QRect available = screen->availableGeometry();
            const QSize outer = frameGeometry().size();
            move(available.center() - QPoint(outer.width() / 2, outer.height() / 2));
        }
    }
    raise();
    activateWindow();
}

void TForm::Close()
{
    close();
}

void TForm::keyPressEvent(QKeyEvent* event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier && m_defaultButton && m_defaultButton->isVisible()
        && m_defaultButton->isEnabled()) {
        m_defaultButton->click();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}
