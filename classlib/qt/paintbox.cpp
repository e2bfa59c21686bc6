// SPDX-License-Identifier: MIT
// Drawn controls on Qt: a widget that hands its paint events to the control with a canvas.
#include "accessibility.h"
#include "canvas.h"
#include "qtpeer.h"

#include <QMouseEvent>
#include <QPainter>

namespace {

class QtPaintBox : public PointerReporting<QWidget>
{
public:
    QtPaintBox(TGraphicControl& control, QWidget* parent) : PointerReporting(control, parent), m_control(control)
    {
        InstallClassLibAccessibility();
    }

protected:
    void paintEvent(QPaintEvent* /*event*/) override
    {
        QPainter painter(this);
        QtCanvas canvas(painter, { width(), height() }, palette());
        m_control.Paint(canvas);
    }

private:
    TGraphicControl& m_control;
};

// A drawn range (the dial) tells no one of its moves (ValueChanged stays the base's no-op): a screen
// reader would announce the dial at every beat, over whatever the user is reading. It reads the dial's
// name, the beat, when asked.
class QtGraphicPeer final : public QtPeer<ControlPeer>
{
public:
    explicit QtGraphicPeer(TGraphicControl& control) : QtPeer(control, new QtPaintBox(control, parentWidget(control)))
    {
        widget()->setFocusPolicy(Qt::NoFocus);
    }

    void SetText(const std::string& /*text*/) override
    {
    }

    void SetTabStop(bool /*tabStop*/) override
    {
    }
};

} // namespace

namespace Backend {

std::unique_ptr<ControlPeer> CreateGraphicPeer(TGraphicControl& control)
{
    return std::make_unique<QtGraphicPeer>(control);
}

} // namespace Backend
