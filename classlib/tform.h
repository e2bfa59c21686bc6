// SPDX-License-Identifier: MIT
// A tool window of the class library: small title bar with a close button, a client area of a given
// size, an optional default button, centred on its first showing, hidden (never destroyed) on close.
#pragma once

#include <QWidget>

class QAbstractButton;

class TForm : public QWidget
{
    Q_OBJECT

public:
    enum class Position { Designed, ScreenCenter };

    explicit TForm(QWidget* parent = nullptr);
    ~TForm() override;

    // The designed client area. A fixed window can't be resized by the user.
    void setClientSize(int width, int height, bool fixed = true);
    void setPosition(Position position);

    // The button that Enter clicks wherever the focus is, as long as the focused control does not
    // use Enter itself.
    void setDefaultButton(QAbstractButton* button);
    QAbstractButton* defaultButton() const;

    // Makes the window visible, brings it to the front and activates it, also when already visible.
    void Show();
    // Hides the window; its controls keep their contents for the next showing.
    void Close();

    // The window font of every form: the design's 8-point sans at 11 pixels, metric-compatible.
    static QFont formFont();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QAbstractButton* m_defaultButton = nullptr;
    Position m_position = Position::Designed;
    bool m_shownBefore = false;
};
