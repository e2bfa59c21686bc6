// SPDX-License-Identifier: MIT
// A label on Qt: a line of plain text, transparent, reporting clicks and pointer moves; a link shows the
// focus by an underline and is a link to assistive technology.
//
// The clock changes a label every second, mostly in one digit. A new text is laid out once (textline.h)
// and only the part of the label where glyphs changed is painted again, so a tick repaints and sends to
// the screen the seconds digit and nothing else.
#include "accessibility.h"
#include "qtpeer.h"
#include "textline.h"
#include "tlabel.h"
#include "unicode.h"

#include <QAccessible>
#include <QBackingStore>
#include <QEvent>
#include <QPaintEngine>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace {

class QtLabel : public PointerReporting<QWidget>
{
public:
    QtLabel(TLabel& label, QWidget* parent) : PointerReporting(label, parent), m_label(label)
    {
        InstallClassLibAccessibility();
        setFocusPolicy(Qt::NoFocus);
    }

    const std::u16string& text() const
    {
        return m_text;
    }

    void setText(const std::string& utf8)
    {
        Utf8ToUtf16(utf8, m_text);
        if (isVisible()) {
            // Laid out now, to know what to paint again; a hidden label waits for its first paint.
            const QtTextLine::Change change = m_line.layOut(m_text, font(), layoutDirection(), this);
            if (change.whole) {
                update();
            } else if (change.any()) {
                const int left = std::max(0, static_cast<int>(std::floor(change.left)));
                const int right = std::min(width(), static_cast<int>(std::ceil(change.right)));
                const QRect area(left, 0, right - left, height());
                if (!area.isEmpty() && !paintAtOnce(area)) {
                    update(area);
                }
            }
        } else {
            m_line.invalidate();
        }
        // Assistive technology hears the new name of this label and of no other; nothing is made for it
        // while no one listens.
        if (QAccessible::isActive()) {
            QAccessibleEvent event(this, QAccessible::NameChanged);
            QAccessible::updateAccessibility(&event);
        }
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        if (!m_line.valid()) {
            m_line.layOut(m_text, font(), layoutDirection(), this);
        }
        if (m_text.empty()) {
            return;
        }
        if (m_painter.begin(this)) {
            paintArea(m_painter, event->rect());
            m_painter.end();
        }
    }

    void changeEvent(QEvent* event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::LayoutDirectionChange) {
            m_line.invalidate();
        }
        QWidget::changeEvent(event);
    }

    bool event(QEvent* event) override
    {
        // Another screen can mean another resolution, and another text layout for a font in points.
        if (event->type() == QEvent::ScreenChangeInternal) {
            m_line.invalidate();
            update();
        }
        return PointerReporting::event(event);
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QWidget::focusInEvent(event);
        underline(true);
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QWidget::focusOutEvent(event);
        underline(false);
    }

private:
    // The text's glyphs that reach into `area` (label coordinates), in the colour a style gives a label's
    // text: disabled, inactive or active, as the widget is.
    void paintArea(QPainter& painter, const QRect& area)
    {
        const QPalette::ColorGroup group = !isEnabled() ? QPalette::Disabled
            : isActiveWindow()                          ? QPalette::Active
                                                        : QPalette::Inactive;
        const QColor color = palette().color(group, foregroundRole());
        // A pen made only when the colour changes: made anew it would take two allocations every paint.
        if (m_pen.style() == Qt::NoPen || m_pen.color() != color) {
            m_pen = QPen(color);
        }
        painter.setPen(m_pen);
        if (font().underline()) {
            // A focused link: the line under it is drawn as the toolkit draws it, at every scale. Rare,
            // and never part of a tick.
            painter.setFont(font());
            painter.drawText(
                rect(), Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter,
                QString::fromRawData(reinterpret_cast<const QChar*>(m_text.data()), qsizetype(m_text.size())));
            return;
        }
        // Centred on the line's height as QPainter::drawText centres a line, in fractions of a pixel.
        m_line.draw(painter, QPointF(0, (height() - m_line.height()) / 2), area.left(), area.right() + 1);
    }

    // Paints `area` straight into the window's backing store and sends it to the screen, as the window's
    // repaint would, without the repaint: no request posted, no paint event, no second painter for what
    // lies under the label. A label is transparent, so this is done only where nothing but the window's
    // background lies under it and nothing lies over the area; false where it can't be done.
    bool paintAtOnce(const QRect& area)
    {
        QWidget* window = this->window();
        QWindow* handle = window->windowHandle();
        QBackingStore* store = window->backingStore();
        // At a fractional scale a logical pixel's edges fall inside device pixels, and the clip and the
        // fill would round them differently: the window's own repaint knows how to.
        const qreal scale = devicePixelRatioF();
        if (parentWidget() != window || !handle || !handle->isExposed() || !store || !updatesEnabled()
            || window->testAttribute(Qt::WA_TranslucentBackground) || scale != std::floor(scale)) {
            return false;
        }
        const QRect place = geometry();
        const QRect inWindow = area.translated(place.topLeft());
        bool below = true;
        for (const QObject* child : window->children()) {
            if (child == this) {
                below = false;
                continue;
            }
            const auto* sibling = child->isWidgetType() ? static_cast<const QWidget*>(child) : nullptr;
            if (sibling && sibling->isVisible() && sibling->geometry().intersects(below ? place : inWindow)) {
                return false;
            }
        }
        // A second ticking repaints the same place every time: its regions are made once. The window's
        // in logical pixels; the clip in the device's, which the scale makes whole ones.
        if (m_region.boundingRect() != inWindow || m_scale != scale) {
            m_region = QRegion(inWindow);
            m_scale = scale;
            const int factor = static_cast<int>(scale);
            m_deviceRegion = QRegion(inWindow.x() * factor, inWindow.y() * factor, inWindow.width() * factor,
                                     inWindow.height() * factor);
        }
        store->beginPaint(m_region);
        QPaintDevice* device = store->paintDevice();
        // Clipped as the window clips its widgets' paints, to the area: the glyphs beside the changed
        // ones are drawn again there, and only there.
        QPaintEngine* engine = device->paintEngine();
        if (engine) {
            engine->setSystemClip(m_deviceRegion);
        }
        if (engine && m_painter.begin(device)) {
            m_painter.fillRect(inWindow, window->palette().brush(window->backgroundRole()));
            m_painter.translate(place.topLeft());
            paintArea(m_painter, area);
            m_painter.end();
        }
        if (engine) {
            engine->setSystemClip(QRegion());
        }
        store->endPaint();
        store->flush(m_region, handle);
        return true;
    }

    // A label draws no focus frame, so the underline is the keyboard user's only cue.
    void underline(bool on)
    {
        QFont font = this->font();
        font.setUnderline(on && m_label.IsLink());
        setFont(font);
    }

    TLabel& m_label;
    // The text, kept as UTF-16 for the layout; its storage stays, so a new text of no greater length
    // takes no allocation.
    std::u16string m_text;
    QtTextLine m_line;
    QPen m_pen { Qt::NoPen };
    // One painter for every paint: one made anew takes an allocation of its own each time.
    QPainter m_painter;
    QRegion m_region;
    QRegion m_deviceRegion;
    qreal m_scale = 0;
};

class QtLabelPeer final : public QtPeer<LabelPeer>
{
public:
    explicit QtLabelPeer(TLabel& label) : QtPeer(label, new QtLabel(label, parentWidget(label)))
    {
    }

    QtLabel* label() const
    {
        return static_cast<QtLabel*>(widget());
    }

    void SetText(const std::string& text) override
    {
        label()->setText(text);
    }

    void SetTabStop(bool tabStop) override
    {
        // Tab only: a click opens a link without taking the focus from where the user left it.
        label()->setFocusPolicy(tabStop ? Qt::TabFocus : Qt::NoFocus);
    }

    TSize ContentExtent() const override
    {
        const QFontMetrics metrics = label()->fontMetrics();
        const std::u16string& text = label()->text();
        int width = metrics.horizontalAdvance(
            QString::fromRawData(reinterpret_cast<const QChar*>(text.data()), qsizetype(text.size())));
        for (const std::string& sample : static_cast<const TLabel&>(control()).SampleTexts()) {
            width = std::max(width, metrics.horizontalAdvance(QString::fromStdString(sample)));
        }
        if (width == 0) {
            return {};
        }
        return { width, metrics.height() };
    }

    void SetLink(bool /*link*/) override
    {
        ForgetAccessibleInterface(label());
    }

    void SetFocusControl(ControlPeer* /*control*/) override
    {
        // The relation is the control's; assistive technology reads it from there.
    }
};

} // namespace

namespace Backend {

std::unique_ptr<LabelPeer> CreateLabelPeer(TLabel& label)
{
    return std::make_unique<QtLabelPeer>(label);
}

} // namespace Backend
